#pragma once
// Acts on a modal dialog that the code under test shows with exec(): the test arms the watcher, then calls the
// code; once a dialog of the wanted type is the active modal widget, the action runs inside its event loop.
// A modal dialog still open at the time limit is rejected, so that a failing test ends instead of hanging.
// Watching stops when the watcher goes out of scope.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>

class ModalWatcher {
public:
    explicit ModalWatcher(int timeoutMs = 5000)
        : m_timeoutMs(timeoutMs)
    {
        m_timer.setInterval(10);
    }

    template<typename Dialog>
    void onNext(std::function<void(Dialog *)> act)
    {
        m_acted = false;
        m_clock.start();
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, act] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<Dialog *>(modal); dialog && !m_acted) {
                m_acted = true;
                act(dialog);
            } else if (m_clock.elapsed() > m_timeoutMs) {
                m_timer.stop();
                if (auto *stray = qobject_cast<QDialog *>(modal))
                    stray->reject();
            }
        });
        m_timer.start();
    }

    bool acted() const { return m_acted; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_timeoutMs;
    bool m_acted = false;
};
