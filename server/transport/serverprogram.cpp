/*
 * Runs the server program apart from its windows. start() settles the program folder, opens the
 * log file when headless or when one was named, and refreshes the class registration. Unless the
 * executable is a system install, it then takes the folder's lock. listen() reads the listen
 * settings and the client filter, takes the port's lock and opens the transport. runRegistration()
 * uses only the folder and the registration, so it takes no lock and never listens. stop() closes
 * the transport before it gives back the port's lock and the folder's lock. m_error keeps the
 * reason for the last failure, which errorString() returns.
 */
#include "serverprogram.h"

#include "classregistration.h"
#include "serverlogfile.h"
#include "singleinstance.h"
#include "transportserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <utility>

namespace {
// a replaced server may take a moment to give its port back
constexpr int PortTakeoverMs = 5000;
}

const QString ServerProgram::Title = QStringLiteral("Lumo进销存服务器");

ServerProgram::ServerProgram(const ServerOptions &options, ClassRegistry registry, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_registry(std::move(registry))
{
}

ServerProgram::~ServerProgram()
{
    // Because the destructor stops, a server object that goes out of scope still closes its
    // transport and gives back both locks.
    stop();
}

bool ServerProgram::useFolder()
{
    // An empty home means the executable's folder, and a relative home is made absolute against
    // the current directory, so the lock and log paths built from m_folder are all absolute.
    m_folder = m_options.home.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(m_options.home).absolutePath();
    if (QFileInfo(m_folder).isDir())
        return true;
    m_error = QStringLiteral("找不到程序文件夹 (no such folder): %1").arg(QDir::toNativeSeparators(m_folder));
    return false;
}

QString ServerProgram::logFilePath() const
{
    // Empty when no log file was opened, whether none was wanted or start() failed on it.
    return m_logFile ? m_logFile->path() : QString();
}

int ServerProgram::runRegistration(QTextStream &err)
{
    if (!useFolder()) {
        err << "LumoServer: " << m_error << "\n";
        return 1;
    }
    // Registration needs only the folder: no lock is taken, so this never ends a running server.
    ClassRegistration registration(m_folder);
    // Any action other than Unregister registers.
    const bool ok = m_options.action == ServerOptions::Action::Unregister ? registration.unregisterClasses(m_registry)
                                                                          : registration.registerClasses(m_registry);
    if (ok)
        return 0;
    err << "LumoServer: " << registration.errorString() << "\n";
    return 1;
}

bool ServerProgram::start(bool headless)
{
    if (!useFolder())
        return false;

    // Example: a windowed start with an empty logFile writes no log; a headless start with an
    // empty logFile writes LumoServer.log in the program folder; a named file is made absolute
    // against the current directory.
    if (headless || !m_options.logFile.isEmpty()) {
        const QString path = m_options.logFile.isEmpty() ? QDir(m_folder).filePath(QString(ServerOptions::LogFileName))
                                                         : QFileInfo(m_options.logFile).absoluteFilePath();
        m_logFile = std::make_unique<ServerLogFile>(path);
        if (!m_logFile->open()) {
            m_error = m_logFile->errorString();
            // The log file that failed to open is dropped, so logFilePath() stays empty after this
            // failure.
            m_logFile.reset();
            return false;
        }
        m_logFile->captureMessages();
        m_logFile->follow(&m_log);
    }

    // a failed refresh matters only to REGSERVER
    ClassRegistration registration(m_folder);
    // The refresh runs before the folder's lock is taken, so it happens even when the lock later
    // fails.
    if (!registration.registerClasses(m_registry))
        qWarning().noquote() << registration.errorString();

    // A system install skips both locks: m_instance stays null, and that also makes listen() skip
    // takePort().
    if (!SingleInstance::isSystemInstall(QCoreApplication::applicationFilePath())) {
        m_instance = std::make_unique<SingleInstance>(SingleInstance::folderLock(m_folder));
        // acquire() may end a server that runs from this folder. On failure the instance is
        // dropped, so stop() has nothing to release.
        if (!m_instance->acquire()) {
            m_error = m_instance->errorString();
            m_instance.reset();
            return false;
        }
        if (m_instance->replacedProcess() != 0)
            qInfo().noquote() << QStringLiteral("Ended the server that ran from this folder (process %1)")
                                     .arg(m_instance->replacedProcess());
    }
    return listen();
}

bool ServerProgram::listen()
{
    QHostAddress address;
    quint16 port = 0;
    // Both settings are read again on every start, and any bad value leaves its reason in m_error.
    if (!m_options.listenSettings(m_folder, &address, &port, &m_error))
        return false;
    ClientFilter clients;
    if (!ServerOptions::allowedClients(m_folder, &clients, &m_error))
        return false;

    // a server of another folder that holds the port is ended too (a port of 0 is never shared)
    if (m_instance && port != 0)
        takePort(port);

    // m_linkOperator is copied into the context here, which is why setLinkOperator() must come
    // before start().
    const ServerContext context{m_folder, &m_log, m_linkOperator, ServerOptions::transactionIdleMs(m_folder)};
    m_transport = std::make_unique<TransportServer>(m_registry, context);
    m_transport->setClientFilter(clients);
    // Retrying makes sense only when a process was just ended and may still hold the port.
    // Example: with no replaced process the deadline is 0, so the first failed listen() returns
    // false. After a takeover, a port that stays busy is tried every 100 ms for about 5 s, roughly
    // 50 attempts.
    const bool replaced = (m_instance && m_instance->replacedProcess() != 0)
        || (m_portInstance && m_portInstance->replacedProcess() != 0);
    const QDeadlineTimer deadline(replaced ? PortTakeoverMs : 0);
    while (!m_transport->listen(address, port)) {
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("无法监听端口 (cannot listen on) %1 port %2: %3")
                          .arg(address.toString())
                          .arg(port)
                          .arg(m_transport->errorString());
            // The transport that failed to listen is dropped, so transport() returns null after
            // this failure.
            m_transport.reset();
            return false;
        }
        QThread::msleep(100);
    }
    // The transport's own address and port are logged, so a configured port of 0 shows the port
    // that was actually picked.
    qInfo().noquote() << QStringLiteral("%1 (LumoServer) listening on %2 port %3, program folder %4")
                             .arg(Title, m_transport->address().toString())
                             .arg(m_transport->port())
                             .arg(QDir::toNativeSeparators(m_folder));
    if (!clients.allowsEveryone())
        qInfo().noquote() << QStringLiteral("Clients allowed: %1").arg(clients.text());
    return true;
}

void ServerProgram::takePort(quint16 port)
{
    // without the port's lock the port is only tried: a server that holds it stays
    const QString lockFile = SingleInstance::portLock(port);
    // portLock() returns an empty path when the fallback runtime folder is not this user's own.
    if (lockFile.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("Port %1 is not locked: this user's runtime folder belongs to someone else").arg(port);
        return;
    }
    m_portInstance = std::make_unique<SingleInstance>(lockFile);
    if (!m_portInstance->acquire()) {
        qWarning().noquote()
            << QStringLiteral("Port %1 is not locked: %2").arg(port).arg(m_portInstance->errorString());
        // With m_portInstance null, listen() counts no port takeover, so the port gets a single
        // try unless the folder's lock ended a server.
        m_portInstance.reset();
        return;
    }
    if (m_portInstance->replacedProcess() != 0)
        qInfo().noquote() << QStringLiteral("Ended the server that listened on port %1 (process %2)")
                                 .arg(port)
                                 .arg(m_portInstance->replacedProcess());
}

void ServerProgram::stop()
{
    // Connections are closed before either lock is let go, so a new server cannot take the port or
    // the folder while they end. Each part is reset after it is let go, so a second stop(), such
    // as the destructor's, does nothing.
    if (m_transport) {
        m_transport->close();
        m_transport.reset();
        qInfo("LumoServer stopped");
    }
    if (m_portInstance) {
        m_portInstance->release();
        m_portInstance.reset();
    }
    if (m_instance) {
        m_instance->release();
        m_instance.reset();
    }
}
