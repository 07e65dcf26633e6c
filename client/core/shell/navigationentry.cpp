/*
 * Builds one navigation entry from a tool button and a label, and turns clicks into a single
 * activated signal. The button's clicked signal always feeds that signal. In the Line look the
 * label is also watched by this widget's event filter, so a left release inside it fires the same
 * signal and hovering underlines it. The Tile look puts a large picture above a centred caption
 * and leaves the label inert.
 */
#include "navigationentry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

NavigationEntry::NavigationEntry(const QString &name, const QString &caption, const QIcon &icon, Look look,
                                 QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_picture(new QToolButton)
    , m_caption(new QLabel(caption))
{
    // TfrmMDIClient::applyRights matches rights against this name, so it has to stay the command's
    // rights name even when the entry runs a different command.
    setObjectName(name);
    m_picture->setObjectName(QStringLiteral("imgPicture"));
    m_picture->setIcon(icon);
    m_picture->setAutoRaise(true);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setToolTip(caption);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    // black where it runs; a function the clerk may not use greys its caption with its picture
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8c, 0x8c, 0x8c));
    m_caption->setPalette(palette);
    // A disabled entry disables its button too, so a picture without rights sends nothing.
    connect(m_picture, &QToolButton::clicked, this, &NavigationEntry::activated);

    if (look == Look::Tile) {
        m_picture->setIconSize(QSize(48, 48));
        m_picture->setFixedSize(58, 58);
        m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(3);
        layout->addWidget(m_picture, 0, Qt::AlignHCenter);
        layout->addWidget(m_caption);
    } else {
        m_picture->setIconSize(QSize(20, 20));
        m_picture->setFixedSize(26, 26);
        m_caption->setCursor(Qt::PointingHandCursor);
        // Only the Line look watches the label; in a tile the caption never reacts to the mouse.
        m_caption->installEventFilter(this);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(6);
        layout->addWidget(m_picture);
        layout->addWidget(m_caption, 1);
    }
}

bool NavigationEntry::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled caption neither fires nor underlines, even though the filter stays installed.
    if (watched == m_caption && m_caption->isEnabled()) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && m_caption->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            Q_EMIT activated();
            // Returning true consumes the release, so the label does not also handle it.
            return true;
        }
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = m_caption->font();
            font.setUnderline(event->type() == QEvent::Enter);
            m_caption->setFont(font);
        }
    }
    // Events that are not consumed, hover included, pass on to the base filter and still reach the
    // label.
    return QWidget::eventFilter(watched, event);
}
