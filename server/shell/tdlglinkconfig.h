#pragma once
// The database link dialog "配置数据库": server, user, password and database, a connection test, and a
// database list read from the server. "确定(&O)" closes only once the entered link opens.
#include <QDialog>
#include <QString>

class MessageBoxes;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TdlgLinkConfig : public QDialog {
    Q_OBJECT
public:
    static const QString OkText;       // "数据库连接成功！"
    static const QString FailText;     // "数据库连接错误！"
    static const QString MessageTitle; // "提示"

    TdlgLinkConfig(const QString &iniPath, const QString &defaultDatabase, MessageBoxes *boxes,
                   QWidget *parent = nullptr);

    // The link as entered: "Provider=SQLOLEDB.1;Data Source=…;User ID=…;Password=…;Initial Catalog=…".
    QString connectionString() const;

public Q_SLOTS:
    // Fills the database list from the server (in place of the entered database, the server's own "postgres").
    void listDatabases();
    // "测试连接...": opens the entered link and says whether it opened.
    void testLink();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString linkTo(const QString &database) const;

    QString m_iniPath;
    QString m_defaultDatabase;
    MessageBoxes *m_boxes;
    QLineEdit *edServer;
    QLineEdit *edUID;
    QLineEdit *edPWD;
    QComboBox *edDBName;
    QCheckBox *chbTrust;
    QLabel *lblTest;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    bool m_shown = false;
};
