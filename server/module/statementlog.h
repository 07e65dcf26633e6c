#pragma once
// The log of statements that clients cause: newest first, a blank line between entries, cut to its first
// 10240 characters; an entry longer than that is cut too (marked), wherever it is shown or written. One log serves
// every module instance of the server, from any thread.
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class StatementLog : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLength = 10240;

    explicit StatementLog(QObject *parent = nullptr) : QObject(parent) {}
    void add(const QString &entry);
    // The entries in the order they happened, as one piece: another thread's entry never lands between them.
    void addAll(const QStringList &entries);
    QString text() const;
    void clear();

Q_SIGNALS:
    // Emitted from the thread that added the entry; connect queued to show it in a window.
    void added(const QString &entry);

private:
    mutable QMutex m_mutex;
    QString m_text;
};
