#pragma once
// The edit dialog of the HR record kinds and the print templates: a top row naming whose record it is (员工编号
// with the employee picker, 员工姓名 and 部门 read-only), then the kind's fields as its layout lists them. Each
// dialog is a layout (HrRecordDialogs, the wage entries' of payroll); a kind with rules of its own derives from
// this one.
#include "tfrmcomedit.h"
#include "tfrmeemployee.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DbLineEdit;

class TfrmYgRecordEdit : public TfrmComEdit {
    Q_OBJECT
public:
    enum class Kind {
        Line,
        Memo,
        Date,
        Number,
        Codes, // editable drop-down named after the code list it is filled from
        Fixed, // drop-down of the given items; typed text is taken too
        Check,
        File,   // read-only path with a button opening a file dialog
        Button, // read-only text with a button the dialog answers (buttonClicked)
        Lookup, // drop-down of the data module's dataset named by list: stores its ID, shows its F_Name
        Shown,  // read-only, on grey: a value the record computes
    };
    struct Editor {
        QString label;
        QString field;
        Kind kind = Kind::Line;
        QString list = {};      // Codes: the combo's name; File: the dialog's filter; Lookup: the dataset
        QStringList items = {}; // Fixed
    };
    struct Layout {
        QString objectName;
        bool employeeRow = true;
        // The code field may be F_empID itself: the row then shows the employee's key.
        QString codeField = QStringLiteral("F_code");
        QString nameField = QStringLiteral("F_name");
        QString deptField = QStringLiteral("F_dept"); // empty: no department box
        QString codeLabel = QStringLiteral("员工编号");
        QString nameLabel = QStringLiteral("员工姓名");
        QString deptLabel = QStringLiteral("部    门");
        QList<Editor> editors;
        // After the framework's defaults of a new record (ID, RQ).
        std::function<void(ClientDataset &)> defaults = {};
        // File editors open their dialog in the program's folder.
        bool filesInProgramFolder = false;
    };

    TfrmYgRecordEdit(const Layout &layout, ClientDataset *dataset, QWidget *parent = nullptr);
    ~TfrmYgRecordEdit() override;

    const Layout &layout() const { return m_layout; }
    // The employee's ID, number, name and department into the record, which is put in edit.
    void takeEmployee(const TfrmEemployee::Choice &employee);
    // The text into the field as the clerk's typing would go; false, the refusal shown, when the field cannot
    // take it.
    bool writeField(const QString &field, const QString &text);

protected:
    void dsOnNewRecord(ClientDataset &dataset) override;
    // The button of a Button editor; File editors have theirs.
    virtual void buttonClicked(const Editor &editor);

private:
    void setupUi(ClientDataset *dataset);
    QWidget *makeEditor(const Editor &editor, ClientDataset *dataset, QWidget *page);
    void pickEmployee();
    void chooseFile(const Editor &editor);

    Layout m_layout;
};
