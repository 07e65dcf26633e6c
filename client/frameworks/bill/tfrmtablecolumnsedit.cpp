/*
 * Builds and runs the modal column-layout editor. The constructor loads the stored layout rows for
 * one object name into m_rows. When there are none, it makes rows from the bill grid's current
 * header instead, and it shows the rows in an editable grid with three buttons. store() checks
 * that every 序号 lies between 1 and the row count, then sends the pending row changes as one batch.
 * restore() sends the layout's delete statement and discards local edits. EditColumnLayout takes
 * the connection from the bill grid's dataset, runs the editor and reports any std::exception
 * thrown while it is built or shown.
 */
#include "tfrmtablecolumnsedit.h"

#include "clientbatch.h"
#include "clientdataset.h"
#include "datasetgrid.h"
#include "tablecolumnlayout.h"
#include "uiservice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmTableColumnsEdit::TfrmTableColumnsEdit(RemoteConnection &connection, const QString &objectName,
                                           DatasetGrid &billGrid, QWidget *parent)
    : TFrmLumoBase(parent)
    , m_connection(connection)
    , m_objectName(objectName)
    , m_rows(std::make_unique<ClientDataset>(&connection, u"pTableColumns"_s))
{
    setObjectName(u"frmTableColumnsEdit"_s);
    setWindowTitle(u"格式"_s);
    m_rows->addField(u"XH"_s).setDisplayLabel(u"序号"_s);
    m_rows->addField(u"FieldCaption"_s).setDisplayLabel(u"表格列名称"_s);
    m_rows->addField(u"Width"_s).setDisplayLabel(u"宽度"_s);
    m_rows->addField(u"IsShow"_s).setDisplayLabel(u"显示"_s);
    m_rows->addField(u"PrintIsShow"_s).setDisplayLabel(u"打印"_s);
    for (const QString &name : {u"IsShow"_s, u"PrintIsShow"_s}) {
        // When displayText is false the two flag fields give "True"/"False"; in the grid they show
        // 是/否. Both read the value through toBool, so any value that is not true counts as false.
        m_rows->fieldByName(name).setTextHandler([](const Field &, const QVariant &value, bool displayText) {
            if (!displayText)
                return value.toBool() ? u"True"_s : u"False"_s;
            return value.toBool() ? u"是"_s : u"否"_s;
        });
    }
    m_rows->setCommandText(TableColumnLayout::selectStatement(objectName));
    m_rows->open();
    // With no stored layout for this object name, the rows are made from the bill grid so the
    // clerk starts from what the window shows now. store() sends these appended rows with the
    // clerk's edits in its batch.
    if (m_rows->isEmpty())
        fillFromGrid(billGrid);
    // The grid starts at the first row whether the rows were loaded or made from the grid.
    m_rows->first();

    m_grid = new DatasetGrid(this);
    m_grid->setObjectName(u"GridPX"_s);
    m_grid->setDataset(m_rows.get());
    m_grid->datasetModel()->setColumnFields({u"XH"_s, u"FieldCaption"_s, u"Width"_s, u"IsShow"_s, u"PrintIsShow"_s});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The indexes follow the order given to setColumnFields: XH 50, FieldCaption 180, Width 60,
    // IsShow 50, PrintIsShow 50.
    for (const auto &[column, width] : {std::pair{0, 50}, {1, 180}, {2, 60}, {3, 50}, {4, 50}})
        m_grid->setColumnWidth(column, width);
    auto *ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"btnOK"_s);
    auto *restoreButton = new QPushButton(u"恢复(&A)"_s, this);
    restoreButton->setObjectName(u"btnRestore"_s);
    auto *cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    // No button becomes the dialog's default, so Enter while editing a cell does not press 确定 or
    // another button.
    for (QPushButton *button : {ok, restoreButton, cancel})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(restoreButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(520, 420);
    // The dialog closes only after store() succeeded; on any failure it stays open with the edits
    // kept.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });
    connect(restoreButton, &QPushButton::clicked, this, [this] { restore(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTableColumnsEdit::~TfrmTableColumnsEdit() = default;

// Walks the header in visual order, so a column the clerk dragged to the front gets XH 1, while
// logical maps that position back to the model column for its name, caption and width. For
// example, if logical column 2 is shown first, its row gets XH 1. Every column starts shown and
// printed.
void TfrmTableColumnsEdit::fillFromGrid(DatasetGrid &grid)
{
    DatasetTableModel *model = grid.datasetModel();
    if (!model)
        return;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        m_rows->append();
        m_rows->setValue(u"TableName"_s, m_objectName);
        m_rows->setValue(u"FieldName"_s, model->fieldNameAt(logical));
        m_rows->setValue(u"FieldCaption"_s, model->headerData(logical, Qt::Horizontal).toString());
        m_rows->setValue(u"Width"_s, grid.columnWidth(logical));
        m_rows->setValue(u"IsShow"_s, true);
        m_rows->setValue(u"PrintIsShow"_s, true);
        m_rows->setValue(u"XH"_s, visual + 1);
        m_rows->post();
    }
}

bool TfrmTableColumnsEdit::store()
{
    // A cell edit still open is posted first, so both the position check and the batch see it.
    if (m_rows->state() != ClientDataset::State::Browse)
        m_rows->post();
    const int count = m_rows->recordCount();
    const int xh = m_rows->fieldIndex(u"XH"_s);
    // Each XH must lie in 1..count. With 5 rows, 0 gives the 序号不能小于1 message and 6 gives 序号不能大于5.
    // Duplicate positions pass this check.
    for (int row = 0; row < count; ++row) {
        const int position = m_rows->valueAt(row, xh).toInt();
        if (position < 1 || position > count) {
            UiService::current().message(
                {position < 1 ? u"序号不能小于1"_s : u"序号不能大于"_s + QString::number(count), u"格式设置失败"_s,
                 QMessageBox::Critical});
            return false;
        }
    }
    // When the batch returns a failure, its message is shown, nothing counts as stored and the
    // dialog stays open.
    if (const auto failure = ClientBatch(m_connection).changes(*m_rows).quiet().send()) {
        UiService::current().error(failure->message);
        return false;
    }
    UiService::current().information(u"格式设置成功，请关闭单据重新打开！"_s, u"格式设置成功"_s);
    return true;
}

void TfrmTableColumnsEdit::restore()
{
    // Answering No leaves both the stored layout and the rows in the grid untouched.
    if (!UiService::current().yesNo(u"确定要恢复到默认的格式吗？"_s, u"恢复"_s))
        return;
    if (const auto failure =
            ClientBatch(m_connection).statement(TableColumnLayout::deleteStatement(m_objectName)).quiet().send()) {
        UiService::current().error(failure->message);
        return;
    }
    // The stored rows are gone, so unsent local edits are discarded as well before the dialog
    // closes.
    m_rows->cancelUpdates();
    UiService::current().information(u"已恢复到默认格式，请关闭单据重新打开！"_s, u"格式恢复成功"_s);
    accept();
}

void TfrmTableColumnsEdit::EditColumnLayout(const QString &objectName, DatasetGrid &grid, QWidget *parent)
{
    // The editor needs the grid's dataset and its connection; without either, nothing opens.
    ClientDataset *lines = grid.dataset();
    if (!lines || !lines->connection())
        return;
    try {
        TfrmTableColumnsEdit editor(*lines->connection(), objectName, grid, parent);
        editor.exec();
    } catch (const std::exception &e) {
        UiService::current().error(QString::fromStdString(e.what()));
    }
}
