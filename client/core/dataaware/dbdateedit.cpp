#include "dbdateedit.h"

#include "fieldlink.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {
// stands for null: the box shows its special text (a blank) at the minimum date
const QDate NullDate(1752, 9, 14);
}

DbDateEdit::DbDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(new FieldLink(this))
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(NullDate);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    calendarWidget()->installEventFilter(this);
    connect(m_link, &FieldLink::recordChanged, this, &DbDateEdit::load);
    connect(this, &QDateEdit::dateChanged, this, &DbDateEdit::onDateChanged);
    load();
}

DbDateEdit::DbDateEdit(ClientDataset *dataset, const QString &fieldName, QWidget *parent)
    : DbDateEdit(parent)
{
    bind(dataset, fieldName);
}

void DbDateEdit::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbDateEdit::load()
{
    QScopedValueRollback guard(m_loading, true);
    const QVariant value = m_link->value();
    const QDate date = value.isNull() ? QDate() : value.toDate();
    setDate(date.isValid() ? date : NullDate);
    setReadOnly(m_link->isReadOnly());
}

void DbDateEdit::onDateChanged(QDate date)
{
    if (m_loading)
        return;
    if (!m_link->write(date == NullDate ? QVariant() : QVariant(date)))
        load();
}

void DbDateEdit::clearDate()
{
    if (!isReadOnly())
        setDate(NullDate);
}

void DbDateEdit::stepBy(int steps)
{
    // from an empty box the arrows start at today, not at the minimum date that stands for null
    if (isNull() && !isReadOnly()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void DbDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        clearDate();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DbDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // the calendar of an empty box opens on this month
    if (watched == calendarWidget() && event->type() == QEvent::Show && isNull())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    return QDateEdit::eventFilter(watched, event);
}
