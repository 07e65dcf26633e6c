#pragma once
// The cash bills "费用开支" and "其它收入": the bill window set by a CashBillKind. The header takes the payment
// method (which brings its default account), the account, the handler (an employee picked, or typed by number),
// and the supplier or customer; each line takes a category of the bill's kind by code, through the category
// picker when the code is unknown or of the other kind, and an amount.
#include "cashbillkind.h"
#include "clientdataset.h"
#include "datasethooks.h"
#include "tfrmcomdj.h"
#include "tfrmsrzclb.h"

class DbLineEdit;
class DbLookupComboBox;
class QToolButton;

class TfrmCashBill : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmCashBill(const CashBillKind &kind, QWidget *parent = nullptr);
    ~TfrmCashBill() override;

    const CashBillKind &kind() const { return m_kind; }
    // Shows one stored bill only, read with its names: view mode, no moving to other bills.
    void showStoredBill(qint64 id);

    // 经办人's button: the employee picker; the picked name goes to JSR.
    void pickHandler();
    // 供应商 / 客户's button: the list of suppliers or customers; the pick goes to GYSID/KHID and its name.
    void pickParty();
    // 编号's button in the current line: the category picker of the bill's kind, opened on typed.
    void pickCategory(const QString &typed);
    // The category of the bill's kind with this code; false when there is none.
    bool findCategory(const QString &code, TfrmSrzclb::Choice &found) const;

protected:
    void sMxDataChange_Extend(Field *field) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void defineFields();
    void openLookupLists();
    void methodChosen();
    void headerChanged(Field *field);
    // Writes a category into the current line; an empty choice clears code, ID and name.
    void writeCategory(const TfrmSrzclb::Choice &category);
    void editHeader();

    const CashBillKind &m_kind;
    ClientDataset m_headerRows;
    ClientDataset m_lineRows;
    DatasetHooks m_headerHooks;
    DbLookupComboBox *m_method = nullptr;
    DbLookupComboBox *m_account = nullptr;
    DbLineEdit *m_handler = nullptr;
    DbLineEdit *m_party = nullptr;
    QToolButton *m_handlerButton = nullptr;
    QToolButton *m_partyButton = nullptr;
    bool m_writing = false;
    bool m_delegateSet = false;
};
