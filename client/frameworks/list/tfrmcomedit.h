#pragma once
// The edit dialog every module's record dialog is built on: one record of the list's dataset on pages of
// data-aware editors, with 前一/后一, 新增 (save and start the next record), 确定 and 取消. It proposes the key,
// number and date of new records, checks the required fields and a duplicate rule before saving, and sends the
// record to the server at once. A module derives from it, adds its editors, names its table and required
// fields, and overrides the virtual operations it needs.
#include "batchprotocol.h"
#include "clientdataset.h"
#include "datasethooks.h"
#include "tfrmlumobase.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class DbLineEdit;
class QFormLayout;
class QGridLayout;
class QPushButton;
class QTabWidget;

class TfrmComEdit : public TFrmLumoBase {
    Q_OBJECT
public:
    // What a module changes elsewhere along with the record, and what the clerk reads when the server refuses it
    // (empty: the server's message).
    struct SaveStep {
        BatchStep step;
        QString refusal;
    };

    explicit TfrmComEdit(QWidget *parent = nullptr);
    ~TfrmComEdit() override;

    // A labelled editor on a page (the first page when none is given).
    void addEditor(const QString &label, QWidget *editor, QWidget *page = nullptr);
    // The key editor (RzDBEdit_ID) bound to the module's code field, under the module's label.
    void setCodeEditor(ClientDataset *dataset, const QString &field, const QString &label);
    // A labelled line editor of one field on the first page.
    DbLineEdit *addLineEditor(const QString &label, ClientDataset *dataset, const QString &field,
                              const QString &objectName);
    // The first page laid out as a grid of the module's own instead of the form: the key editor leaves its row
    // for the module to place, and addEditor no longer serves that page. The same grid on later calls.
    QGridLayout *gridOfFirstPage();
    // 确定 (startNext false) and 新增 (true): true when the record reached the server.
    bool Save(bool startNext);
    // 前一 (-1) and 后一 (1), after the question about unsent changes.
    void MoveRecord(int direction);

    // ---- state ----
    QString FMode = QStringLiteral("A");
    QString FCaption;
    QString FTableName;
    QString FRequiredFields;
    // label + "|" + a query that finds a record with the same value
    QString FDuplicateCheck;
    ClientDataset *FDataSet = nullptr;
    bool FWasOpen = false;
    QVariantList FOldValues;
    bool FSaved = false;
    QVariant FSavedID;
    QVariant FSavedBH;
    QVariant FSavedMC;

    // The field's value before the current edit began.
    virtual QVariant OldValue(const QString &fieldName) const;
    // The required field names, upper-cased.
    QStringList requiredFields() const;
    // Whether a field's value counts as not entered: empty text, a number equal to 0, no date.
    static bool isMissing(const Field &field);

public Q_SLOTS:
    void reject() override;
    void done(int result) override;

protected:
    // ---- components ----
    QWidget *RzPanelClient;
    QTabWidget *RzPageClient;
    QWidget *TabSheet_JBXX;
    QFormLayout *FormLayout_JBXX;
    DbLineEdit *RzDBEdit_ID;
    QWidget *RzPanelLeft;
    QPushButton *btnPrior_New;
    QPushButton *btnNext_New;
    QPushButton *btnInsert_New;
    QPushButton *btnOk_New;
    QPushButton *btnCancel_New;

    // ---- virtual operations ----
    virtual void FormShow();
    virtual void btnInsert_NewClick();
    virtual void btnOk_NewClick();
    virtual void btnCancel_NewClick();
    virtual void FormClose();
    virtual void dsOnNewRecord(ClientDataset &dataset);
    virtual void dsAfterInsert(ClientDataset &dataset);
    virtual void dsBeforeEdit(ClientDataset &dataset);
    virtual void dsBeforePost(ClientDataset &dataset);
    virtual void dsAfterPost(ClientDataset &dataset);
    virtual void dsBeforeScroll(ClientDataset &dataset);
    virtual void dsAfterScroll(ClientDataset &dataset);
    virtual void dsAfterApplyUpdates(ClientDataset &dataset);
    virtual void sDataChange(ClientDataset &dataset, Field *field);
    virtual void dsOnCalcFields(DatasetRecord &record);
    virtual void MyAfterApplyUpdates();
    // Sets FDuplicateCheck for the record about to be saved; the framework's sets nothing.
    virtual void SetDuplicateValue();
    // Steps sent with the record's changes in one batch whenever it is saved (确定, 新增, the Yes of 前一/后一):
    // both are stored or neither. None by default.
    virtual QList<SaveStep> stepsWithSave();

    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void hookDataset();
    void rememberOldValues();
    // Writes what the editors of the dataset still hold; false (focus on it) when one was refused.
    bool commitEditors();
    // Sends the posted record with stepsWithSave(); true when nothing was refused.
    bool sendRecord();
    void updateMoveButtons();
    bool editing() const;
    void showPageOf(QWidget *editor);

    DatasetHooks m_hooks;
    bool m_shown = false;
    bool m_closed = false;
};
