/*
 * A dialog that edits the grid's current salary row in boxes bound to the lines dataset, so every
 * keystroke lands in that row. The constructor records the row index, the dataset's change count
 * and every field's value before building the boxes. accept only posts the row and leaves saving
 * to the window. reject uses the recorded state to take back what the dialog changed, either by
 * reverting the record or by writing the recorded values back.
 */
#include "tfrmgz_monthedit.h"

#include "clientdataset.h"
#include "datasetabort.h"
#include "datasetgrid.h"
#include "datasettablemodel.h"
#include "dblineedit.h"
#include "dbnumberedit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The snapshot is taken before setupUi binds any box, so it holds the row exactly as the grid left
// it.
TfrmGz_MonthEdit::TfrmGz_MonthEdit(ClientDataset &lines, DatasetGrid &grid, bool readOnly, QWidget *parent)
    : TFrmLumoBase(parent), m_lines(lines), m_row(lines.currentRow()), m_changesBefore(lines.changeCount())
{
    setObjectName(u"frmGz_MonthEdit"_s);
    setWindowTitle(u"编辑工资"_s);
    for (Field *field : lines.fields())
        m_before.insert(field->name(), field->value());
    setupUi(grid, readOnly);
}

QPoint TfrmGz_MonthEdit::framePosition(int index)
{
    const int line = index / PerLine;
    return {14 + (index % PerLine) * (FrameWidth + Gap), line == 0 ? 4 : line * FrameHeight + 14};
}

void TfrmGz_MonthEdit::setupUi(DatasetGrid &grid, bool readOnly)
{
    auto *boxes = new QWidget;
    boxes->setObjectName(u"pnlFields"_s);
    const DatasetTableModel *model = grid.datasetModel();
    int index = 0;
    // index advances in the loop header, so a column with no matching field still uses up a slot
    // and leaves an empty place in the layout.
    for (int column = 1; column < model->columnCount(); ++column, ++index) {
        Field *field = m_lines.findField(model->fieldNameAt(column));
        if (!field)
            continue;
        auto *frame = new QWidget(boxes);
        frame->setObjectName(u"frame_"_s + field->name());
        frame->setGeometry(QRect(framePosition(index), QSize(FrameWidth, FrameHeight)));
        auto *caption = new QLabel(model->headerData(column, Qt::Horizontal).toString(), frame);
        caption->setGeometry(0, 0, FrameWidth, 16);
        // Numeric fields get the number editor and every other field gets a plain line edit, both
        // bound to the same field name.
        DbLineEdit *box = field->isNumeric() ? new DbNumberEdit(&m_lines, field->name(), frame)
                                             : new DbLineEdit(&m_lines, field->name(), frame);
        box->setObjectName(u"edt_"_s + field->name());
        box->setGeometry(0, 17, FrameWidth, FrameHeight - 17);
        // A box is read-only when the whole dialog is, or when only its own field is.
        if (readOnly || field->isReadOnly()) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            // grey, so that nobody types into it
            box->setStyleSheet(u"background-color: palette(window); color: gray"_s);
        }
    }
    // With no boxes, std::max keeps the index at 0. The width always spans three slots: 356 + 121
    // + 14 = 491.
    const QPoint last = framePosition(std::max(0, index - 1));
    boxes->setFixedSize(framePosition(PerLine - 1).x() + FrameWidth + 14, last.y() + FrameHeight + 8);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"sbFields"_s);
    m_scroll->setWidget(boxes);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *ok = new QPushButton(u"确定(&Q)"_s, this);
    ok->setObjectName(u"btnOK"_s);
    ok->setAutoDefault(false);
    ok->setEnabled(!readOnly);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(m_scroll, 1);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmGz_MonthEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmGz_MonthEdit::reject);

    // as tall as the boxes need, unless the screen is shorter: then it scrolls
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 80 pixels are kept free of the available height, and 600 is used when there is no primary
    // screen.
    const int room = screen ? screen->availableGeometry().height() - 80 : 600;
    const int wanted = boxes->height() + 50;
    // The scroll bar's width is added so the boxes never need a horizontal bar, and the 50 extra
    // pixels of height leave room for the buttons.
    resize(boxes->width() + m_scroll->verticalScrollBar()->sizeHint().width() + 4, std::min(wanted, room));
}

void TfrmGz_MonthEdit::accept()
{
    try {
        // A row still in edit or insert is posted; a DatasetAbort from post leaves the dialog open
        // on the row.
        if (m_lines.state() != ClientDataset::State::Browse)
            m_lines.post();
    } catch (const DatasetAbort &) {
        return;
    }
    TFrmLumoBase::accept();
}

void TfrmGz_MonthEdit::reject()
{
    // Edits not yet posted are dropped first, so the checks below see only what has been posted.
    if (m_lines.state() != ClientDataset::State::Browse)
        m_lines.cancel();
    // The recorded row is used only while it still lies within the dataset.
    if (m_row >= 0 && m_row < m_lines.recordCount()) {
        m_lines.moveTo(m_row);
        if (m_lines.changeCount() > m_changesBefore) {
            // the row had nothing pending before the dialog: all of its changes are the dialog's
            m_lines.revertRecord();
        } else {
            // The row already had pending changes, so reverting it would also lose the grid's
            // earlier edits. Instead, the non-calculated fields are compared with the snapshot.
            bool changed = false;
            for (Field *field : m_lines.fields())
                changed = changed || (!field->isCalculated() && field->value() != m_before.value(field->name()));
            if (changed) {
                m_lines.edit();
                for (Field *field : m_lines.fields()) {
                    // Only editable, non-calculated fields get their recorded value back; the
                    // others are left as they are.
                    if (!field->isCalculated() && !field->isReadOnly())
                        field->setValue(m_before.value(field->name()));
                }
                // Posting puts the row back into its pending state from before the dialog.
                m_lines.post();
            }
        }
    }
    TFrmLumoBase::reject();
}
