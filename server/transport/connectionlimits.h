#pragma once
// What one connection may hold of the server's memory and time: the server trusts what its clients ask for, not
// how much of it they send or how slowly they read.
#include <QByteArrayView>
#include <QString>

struct ConnectionLimits {
    // Answers not yet taken by the client beyond which the connection reads nothing more.
    qint64 maxUnsentBytes = 8 * 1024 * 1024;
    // How long a frame may take from its first byte to its last.
    int frameTimeoutMs = 60000;
    // The largest frame of any request (change sets and batches are the large ones) ...
    qint64 maxFrameBytes = 64 * 1024 * 1024;
    // ... and of the requests that carry nothing but names and numbers: create (and anything before it), fetch, close.
    qint64 maxSmallFrameBytes = 64 * 1024;

    // The limit for a frame of that op; an op not known yet (empty) may be large.
    qint64 maxFrameBytesOf(const QString &op) const;
    // The op of a request whose body has begun to arrive, when its first entries name it (clients write id and op
    // first); empty while that cannot be told.
    static QString peekOp(QByteArrayView bodyStart);
};
