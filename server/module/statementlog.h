#pragma once
// The log of statements that clients cause: newest first, a blank line between entries, cut to its first
// 10240 characters; an entry longer than that is cut too (marked), wherever it is shown or written. One log serves
// every module instance of the server, from any thread.
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>

class StatementLog : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLength = 10240;

    explicit StatementLog(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    void add(const QString &entry);
    // The entries in the order they happened, as one piece: another thread's entry never lands between them.
    void addAll(const QStringList &entries);
    QString text() const;
    void clear();

Q_SIGNALS:
    // Emitted from the thread that added the entry; connect queued to show it in a window.
    void added(const QString &entry);

private:
    void push(const QString &entry);

    mutable QMutex m_mutex;
    // newest first, as many as reach into the text kept; the text is joined when asked for, so that a busy server
    // does not copy the whole log for every statement
    std::deque<QString> m_entries;
    qsizetype m_length = 0; // of the entries with their separators
};
