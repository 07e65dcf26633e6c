#pragma once
// The client's self-update: the server's system database may hold a newer client program (VersionInfor). When
// the clerk agrees, the program is written to a fixed download place, and a small script in the program folder
// waits until this program has ended, copies the new one over it, starts it and removes itself.
#include <QString>

class ClientDataset;
class QWidget;

class ClientUpdate {
public:
    static constexpr int PieceSize = 61440;

    // The dataset on pAccountTemp; the update question goes through the update dialog.
    explicit ClientUpdate(ClientDataset &accountTemp);

    // Whether the server offers a version that sorts after ours as text (V6.8 does, V10.0 does not).
    bool newerVersionOffered();
    // Asks, downloads and prepares the replacement; true when the clerk chose 升级 and the program must end.
    bool run(QWidget *parent = nullptr);

    // Where the new program is written, and the script that puts it in place.
    static QString downloadPath();
    static QString scriptPath();
    // The script's text: waits for process pid to end, copies the download over the program, starts it, removes
    // itself.
    static QString scriptText(qint64 pid, const QString &download, const QString &program);
    // Writes the script and starts it detached at low priority; false when that fails.
    static bool startReplacement(const QString &program);

private:
    ClientDataset &m_accountTemp;
};
