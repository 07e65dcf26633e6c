#pragma once
// "选择收支类别": the income and expense categories in a list, in selection mode the category picker of the cash
// bills. The caption chooses the kind: "… - 支出类" lists expense categories, the plain caption all, any other
// caption income categories. New and changed categories go through the category editor, defaulting to the list's
// kind; a category that bill lines use is not deleted, since those lines would lose it.
#include "tfrmcomjbzl.h"

#include <QString>

class TfrmSrzclb : public TfrmComJbzl {
    Q_OBJECT
public:
    struct Choice {
        qint64 id = 0;
        QString code;
        QString name;
    };

    explicit TfrmSrzclb(const QString &caption, QWidget *parent = nullptr);

    // The picker: true with the chosen category. The list opens on the first code that begins with typed.
    static bool PickCategory(const QString &caption, const QString &typed, Choice &chosen, QWidget *parent = nullptr);

    // " SRL = False ", " SRL = True " or empty (all) for the caption.
    static QString kindFilter(const QString &caption);
    static QString listSql(const QString &caption);
    // The kind new categories take: income unless the list shows expense categories or all of them.
    bool incomeByDefault() const;
    // Moves to the first category whose code begins with text (case ignored); false when none does.
    bool locateCode(const QString &text);
    static QString usedText() { return QStringLiteral("该收支类别已被单据使用，不能删除！"); }

protected:
    void FormShow() override;
    void LoadEditForm(const QString &mode) override;
    void aDelExecute() override;
    void GetSearchModalValue() override;

private:
    ClientDataset *m_rows;
    QString m_typed;
    Choice m_chosen;
};
