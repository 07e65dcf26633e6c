#pragma once
// 员工信息分析图表: head counts of the employees by department, sex, nationality, duty, speciality or marital
// state, drawn as bars, a pie or a line (one series at a time) and listed on a table page with its total.
#include "tfrmrptmodal.h"

#include <QString>
#include <QStringList>

class QAbstractSeries;
class QButtonGroup;
class QChart;
class QChartView;
class QSpinBox;
class QTabWidget;

class TFrmRptModal_Tu_Rs : public TFrmRptModal {
    Q_OBJECT
public:
    explicit TFrmRptModal_Tu_Rs(QWidget *parent = nullptr);

    // 部门, 性别, 民族 (named 名族), 职务, 专业, 婚否 as offered.
    static const QStringList &choices();
    // The dimension's name: the first column's name and the chart's title.
    static QString dimensionNameOf(const QString &choice);
    // The count query of a dimension; empty for a name no choice has.
    static QString queryOf(const QString &dimensionName, const QString &countColumn);

    // "barseries", "pieseries" or "lineseries".
    const QString &seriesKind() const { return m_seriesKind; }
    void setSeriesKind(const QString &kind);
    const QString &dimensionName() const { return m_dimension; }
    // By its choice or its name; unknown names are ignored.
    void setDimension(const QString &choiceOrName);
    const QString &countColumn() const { return m_countColumn; }
    void setCountColumn(const QString &name) { m_countColumn = name; }

    // 统计, as the main window presses it after setting the window up.
    void Statistics() { runReport(); }

    QChart *chart() const;
    // The chart's one series; null before the first run.
    QAbstractSeries *series() const { return m_series; }
    // The marks drawn on the series, as the chart shows them.
    QStringList marks() const;

protected:
    void runReport() override;
    void afterOpen() override;
    GridPrintout::Frame printFrame() const override;

private:
    void buildChart();
    void syncChoices();

    QString m_seriesKind = QStringLiteral("barseries");
    QString m_dimension = QStringLiteral("部门");
    QString m_countColumn = QStringLiteral("员工信息分析图表");
    QString m_sql;
    QAbstractSeries *m_series = nullptr;
    QTabWidget *m_pages = nullptr;
    QChartView *m_chartView = nullptr;
    QButtonGroup *m_dimensions = nullptr;
    QButtonGroup *m_kinds = nullptr;
    QSpinBox *m_top = nullptr;
};
