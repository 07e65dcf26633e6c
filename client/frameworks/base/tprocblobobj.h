#pragma once
// The employees' photos in "yg_pict": at most one picture per employee, stored with its extension so that it can
// be decoded again (.jpg, .jpeg, .bmp, and .png).
#include <QString>

class ClientDataset;
class QLabel;

class TProcBlobObj {
public:
    // work: the shared Tmp for queries and deletes; pictures: a dataset on pYg_Pict for new rows.
    TProcBlobObj(ClientDataset &work, ClientDataset &pictures);

    static bool isPictureFile(const QString &fileName);

    void DeletePictures(const QString &employeeId);
    // The new picture is stored before the old one goes: a refused save leaves the old picture in place.
    // Says "保存图片失败！" and answers false when the server refuses the row; file errors are thrown.
    bool SavePicture(const QString &employeeId, const QString &fileName);
    // Clears the image, then shows the employee's picture when there is one; throws when the bytes do not decode.
    void ShowPicture(const QString &employeeId, QLabel &image);
    QString NextPictureID();

    const QString FTable = QStringLiteral("yg_pict");

private:
    ClientDataset &FWorkDataSet;
    ClientDataset &FPictDataSet;
};
