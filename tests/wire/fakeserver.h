#pragma once
// A stand-in server for client tests: one thread, canned employees behind provider "pYg", and methods that
// misbehave on purpose (cut a frame, answer the wrong id, never answer, send garbage); provider "pBadRows" answers
// with rows longer than its fields.
#include "protocol.h"

#include <QCborMap>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QVector>

class QTcpSocket;

class FakeServer : public QThread {
public:
    FakeServer();
    ~FakeServer() override;

    quint16 port() const { return m_port; }
    QVector<QCborMap> requests() const;

    static QVector<FieldDescription> employeeFields();
    static RowList employeeRows();

protected:
    void run() override;

private:
    struct Session;
    void answer(QTcpSocket *socket, Session &session, const QCborMap &request);

    quint16 m_port = 0;
    QSemaphore m_listening;
    mutable QMutex m_mutex;
    QVector<QCborMap> m_requests;
};
