#pragma once
// The account-set dialog: connects to the server, lists the account sets and keeps the clerk's choice; choosing
// also looks for a newer client program on the server.
#include <QDialog>

class QPushButton;
class QTableWidget;
class TData;

class TfrmZTLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZTLogin(TData &data, QWidget *parent = nullptr);

    // False when the server could not be reached: the program ends.
    bool isUsable() const { return m_usable; }
    // The clerk agreed to an update: the program ends once start-up is over.
    bool updateAccepted() const { return m_updateAccepted; }
    QTableWidget *grid() const { return m_grid; }

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadAccounts();

    TData &m_data;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_usable = false;
    bool m_updateAccepted = false;
};
