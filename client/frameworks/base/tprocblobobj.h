#pragma once
// The employees' photos in "yg_pict": at most one picture per employee, stored with its extension so that it can
// be decoded again (.jpg, .jpeg, .bmp, and .png).
#include <QString>

class ClientDataset;
class QLabel;
class QPixmap;

class TProcBlobObj {
public:
    // work: the shared Tmp for queries and deletes; pictures: a dataset on pYg_Pict for new rows.
    TProcBlobObj(ClientDataset &work, ClientDataset &pictures);

    static bool isPictureFile(const QString &fileName);
    // Decodes the file as its extension says, as it would be shown once stored; false for a file that cannot be
    // read, of a kind not kept, or whose bytes are no such picture.
    static bool loadPicture(const QString &fileName, QPixmap &picture);

    void DeletePictures(const QString &employeeId);
    // The new picture and the removal of the old one go in one batch: a refused save leaves the old picture in
    // place. Says "保存图片失败！" and answers false when the server refuses; file errors are thrown.
    bool SavePicture(const QString &employeeId, const QString &fileName);
    // Clears the image, then shows the employee's picture when there is one; throws when the bytes do not decode.
    // The stored extension (".jpg"), empty when nothing is shown.
    QString ShowPicture(const QString &employeeId, QLabel &image);
    QString NextPictureID();

    const QString FTable = QStringLiteral("yg_pict");

private:
    ClientDataset &FWorkDataSet;
    ClientDataset &FPictDataSet;
};
