/*
 * Counts employees grouped by one chosen dimension and shows the result both as a chart and as a
 * table page. The radio groups set m_dimension and m_seriesKind, and a change calls runReport.
 * runReport takes its SQL from queryOf, clears the chart's series and axes, sets the two report
 * columns and opens the dataset. afterOpen then sets the grid footer caption and has buildChart
 * read the opened rows into one new series. setDimension and setSeriesKind change that state
 * without running anything, and call syncChoices so the radio buttons match it.
 */
#include "tfrmrptmodal_tu_rs.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "dateranges.h"
#include "field.h"
#include "reporttablemodel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {
// Indexed like the 图形类型 radio buttons, so a button id picks its kind and indexOf maps a kind back
// to its button.
const QStringList SeriesKinds = {u"barseries"_s, u"pieseries"_s, u"lineseries"_s};
} // namespace

const QStringList &TFrmRptModal_Tu_Rs::choices()
{
    // The order matters: each item's index is the id of its radio button in m_dimensions, read by
    // the idClicked handler and by syncChoices.
    static const QStringList list = {u"部门"_s, u"性别"_s, u"民族"_s, u"职务"_s, u"专业"_s, u"婚否"_s};
    return list;
}

QString TFrmRptModal_Tu_Rs::dimensionNameOf(const QString &choice)
{
    // Only 民族 is renamed. Every other text maps to itself, so a dimension name passed in (e.g. 名族
    // or 性别) comes back unchanged, and setDimension accepts either form.
    return choice == u"民族"_s ? u"名族"_s : choice;
}

QString TFrmRptModal_Tu_Rs::queryOf(const QString &n, const QString &v)
{
    // The count column is named after m_countColumn; with the default the query ends in ",count(*)
    // as 员工信息分析图表 ...".
    const QString count = u",count(*) as "_s + v;
    if (n == u"部门"_s) // employees outside any department make a group of their own
        return u" select iif(isnull(b.mc), '无部门', b.mc) as "_s + n + count
               + u" from yg a left join bm b on a.bmid=b.id group by b.mc"_s;
    // Dimensions that group directly by the one yg column paired with them; that column's value is
    // returned under the dimension's name.
    static const QList<std::pair<QString, QString>> columns = {
        {u"性别"_s, u"XB"_s}, {u"名族"_s, u"MZ"_s}, {u"职务"_s, u"ZW"_s}, {u"专业"_s, u"ZUANYE"_s}};
    for (const auto &[name, column] : columns) {
        if (n == name)
            return u" select a."_s + column + u" as "_s + n + count + u" from yg a group by a."_s + column;
    }
    if (n == u"婚否"_s) { // the 已婚 tick; grouped by the shown text, so that an empty one is 未婚 too
        const QString shown = u"iif(a.CB, '已婚', '未婚')"_s;
        return u" select "_s + shown + u" as "_s + n + count + u" from yg a group by "_s + shown;
    }
    // An empty string marks an unknown dimension; setDimension and runReport both test for it.
    return {};
}

TFrmRptModal_Tu_Rs::TFrmRptModal_Tu_Rs(QWidget *parent) : TFrmRptModal(parent)
{
    setObjectName(u"FrmRptModal_Tu_Rs"_s);
    setWindowTitle(u"员工信息分析图表"_s);
    setToolButtonVisible(u"btnOperate"_s, false);
    connect(addToolButton(u"btnExport"_s, u"导出Excel"_s), &QToolButton::clicked, this, [this] { exportGrid(); });

    // the period and the ranking are shown as the window always had them; no count reads them
    fromPicker()->setDate(DateRanges::FirstOfYear(DateRanges::today()));
    toPicker()->setDate(DateRanges::today());
    QHBoxLayout *top = topPanelLayout();
    // Hides every widget of the top panel except the two date pickers and the labels, then hides
    // the 时段 label and respaces the 日期 label.
    for (int i = 0; i < top->count(); ++i) {
        QWidget *w = top->itemAt(i)->widget();
        if (w && w != fromPicker() && w != toPicker() && !qobject_cast<QLabel *>(w))
            w->hide(); // 时段
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text() == u"时段"_s)
                label->hide();
            else if (label->text() == u"日期："_s)
                label->setText(u"日    期："_s);
        }
    }
    fromPicker()->setEnabled(false);
    toPicker()->setEnabled(false);

    // Adds a caption and one radio button per text before the layout's last item, so that item
    // stays at the end. Button i gets id i and the object name prefix+i, e.g. rbKind1 for 饼状图形.
    const auto addGroup = [this, top](const QString &label, const QStringList &texts, const QString &prefix) {
        top->insertWidget(top->count() - 1, new QLabel(label, topPanel()));
        auto *group = new QButtonGroup(this);
        for (int i = 0; i < texts.size(); ++i) {
            auto *button = new QRadioButton(texts[i], topPanel());
            button->setObjectName(prefix + QString::number(i));
            group->addButton(button, i);
            top->insertWidget(top->count() - 1, button);
        }
        return group;
    };
    top->insertSpacing(top->count() - 1, 12);
    m_dimensions = addGroup(u"分析类型："_s, choices(), u"rbDimension"_s);
    top->insertSpacing(top->count() - 1, 12);
    top->insertWidget(top->count() - 1, new QLabel(u"排名数据："_s, topPanel()));
    m_top = new QSpinBox(topPanel());
    m_top->setObjectName(u"edtTop"_s);
    m_top->setValue(12);
    m_top->setEnabled(false);
    top->insertWidget(top->count() - 1, m_top);
    top->insertSpacing(top->count() - 1, 12);
    m_kinds = addGroup(u"图形类型："_s, {u"柱状图形"_s, u"饼状图形"_s, u"曲线图形"_s}, u"rbKind"_s);
    // setChecked does not emit idClicked, so this shows the defaults (部门, barseries) without
    // running a report.
    syncChoices();
    // Reruns only when the dimension really changes, so clicking the checked button again does
    // nothing.
    connect(m_dimensions, &QButtonGroup::idClicked, this, [this](int id) {
        const QString name = dimensionNameOf(choices().at(id));
        if (name != m_dimension) {
            m_dimension = name;
            runReport();
        }
    });
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        if (SeriesKinds.at(id) != m_seriesKind) {
            m_seriesKind = SeriesKinds.at(id);
            runReport();
        }
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    m_chartView = new QChartView(m_pages);
    m_chartView->setObjectName(u"DBChart1"_s);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->chart()->legend()->hide();
    m_pages->addTab(m_chartView, u"图表"_s);
    m_pages->addTab(gridArea(), u"表格"_s);
    addToBody(m_pages);
    tableModel()->setZeroTextHidden(true);
    resize(900, 600);
}

void TFrmRptModal_Tu_Rs::setSeriesKind(const QString &kind)
{
    // An unknown kind leaves m_seriesKind as it was, but the buttons are synced either way. No
    // report runs here; the next runReport draws the new kind.
    if (SeriesKinds.contains(kind))
        m_seriesKind = kind;
    syncChoices();
}

void TFrmRptModal_Tu_Rs::setDimension(const QString &choiceOrName)
{
    const QString name = dimensionNameOf(choiceOrName);
    // A name is kept only if queryOf builds a query for it. So 民族 and 名族 both set 名族, while an
    // unknown text is ignored.
    if (!queryOf(name, m_countColumn).isEmpty())
        m_dimension = name;
    syncChoices();
}

void TFrmRptModal_Tu_Rs::syncChoices()
{
    for (int i = 0; i < choices().size(); ++i) {
        // With 名族 as the dimension, this checks the 民族 button.
        if (dimensionNameOf(choices()[i]) == m_dimension)
            m_dimensions->button(i)->setChecked(true);
    }
    // m_seriesKind only ever holds a SeriesKinds entry (the default, the guarded setter or the
    // button handler), so indexOf never returns -1 here.
    m_kinds->button(int(SeriesKinds.indexOf(m_seriesKind)))->setChecked(true);
}

QChart *TFrmRptModal_Tu_Rs::chart() const
{
    return m_chartView->chart();
}

void TFrmRptModal_Tu_Rs::runReport()
{
    // a name no dimension has keeps the previous query
    const QString sql = queryOf(m_dimension, m_countColumn);
    if (!sql.isEmpty())
        m_sql = sql;
    QChart *c = chart();
    // removeAllSeries deletes the old series. Removed axes come back to the caller, so they are
    // deleted here. m_series is cleared so that marks returns nothing until buildChart makes a new
    // series.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    m_series = nullptr;
    // The column names match the aliases queryOf gives, e.g. 部门 and 员工信息分析图表.
    setColumns({{m_dimension, {}, 100}, {m_countColumn, {}, 100, u"0"_s, true}});
    setReportSql(m_sql);
    OpenDataSet();
}

void TFrmRptModal_Tu_Rs::afterOpen()
{
    grid()->setFooterCaption(u"合计"_s);
    buildChart();
}

void TFrmRptModal_Tu_Rs::buildChart()
{
    ClientDataset *rows = dataset();
    const int labelField = 0;
    const int valueField = 1;
    // A result with fewer than two columns draws nothing and leaves the chart empty.
    if (rows->fieldCount() < 2)
        return;
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < rows->recordCount(); ++r) {
        const QString label = rows->displayTextAt(r, labelField);
        labels << (label.isEmpty() ? u"(空)"_s : label); // a mark without a name says nothing
        values << rows->valueAt(r, valueField).toDouble();
    }
    QChart *c = chart();
    c->setTitle(m_dimension);
    // Each slice is labelled with its share of the total to one decimal, e.g. counts 3 and 1 give
    // 75.0% and 25.0%. A zero total labels every slice 0.0% instead of dividing by zero. A pie
    // gets no axes.
    if (m_seriesKind == u"pieseries"_s) {
        auto *pie = new QPieSeries;
        double total = 0;
        for (double v : std::as_const(values))
            total += v;
        for (int i = 0; i < labels.size(); ++i) {
            QPieSlice *slice = pie->append(labels[i], values[i]);
            const double share = total > 0 ? 100.0 * values[i] / total : 0;
            slice->setLabel(u"%1 %2%"_s.arg(labels[i]).arg(share, 0, 'f', 1));
            slice->setLabelVisible(true);
        }
        c->addSeries(pie);
        m_series = pie;
        return;
    }
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    auto *counts = new QValueAxis;
    counts->setLabelFormat(u"%d"_s);
    double most = 0;
    for (double v : std::as_const(values))
        most = std::max(most, v);
    // Tops the axis 15% above the largest count so the labels drawn above the bars fit, e.g. 20
    // gives 23 before applyNiceNumbers rounds it. The floor of 1 keeps a range for an empty or
    // all-zero result.
    counts->setRange(0, std::max(1.0, most * 1.15));
    counts->applyNiceNumbers();
    c->addAxis(categories, Qt::AlignBottom);
    c->addAxis(counts, Qt::AlignLeft);
    if (m_seriesKind == u"lineseries"_s) {
        auto *line = new QLineSeries;
        // Point i sits at x = i, so a hidden axis is needed to line it up with the category of the
        // same index.
        for (int i = 0; i < values.size(); ++i)
            line->append(i, values[i]);
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(u"@yPoint"_s);
        line->setPointLabelsClipping(false);
        c->addSeries(line);
        auto *positions = new QValueAxis;
        // From -0.5 to n-0.5 so each point lands mid-category, e.g. 4 rows give -0.5..3.5; with no
        // rows the range is -0.5..0.5.
        positions->setRange(-0.5, std::max(0.5, values.size() - 0.5));
        positions->setVisible(false);
        c->addAxis(positions, Qt::AlignTop);
        line->attachAxis(positions);
        line->attachAxis(counts);
        m_series = line;
        return;
    }
    auto *bars = new QBarSeries;
    // One set named after the count column, holding one bar per row with its value written above
    // it.
    auto *set = new QBarSet(m_countColumn);
    set->setLabelColor(Qt::black); // the theme's white is lost outside the bar
    for (double v : std::as_const(values))
        set->append(v);
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(u"@value"_s);
    c->addSeries(bars);
    bars->attachAxis(categories);
    bars->attachAxis(counts);
    m_series = bars;
}

QStringList TFrmRptModal_Tu_Rs::marks() const
{
    QStringList texts;
    // Reads back the labels of whichever kind m_series holds, and only while they are shown: slice
    // labels for a pie, numbers for bars and line points. A null m_series gives an empty list.
    if (auto *pie = qobject_cast<QPieSeries *>(m_series)) {
        for (QPieSlice *slice : pie->slices()) {
            if (slice->isLabelVisible())
                texts << slice->label();
        }
    } else if (auto *bars = qobject_cast<QBarSeries *>(m_series)) {
        // Only the first set is read; buildChart makes exactly one.
        if (bars->isLabelsVisible() && !bars->barSets().isEmpty()) {
            for (int i = 0; i < bars->barSets().first()->count(); ++i)
                texts << QString::number(bars->barSets().first()->at(i));
        }
    } else if (auto *line = qobject_cast<QLineSeries *>(m_series)) {
        if (line->pointLabelsVisible()) {
            for (const QPointF &p : line->points())
                texts << QString::number(p.y());
        }
    }
    return texts;
}

GridPrintout::Frame TFrmRptModal_Tu_Rs::printFrame() const
{
    // the table as the grid printer has it: the caption in 12 pt, page numbers at the foot
    GridPrintout::Frame frame;
    // One footer text per column, read only while the dataset is open; a closed dataset gives no
    // totals.
    for (int c = 0; c < dataset()->fieldCount() && dataset()->isActive(); ++c)
        frame.totals << grid()->footerText(c);
    return frame;
}
