#pragma once
// The server's log window: the statement log (Memo1), a second pane (Memo2, hidden at first), "置顶", "删除" and
// "其他消息". closeServer() ends the server, after a warning while clients still hold instances; any other close
// (the window's own close button) only hides the log.
#include <QWidget>

#include <functional>

class MessageBoxes;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class StatementLog;

class TfrmMains : public QWidget {
    Q_OBJECT
public:
    static const QString CloseWarningTitle;
    static const QString CloseWarningText;

    // liveInstances: module instances still held by clients; boxes must outlive the window.
    TfrmMains(StatementLog *log, std::function<int()> liveInstances, MessageBoxes *boxes, QWidget *parent = nullptr);

    void showLog();
    // False when the operator chose to keep the server running.
    bool closeServer();

Q_SIGNALS:
    // The server is to end.
    void closeAccepted();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshLog();
    void clearLog();
    void setStayOnTop(bool on);

    StatementLog *m_log;
    std::function<int()> m_liveInstances;
    MessageBoxes *m_boxes;
    QPlainTextEdit *m_memo1;
    QPlainTextEdit *m_memo2;
    QCheckBox *m_stayOnTop;
    QPushButton *m_clear;
    QPushButton *m_otherMessages;
    bool m_closingServer = false;
};
