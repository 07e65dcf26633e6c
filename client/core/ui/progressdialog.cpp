/*
 * Implements the progress window as a Progress: the bar carries the range and value, and setText
 * shows one elided line. The cancel button and Escape both reach reject(), which only sets a flag.
 * cancelPressed() pumps events so those presses are seen while the caller's loop runs, and
 * clearCancel() resets the flag after a declined question.
 */
#include "progressdialog.h"

#include "commontexts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int TextWidth = 420;
}

ProgressDialog::ProgressDialog(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_message(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(CommonTexts::cancelButton(), this))
{
    setObjectName(QStringLiteral("dlgProgress"));
    setWindowTitle(QStringLiteral("请稍候..."));
    // the other windows stay disabled while the caller works, yet show() returns at once
    setWindowModality(Qt::ApplicationModal);
    m_message->setObjectName(QStringLiteral("MessageText"));
    m_message->setFixedWidth(TextWidth);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Not auto-default, so Enter in the window does not press cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addWidget(m_message);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    // The window keeps the layout's size hint, and the label's fixed width keeps long text from
    // widening it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setText(text);
}

void ProgressDialog::setRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
    // Each new range starts empty.
    m_bar->setValue(minimum);
}

void ProgressDialog::setValue(int value)
{
    m_bar->setValue(value);
}

int ProgressDialog::value() const
{
    return m_bar->value();
}

void ProgressDialog::setText(const QString &text)
{
    m_text = text;
    // a whole SQL statement may arrive here; one line of it is enough to see that work goes on
    const QString line = text.simplified();
    m_message->setText(m_message->fontMetrics().elidedText(line, Qt::ElideRight, TextWidth));
    // The tooltip keeps at most 200 characters plus "...", so a 500-character statement shows its
    // first 200.
    m_message->setToolTip(line.size() > 200 ? line.left(200) + QStringLiteral("...") : line);
}

bool ProgressDialog::cancelPressed()
{
    // Runs pending events so that a click on cancel, or Escape, reaches reject() before the flag
    // is read.
    QCoreApplication::processEvents();
    return m_cancelPressed;
}

void ProgressDialog::clearCancel()
{
    m_cancelPressed = false;
}

void ProgressDialog::reject()
{
    // Overrides QDialog::reject so the window never closes here; Escape and the button only record
    // the request.
    m_cancelPressed = true;
}
