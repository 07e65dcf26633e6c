/*
 * Shows a blob field's bytes as a picture and lets callers replace or clear them through a
 * FieldLink. load decodes the field's bytes into m_picture and clears the label when nothing
 * decodes. setPictureData and clearPicture write, then reload, so the label shows what the field
 * now holds.
 */
#include "dbimage.h"

#include "fieldlink.h"

#include <QFile>
#include <QImage>

DbImage::DbImage(QWidget *parent)
    : QLabel(parent)
    , m_link(new FieldLink(this))
{
    setScaledContents(true);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(32, 32);
    connect(m_link, &FieldLink::recordChanged, this, &DbImage::load);
    load();
}

DbImage::DbImage(ClientDataset *dataset, const QString &fieldName, QWidget *parent)
    : DbImage(parent)
{
    bind(dataset, fieldName);
}

void DbImage::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbImage::load()
{
    m_picture = QPixmap();
    const QVariant value = m_link->value();
    if (!value.isNull())
        m_picture.loadFromData(value.toByteArray());
    if (m_picture.isNull())
        clear();
    else
        setPixmap(m_picture);
}

bool DbImage::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return setPictureData(file.readAll());
}

bool DbImage::setPictureData(const QByteArray &bytes)
{
    // Decoding with QImage first keeps bytes that are no picture out of the field.
    if (m_link->isReadOnly() || QImage::fromData(bytes).isNull())
        return false;
    if (!m_link->write(QVariant(bytes)))
        return false;
    load();
    return true;
}

bool DbImage::clearPicture()
{
    if (m_link->isReadOnly() || !m_link->write(QVariant()))
        return false;
    load();
    return true;
}
