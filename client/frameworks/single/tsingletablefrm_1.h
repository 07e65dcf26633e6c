#pragma once
// The single-table window with an editor group (GroupBTop) above the grid, enabled only while a record is being
// added or edited, and 保存/取消 on the toolbar. ShowFrm_Rs_SingleForm_1 configures it for one table.
#include "tsingletablefrm.h"

#include <functional>

class DbLineEdit;
class QFormLayout;
class QGroupBox;
class QLabel;

class TSingleTableFrm_1 : public TSingleTableFrm {
    Q_OBJECT
public:
    explicit TSingleTableFrm_1(QWidget *parent = nullptr);

    // dsMast, caption, date field, a note kept for the caller, custom query, table.
    void ShowFrm_Rs_SingleForm_1(ClientDataset *dataset, const QString &caption, const QString &dateField,
                                 const QString &note, const QString &customSql, const QString &table);
    // A labelled editor of a field of dsMast in GroupBTop, after the key editor; bound when dsMast is set.
    template<typename Editor>
    void addEditor(const QString &label, Editor *editor, const QString &fieldName)
    {
        addRow(label, editor, [editor, fieldName](ClientDataset *dataset) { editor->bind(dataset, fieldName); });
    }
    QGroupBox *editorGroup() const { return m_group; }
    DbLineEdit *keyEditor() const { return m_key; }
    // The key editor (编号：) and the date filter shown or not.
    void setKeyEditorVisible(bool visible);
    void setDateFilterVisible(bool visible);

    QString FNote;

protected:
    void editingChanged(bool editing) override;
    void afterInsert() override;
    // The editor that takes the focus after 新增 and 编辑: the key editor when shown.
    virtual QWidget *firstEditor() const;

private:
    void addRow(const QString &label, QWidget *editor, std::function<void(ClientDataset *)> bind);

    QList<std::function<void(ClientDataset *)>> m_binders;
    QGroupBox *m_group = nullptr;
    QFormLayout *m_form = nullptr;
    QLabel *m_keyLabel = nullptr;
    DbLineEdit *m_key = nullptr;
};
