/*
 * Stores, shows and removes employee photos through two datasets. The work dataset runs the
 * deletes, the ID query and the read for display, and is closed before and after each. The picture
 * dataset appends the new row. The format is known only from the extension, and each employee ID
 * is checked to be a whole number before it enters a statement.
 */
#include "tprocblobobj.h"

#include "clientbatch.h"
#include "clientdataset.h"
#include "dataseterror.h"
#include "reconcileerror.h"
#include "uiservice.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// Employee IDs go into the statements as numbers; anything else names no employee.
QString employeeNumber(const QString &id)
{
    // Surrounding spaces are allowed: " 42 " becomes "42"; "A12" or a blank ID throws.
    bool ok = false;
    const qlonglong number = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw DatasetError(u"员工编号无效：%1"_s.arg(id));
    return QString::number(number);
}

const char *formatOf(const QString &extension)
{
    // Case is ignored, so ".JPG" matches; the leading dot must be there.
    const QString ext = extension.toLower();
    if (ext == u".jpg"_s || ext == u".jpeg"_s)
        return "JPG";
    if (ext == u".bmp"_s)
        return "BMP";
    if (ext == u".png"_s)
        return "PNG";
    return nullptr;
}

} // namespace

TProcBlobObj::TProcBlobObj(ClientDataset &work, ClientDataset &pictures)
    : FWorkDataSet(work)
    , FPictDataSet(pictures)
{
}

bool TProcBlobObj::isPictureFile(const QString &fileName)
{
    // suffix() has no dot and takes only what follows the last one: "a.b.PNG" gives ".PNG", which
    // is accepted.
    return formatOf(u"."_s + QFileInfo(fileName).suffix()) != nullptr;
}

bool TProcBlobObj::loadPicture(const QString &fileName, QPixmap &picture)
{
    const char *format = formatOf(u"."_s + QFileInfo(fileName).suffix());
    return format && picture.load(fileName, format);
}

void TProcBlobObj::DeletePictures(const QString &employeeId)
{
    // A blank ID deletes nothing rather than throwing.
    if (employeeId.trimmed().isEmpty())
        return;
    FWorkDataSet.close();
    FWorkDataSet.setCommandText(u"delete from "_s + FTable + u" where  ygid="_s + employeeNumber(employeeId));
    FWorkDataSet.execute();
}

QString TProcBlobObj::NextPictureID()
{
    FWorkDataSet.close();
    // With the table empty max(ID) is null and the first picture gets 1; otherwise it is one past
    // the largest, e.g. 7 when the highest is 6.
    FWorkDataSet.setCommandText(u"select iif(isnull(max(ID)), 1, max(ID)+1) as picid from "_s + FTable);
    FWorkDataSet.open();
    const QString id = FWorkDataSet.isEmpty() ? u"1"_s : FWorkDataSet.valueAt(0, 0).toString();
    FWorkDataSet.close();
    return id;
}

bool TProcBlobObj::SavePicture(const QString &employeeId, const QString &fileName)
{
    const QString employee = employeeNumber(employeeId);
    const QString extension = u"."_s + QFileInfo(fileName).suffix().toLower();
    if (!formatOf(extension))
        throw DatasetError(u"不支持的图片格式：%1"_s.arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DatasetError(u"无法读取文件：%1"_s.arg(fileName));
    const QByteArray bytes = file.readAll();

    const QString id = NextPictureID();
    FPictDataSet.close();
    // id = -1 matches no row, so the dataset opens empty with the table's fields, ready for the
    // append.
    FPictDataSet.setCommandText(u"select * from "_s + FTable + u" where id = -1"_s);
    FPictDataSet.open();
    FPictDataSet.append();
    FPictDataSet.setValue(u"ID"_s, id.toInt());
    FPictDataSet.setValue(u"pict"_s, bytes);
    FPictDataSet.setValue(u"Ext"_s, extension);
    FPictDataSet.setValue(u"YGID"_s, employee.toInt());
    FPictDataSet.post();
    if (!FPictDataSet.connection())
        throw DatasetError(u"%1: no connection to the server"_s.arg(FPictDataSet.providerName()));
    // The delete spares the row just appended by its ID; on failure cancelUpdates drops that
    // appended row from the dataset.
    const std::optional<StepFailure> failure =
        ClientBatch(*FPictDataSet.connection())
            .changes(FPictDataSet)
            .statement(u"delete from "_s + FTable + u" where  ygid="_s + employee + u" and ID <> "_s + id)
            .quiet()
            .send();
    if (failure) {
        FPictDataSet.cancelUpdates();
        FPictDataSet.close();
        UiService::current().error(u"保存图片失败！"_s);
        return false;
    }
    FPictDataSet.close();
    return true;
}

QString TProcBlobObj::ShowPicture(const QString &employeeId, QLabel &image)
{
    if (employeeId.trimmed().isEmpty())
        return QString();
    image.clear();
    QString shown;
    FWorkDataSet.close();
    FWorkDataSet.setCommandText(u"select * from "_s + FTable + u" where ygid ="_s + employeeNumber(employeeId));
    FWorkDataSet.open();
    // Only the first row is shown; a stored extension that is not one of the kept kinds shows
    // nothing and returns empty.
    if (!FWorkDataSet.isEmpty()) {
        FWorkDataSet.first();
        const QByteArray bytes = FWorkDataSet.fieldByName(u"pict"_s).asBytes();
        const QString extension = FWorkDataSet.fieldByName(u"Ext"_s).asString().toLower();
        const char *format = formatOf(extension);
        if (format) {
            QPixmap picture;
            if (!picture.loadFromData(bytes, format)) {
                // Closed before throwing so that the work dataset ends closed in every outcome.
                FWorkDataSet.close();
                throw DatasetError(u"图片无法显示：数据不是有效的%1图片"_s.arg(QLatin1String(format)));
            }
            image.setScaledContents(true);
            image.setPixmap(picture);
            image.raise();
            image.show();
            shown = extension;
        }
    }
    FWorkDataSet.close();
    return shown;
}
