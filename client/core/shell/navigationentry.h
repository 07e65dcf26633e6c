#pragma once
// One function on a page of the navigation window: a picture with a caption. Its object name is the name of
// the menu command whose rights it follows. The picture always runs it; the caption only where the entry is
// made that way (report entries, shown as a compact line).
#include <QWidget>

class QIcon;
class QLabel;
class QToolButton;

class NavigationEntry : public QWidget {
    Q_OBJECT
public:
    enum class Look { Tile, Line };

    NavigationEntry(const QString &name, const QString &caption, const QIcon &icon, Look look,
                    QWidget *parent = nullptr);

    QToolButton *picture() const { return m_picture; }
    QLabel *captionLabel() const { return m_caption; }
    bool captionClicks() const { return m_look == Look::Line; }

Q_SIGNALS:
    void activated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Look m_look;
    QToolButton *m_picture;
    QLabel *m_caption;
};
