#pragma once
// A picture bound to a blob field (an employee's photo), stretched to the frame. loadFromFile and clearPicture
// change the field for the record being edited; a file that no picture can be read from is refused and leaves
// the field alone, the caller tells the clerk.
#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <QString>

class ClientDataset;
class FieldLink;

class DbImage : public QLabel {
    Q_OBJECT
public:
    explicit DbImage(QWidget *parent = nullptr);
    DbImage(ClientDataset *dataset, const QString &fieldName, QWidget *parent = nullptr);

    FieldLink *link() const { return m_link; }
    void bind(ClientDataset *dataset, const QString &fieldName);
    // The picture shown; null when the field holds none or bytes no picture reads from.
    const QPixmap &picture() const { return m_picture; }
    // False for a file that cannot be read or decoded, or a read-only field.
    bool loadFromFile(const QString &path);
    // Puts the bytes of a picture into the field; false when they are no picture or the field is read-only.
    bool setPictureData(const QByteArray &bytes);
    bool clearPicture();

private:
    void load();

    FieldLink *m_link;
    QPixmap m_picture;
};
