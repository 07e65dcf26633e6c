/*
 * Builds the demo account set once into a shared temporary folder, then gives each fixture its own
 * copy of it. Each fixture registers the standard server classes over its copy and runs a
 * transport server on its own thread. The constructor and destructor reach the server only through
 * blocking queued calls, so listen and delete run on the server's thread while the test thread
 * waits. connect makes fresh client connections, while execute and scalar share one helper
 * connection made on first use.
 */
#include "serverfixture.h"

#include "accountbuilder.h"
#include "classregistration.h"
#include "classregistry.h"
#include "protocol.h"
#include "reconcilebyuser.h"
#include "remoteerror.h"
#include "tdata.h"
#include "transportserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

#include <stdexcept>

namespace {
// The demo account set, built once; fixtures copy its files.
const QString &demoFolder()
{
    static QTemporaryDir dir;
    // Function-local statics are initialised once, so only the first call builds the demo and
    // every later fixture copies the same folder; dir is declared first so it exists before the
    // builder writes into it.
    static const bool built = [] {
        AccountBuilder::createDemoAccount(dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate::currentDate());
        return true;
    }();
    Q_UNUSED(built);
    static const QString path = dir.path();
    return path;
}

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below from is kept below to, e.g. from/001/a.mdb becomes to/001/a.mdb; folders
        // are made from each file's path, so an empty subfolder is not copied.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        // A failed copy throws, so no fixture is built over a partial account set.
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy the demo account set");
    }
}
}

ServerFixture::ServerFixture()
{
    copyFolder(demoFolder(), m_dir.path());
    const ClassRegistry registry = ClassRegistry::standard();
    // Classes are registered in this fixture's own folder before the server that uses the registry
    // is created.
    ClassRegistration(m_dir.path()).registerClasses(registry);
    m_server = new TransportServer(registry, ServerContext{m_dir.path(), &m_log});
    m_server->moveToThread(&m_thread);
    m_thread.start();
    // Port 0 lets the system pick a free port; if listen fails m_port stays 0, which isListening
    // reports.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            if (m_server->listen(QHostAddress::LocalHost, 0))
                m_port = m_server->port();
        },
        Qt::BlockingQueuedConnection);
}

ServerFixture::~ServerFixture()
{
    // The helper connection is dropped first, while the server that holds its session is still
    // running.
    m_helper.reset();
    QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

std::unique_ptr<RemoteConnection> ServerFixture::connect() const
{
    auto c = std::make_unique<RemoteConnection>();
    c->connect(QStringLiteral("127.0.0.1"), m_port, QString(Protocol::DatasClassId), 5000);
    c->setRequestTimeout(60000);
    const CallResult r = c->call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()});
    if (r.result.toInt() != 0)
        throw RemoteError(RemoteError::Kind::Server, QStringLiteral("ConnectAct failed"));
    return c;
}

RemoteConnection &ServerFixture::helper() const
{
    if (!m_helper)
        m_helper = connect();
    return *m_helper;
}

int ServerFixture::execute(const QString &sql) const
{
    return helper().execute(QStringLiteral("pTmp"), sql);
}

QVariant ServerFixture::scalar(const QString &sql) const
{
    const OpenResult r = helper().open(QStringLiteral("pTmp"), sql);
    // A result not at its end still holds a server cursor, so it is closed; an empty result gives
    // an invalid QVariant.
    if (!r.eof)
        helper().close(r.cursor);
    return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
}

std::unique_ptr<TData> ServerFixture::connectedData() const
{
    auto data = std::make_unique<TData>();
    data->setReconcileHandler(ReconcileByUser::handler());
    data->setHost(QStringLiteral("127.0.0.1:%1").arg(m_port));
    data->connectToServer();
    // Binding is checked here so a test never gets a module without account set 001.
    if (!data->connectAccount(0, QStringLiteral("001")))
        throw std::runtime_error("the data module cannot bind account set 001");
    return data;
}
