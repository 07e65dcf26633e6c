/*
 * Builds a transport over the fake module. The registration file is written from FakeModule's
 * registry before the unlisted class is added, so only the listed class appears in that file,
 * while the server still knows both classes. The server lives on m_thread and is reached only
 * through blocking queued calls.
 */
#include "transportfixture.h"

#include "classregistration.h"
#include "fakemodule.h"
#include "transportserver.h"

#include <QHostAddress>

TransportFixture::TransportFixture(const ConnectionLimits &limits)
{
    ClassRegistry registry = FakeModule::registry();
    ClassRegistration(m_dir.path()).registerClasses(registry);
    // Added after registerClasses, so this class is never written to the registration file.
    registry.add(FakeModule::UnlistedClassId, QStringLiteral("Test.Unlisted"),
                 [](const ServerContext &) { return std::make_unique<FakeModule>(); });

    m_server = new TransportServer(registry, ServerContext{m_dir.path(), &m_log});
    m_server->setLimits(limits);
    m_server->moveToThread(&m_thread);
    // Started after moveToThread and before the blocking call, which needs the thread's event loop
    // running.
    m_thread.start();
    QMetaObject::invokeMethod(m_server, [this] {
        // If listen fails, m_port stays 0, and isListening() reports false.
        if (m_server->listen(QHostAddress::LocalHost, 0))
            m_port = m_server->port();
    }, Qt::BlockingQueuedConnection);
}

TransportFixture::~TransportFixture()
{
    // The server is deleted on its own thread before that thread quits.
    QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void TransportFixture::closeServer()
{
    QMetaObject::invokeMethod(m_server, [this] { m_server->close(); }, Qt::BlockingQueuedConnection);
}
