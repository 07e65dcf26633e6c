// LumoServer: hosts the server data modules for LumoClient, with a tray icon and log window on a desktop and
// a log file without one.
#include "messageboxes.h"
#include "serveroptions.h"
#include "serverprogram.h"
#include "servertray.h"
#include "shelllinkoperator.h"
#include "signalwatcher.h"
#include "tfrmmains.h"
#include "transportserver.h"
#include "wallclock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
// True when an X11 or Wayland display is named in the environment; only then can a widget
// application be created.
bool displayAvailable()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    // The arguments are read from argv directly, because no application object exists yet and its
    // kind depends on the parsed options.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream err(stderr);
    QString error;
    const std::optional<ServerOptions> options = ServerOptions::parse(arguments, &error);
    if (!options) {
        err << "LumoServer: " << error << "\n"
            << "LumoServer --help lists the switches.\n";
        // Status 2 means a refused command line, 1 a failed start, and 0 help or a normal end.
        return 2;
    }
    if (options->action == ServerOptions::Action::Help) {
        QTextStream(stdout) << ServerOptions::usage();
        return 0;
    }

    // A widget application is made only for serving with a display and without the headless
    // option; registration actions and headless serving get a console application.
    const bool windowed = options->action == ServerOptions::Action::Serve && !options->headless && displayAvailable();
    std::unique_ptr<QCoreApplication> app;
    if (windowed)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("LumoServer"));
    // Even a widget application runs headless when the desktop offers no system tray.
    const bool headless = !windowed || !QSystemTrayIcon::isSystemTrayAvailable();

    ServerProgram program(*options);
    // Every action other than Serve is a registration step that returns its status without an
    // event loop.
    if (options->action != ServerOptions::Action::Serve)
        return program.runRegistration(err);
    // without a desktop nobody answers the link question: the answer is No
    std::unique_ptr<WidgetMessageBoxes> boxes;
    // Both objects are declared before the window, so they are destroyed after it, and the boxes
    // outlive the link operator that points at them.
    std::unique_ptr<ShellLinkOperator> linkOperator;
    if (!headless) {
        boxes = std::make_unique<WidgetMessageBoxes>();
        linkOperator = std::make_unique<ShellLinkOperator>(boxes.get());
        program.setLinkOperator(linkOperator.get());
    }
    if (!program.start(headless)) {
        err << "LumoServer: " << program.errorString() << "\n";
        return 1;
    }

    // a replacing server sends SIGTERM: end at once, without asking, with status 0
    SignalWatcher watcher({SIGTERM, SIGINT});
    // Quitting only ends the event loop, so the teardown after exec still runs when a signal
    // arrives.
    QObject::connect(&watcher, &SignalWatcher::received, app.get(), [] { QCoreApplication::quit(); });
    // Queued, so the release finishes before the loop quits.
    if (options->automation) {
        QObject::connect(
            program.transport(), &TransportServer::lastInstanceReleased, app.get(), [] { QCoreApplication::quit(); },
            Qt::QueuedConnection);
    }

    std::unique_ptr<TfrmMains> window;
    std::unique_ptr<ServerTray> tray;
    if (!headless) {
        QApplication::setApplicationDisplayName(ServerProgram::Title);
        // Closing the log window does not end the server; it quits through closeAccepted, a signal
        // or the automation release.
        QApplication::setQuitOnLastWindowClosed(false);
        TransportServer *transport = program.transport();
        window = std::make_unique<TfrmMains>(
            program.statementLog(), [transport] { return transport->liveInstances(); }, boxes.get());
        QObject::connect(
            window.get(), &TfrmMains::closeAccepted, app.get(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        tray = std::make_unique<ServerTray>(window.get());
    }

    const int status = app->exec();
    // Tray and window go before program.stop, because the window reads the program's statement log
    // and the transport's live instances.
    tray.reset();
    window.reset();
    program.stop();
    return status;
}
