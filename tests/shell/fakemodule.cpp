/*
 * Keeps process-wide bookkeeping for FakeModule. Atomics count live instances, hand out serials
 * and count handled requests. A mutex-guarded hash records, per serial, the thread that created
 * and the thread that destroyed each instance. registry() maps the fake class to a factory of new
 * instances. Tests read the state through the static accessors and clear the history with
 * resetLives.
 */
#include "fakemodule.h"

#include "framecodec.h"
#include "protocol.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <atomic>
#include <stdexcept>

namespace {
std::atomic<int> liveCount{0};
std::atomic<qint64> lastSerial{0};
std::atomic<qint64> handledCount{0};
QMutex livesMutex;
QHash<qint64, FakeModule::Life> allLives;

// The QThread pointer serves as a thread id: it is the same for every call within one thread.
quintptr currentThreadId()
{
    return quintptr(QThread::currentThread());
}
}

// Pre-increment makes the first serial 1, so serial 0 never names an instance.
FakeModule::FakeModule() : m_serial(++lastSerial)
{
    ++liveCount;
    QMutexLocker lock(&livesMutex);
    allLives[m_serial].createdOn = currentThreadId();
}

FakeModule::~FakeModule()
{
    --liveCount;
    QMutexLocker lock(&livesMutex);
    // operator[] inserts a new entry if resetLives ran since construction; that entry then has
    // createdOn 0.
    allLives[m_serial].destroyedOn = currentThreadId();
}

QByteArray FakeModule::handle(const QCborMap &request)
{
    // Counted before the op is checked, so "throw" and unknown ops add to handled() too.
    ++handledCount;
    const qint64 id = request.value(Protocol::Key::Id).toInteger();
    const QString op = request.value(Protocol::Key::Op).toString();
    // The exception leaves handle; nothing in this file catches it.
    if (op == QLatin1String("throw"))
        throw std::runtime_error("fake failure");
    if (op != QLatin1String("echo"))
        return FrameCodec::encode(Protocol::errorResponse(id, QStringLiteral("unknown op %1").arg(op)));
    QCborMap body;
    body.insert(QLatin1String("value"), request.value(QLatin1String("value")));
    body.insert(QLatin1String("instance"), m_serial);
    body.insert(QLatin1String("thread"), qint64(currentThreadId()));
    // Counts per instance, so an instance's first echo answers 1, its second 2, and so on.
    body.insert(QLatin1String("count"), ++m_count);
    // Only a positive pad adds bytes. For example, pad 3 adds "ppp", while 0 or a missing value
    // adds nothing.
    if (const qint64 pad = request.value(QLatin1String("pad")).toInteger(); pad > 0)
        body.insert(QLatin1String("pad"), QByteArray(pad, 'p'));
    return FrameCodec::encode(Protocol::okResponse(id, body));
}

ClassRegistry FakeModule::registry()
{
    ClassRegistry registry;
    registry.add(ClassId, ProgramId, [](const ServerContext &) { return std::make_unique<FakeModule>(); });
    return registry;
}

int FakeModule::live()
{
    return liveCount;
}

qint64 FakeModule::handled()
{
    return handledCount;
}

QHash<qint64, FakeModule::Life> FakeModule::lives()
{
    QMutexLocker lock(&livesMutex);
    return allLives;
}

void FakeModule::resetLives()
{
    QMutexLocker lock(&livesMutex);
    allLives.clear();
}
