#pragma once
// "版本升级": asks whether to take the server's newer program and shows the download's progress.
#include <QDialog>

class ClientDataset;
class QProgressBar;

class TfrmDownLoad : public QDialog {
    Q_OBJECT
public:
    // Downloads through the dataset on pAccountTemp, to the file.
    TfrmDownLoad(ClientDataset &accountTemp, const QString &target, QWidget *parent = nullptr);

    bool accepted() const { return m_accepted; }
    QProgressBar *progressBar() const { return m_progress; }

    // Reads the program from VersionInfor and writes it in pieces; false (and says why) when it cannot.
    bool download();

private:
    ClientDataset &m_accountTemp;
    QString m_target;
    QProgressBar *m_progress = nullptr;
    bool m_accepted = false;
};
