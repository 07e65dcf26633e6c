#pragma once
// The formulas of a salary-item catalogue checked together: each parsed, references to items not in use
// warned of, cycles (a self-reference too) refused, and the items ordered so that each reads only results computed
// before it. Items of one level read only earlier levels, so a level is one UPDATE over the whole table.
#include "formulaevaluator.h"
#include "formulanode.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class FormulaCatalogue {
public:
    struct Item {
        QString code;    // F01 … F45
        QString name;    // blank: not in use
        QString formula; // blank: entered by hand
    };

    explicit FormulaCatalogue(QVector<Item> items);

    int count() const { return int(m_items.size()); }
    const Item &item(int index) const { return m_items.at(index); }
    bool inUse(int index) const;
    // An item in use with a formula that is not blank.
    bool computed(int index) const;
    bool hasFormula() const;
    // Empty when the item's formula is sound (or it has none).
    QString error(int index) const { return m_errors.at(index); }
    // "项目F10未启用" for each item the formula reads that is not in use; empty otherwise.
    QString warning(int index) const { return m_warnings.at(index); }
    // The first item in catalogue order whose formula is refused; -1 when none is.
    int firstError() const;
    // Computed items by level, each level in catalogue order; empty while any formula is refused.
    const QVector<QVector<int>> &levels() const { return m_levels; }
    // The formula in item names: "= 基本工资+岗位工资".
    QString described(int index) const;

    // One " update Gz_Month set … where zbid=…" per level; nothing while any formula is refused.
    QStringList statements(const QString &tableId) const;
    // The UPDATE of one item alone, to find which item of a level the database refused.
    QString itemStatement(int index, const QString &tableId) const;
    // Every level applied to one row in memory; the error of the first item that fails, with its index.
    struct RowResult {
        FormulaEvaluator::Row row;
        int failedItem = -1;
        QString error;
    };
    RowResult evaluate(FormulaEvaluator::Row row) const;

private:
    void parseAll();
    void findCycles();
    void order();
    int indexOf(const QString &code) const;
    QStringList referencedComputed(int index) const;

    QVector<Item> m_items;
    QVector<FormulaTree> m_trees;
    QVector<QStringList> m_references; // columns read, in order of appearance, without repeats
    QStringList m_errors;
    QStringList m_warnings;
    QVector<QVector<int>> m_levels;
};
