/*
 * Runs the command-line administration tool on the arguments after the program name and returns
 * its status.
 */
#include "admintool.h"
#include "wallclock.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return AdminTool(out, err).run(app.arguments().mid(1));
}
