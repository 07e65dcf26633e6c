/*
 * Runs every test class that LUMO_TEST registered, in registration order, each through
 * QTest::qExec. "-class Name" limits the run to one class, and the exit code is 1 if any class had
 * a failure.
 */
#include "testrunner.h"

#ifdef LUMO_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QStringList>
#include <QTest>
#include <memory>
#include <utility>

namespace {
// A function-local static is constructed on first use, so registrations made by other files'
// static initializers never find the list unbuilt.
std::vector<std::pair<const char *, TestRunner::Factory>> &registry()
{
    static std::vector<std::pair<const char *, TestRunner::Factory>> tests;
    return tests;
}
}

int TestRunner::registerTest(const char *name, Factory factory)
{
    registry().emplace_back(name, std::move(factory));
    // The count is returned only so the registration can initialise a static variable.
    return int(registry().size());
}

// Usage: tst_area [-class Name] [QtTest options]
int main(int argc, char **argv)
{
#ifdef LUMO_TEST_GUI
    // widgets are tested offscreen unless someone asks to watch them
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QStringList args = app.arguments();
    QString only;
    int i = args.indexOf(QStringLiteral("-class"));
    // Index 0 is the program name; "-class" needs a value after it, and both are removed so QtTest
    // never sees an option it does not know.
    if (i > 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        args.remove(i, 2);
    }
    int failed = 0;
    for (auto &[name, factory] : registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        std::unique_ptr<QObject> test(factory());
        // qExec returns the number of failed tests, so failed sums them across classes.
        failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
