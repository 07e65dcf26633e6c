// LumoClient: the clerk's program. Start-up asks for the server, the account set and the user, then opens the
// main window.
#include "adminmodules.h"
#include "billsmodules.h"
#include "clientstartup.h"
#include "corecommands.h"
#include "hrmodules.h"
#include "payrollmodules.h"
#include "programfolder.h"
#include "qtchinesetexts.h"
#include "tdata.h"
#include "tglobal.h"
#include "trs_singlefrm.h"
#include "tsystemsetfrm.h"
#include "wallclock.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LumoClient"));
    QtChineseTexts::install(app);

    ClientStartup::Options options;
    const QStringList arguments = QApplication::arguments();
    // Arguments are read from index 1, after the program's own path. --home takes the next
    // argument only when one follows, so a trailing --home falls through to the usage text.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) {
            options.programFolder = arguments.at(++i);
        } else if (a == QLatin1String("--no-splash")) {
            options.splashMilliseconds = 0;
        } else {
            QTextStream(stderr) << "LumoClient [--home DIR] [--no-splash]\n"
                                << "  --home DIR    program folder holding SysConfig.ini, System/ and Reports/\n"
                                << "  --no-splash   skip the start-up picture\n";
            // Any argument that is not recognised, a bare trailing --home among them, prints the
            // usage and ends with status 2. --help prints the same text and ends with 0, before
            // any module is registered.
            return a == QLatin1String("--help") ? 0 : 2;
        }
    }
    ProgramFolder::setPath(options.programFolder);
    CoreCommands::registerAll();
    HrModules::registerAll();
    PayrollModules::registerAll();
    BillsModules::registerAll();
    AdminModules::registerAll();
    // The opener builds a modal TRs_SingleFrm on the stack of ShowModalFunction, and the caption
    // picks its HrFunctionTable entry. One name serves as dataset, table and base.
    TSystemSetFrm::setPrintTemplateOpener([](QWidget *parent) {
        TRs_SingleFrm::ShowModalFunction(QStringLiteral("Pub_PrintModal"), QStringLiteral("打印模板设置"),
                                         QStringLiteral("Pub_PrintModal"), QStringLiteral("Pub_PrintModal"), parent);
    });

    // the forms are laid out for 宋体 9 pt; the closest installed CJK font stands in for it
    QFont font;
    // Qt tries these families in order, so the first one that is installed is used.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    QApplication::setFont(font);

    // The status stays 0 when start-up fails or an update is accepted. The inner block ends so
    // that startup, data and session are destroyed, in that order, while the QApplication still
    // exists.
    int status = 0;
    {
        TGlobal session;
        TData data;
        ClientStartup startup(data, session);
        if (startup.run(options) && !startup.updateAccepted())
            status = QApplication::exec();
    }
    return status;
}
