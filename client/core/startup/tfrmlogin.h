#pragma once
// "用户登录": binds the server module to the chosen account set, then checks the clerk's user code and password
// against AppUser and fills the session. The first start of an installation also loads the demonstration data.
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QUrl;
class TData;
class TGlobal;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    static const QString InvalidUserText;
    static const QString InvalidPasswordText;
    static const QString DemoLoadFailedText;

    TfrmLogin(TData &data, TGlobal &session, QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // False when the account set could not be bound: the program ends.
    bool isUsable() const { return m_usable; }
    // How the product's web page opens on the first start; the desktop's opener unless replaced (tests).
    static void setUrlOpener(const UrlOpener &opener);

    QComboBox *userCode() const { return m_code; }
    QLineEdit *password() const { return m_password; }

public Q_SLOTS:
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The first start's web page and demonstration data; false when the data could not be read, which ends
    // the show step there.
    bool firstStart();
    void loadUsers();

    TData &m_data;
    TGlobal &m_session;
    QComboBox *m_code = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_usable = false;
    bool m_shown = false;
};
