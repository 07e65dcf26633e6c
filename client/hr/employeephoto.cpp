/*
 * Provides the photo panel for the employee dataset: a framed label shows the current row's stored
 * picture, with buttons to upload, enlarge and clear it. All storage goes through a TProcBlobObj
 * built on Data's Tmp and Yg_Pict datasets. A row still being inserted has no ID, so an upload for
 * it only keeps the file in m_pending until storePendingFor() receives the posted ID. For an
 * existing row, the file is saved at once. m_extension follows the picture on show, so enlarge()
 * can write a temporary copy with a matching suffix for the viewer.
 */
#include "employeephoto.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "tdata.h"
#include "tprocblobobj.h"
#include "uiservice.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// This static is shared by every panel, so setOpener() changes the viewer for all of them.
EmployeePhoto::Opener &opener()
{
    static EmployeePhoto::Opener open;
    return open;
}

void openWithViewer(const QString &fileName)
{
    if (opener())
        opener()(fileName);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

} // namespace

EmployeePhoto::EmployeePhoto(ClientDataset &employees, QWidget *parent)
    : QObject(parent)
    , m_employees(employees)
    , m_store(std::make_unique<TProcBlobObj>(Data().tmp(), Data().datasetByName(u"Yg_Pict"_s)))
    , m_panel(new QWidget(parent))
{
    m_panel->setObjectName(u"Panel_Photo"_s);
    m_frame = new QLabel(m_panel);
    m_frame->setObjectName(u"Image_Photo"_s);
    m_frame->setFrameShape(QFrame::Box);
    // The frame has a fixed 132x164 size with scaled contents, so every picture is stretched to
    // fit it.
    m_frame->setFixedSize(132, 164);
    m_frame->setScaledContents(true);
    // The filter turns a double-click on the frame into enlarge().
    m_frame->installEventFilter(this);
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, m_panel);
        b->setObjectName(name);
        // With autoDefault off, pressing Enter in the surrounding dialog does not click these
        // buttons.
        b->setAutoDefault(false);
        b->setFixedWidth(42);
        return b;
    };
    m_upload = button(u"btnLoadPhoto"_s, u"上传"_s);
    m_zoom = button(u"btnZoomPhoto"_s, u"放大"_s);
    m_clear = button(u"btnClearPhoto"_s, u"清空"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    buttons->addWidget(m_upload);
    buttons->addWidget(m_zoom);
    buttons->addWidget(m_clear);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_frame, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_upload, &QPushButton::clicked, this, &EmployeePhoto::upload);
    connect(m_zoom, &QPushButton::clicked, this, &EmployeePhoto::enlarge);
    connect(m_clear, &QPushButton::clicked, this, &EmployeePhoto::clear);
}

// Defined here, where TProcBlobObj is a complete type, as std::unique_ptr requires for its
// deleter.
EmployeePhoto::~EmployeePhoto() = default;

void EmployeePhoto::setOpener(const Opener &open)
{
    opener() = open;
}

bool EmployeePhoto::isNewEmployee() const
{
    return m_employees.state() == ClientDataset::State::Insert;
}

QString EmployeePhoto::employeeId() const
{
    // An empty string means there is no current row. Callers use it to skip storage calls.
    if (!m_employees.isActive() || m_employees.isEmpty())
        return QString();
    return m_employees.fieldByName(u"ID"_s).asString();
}

void EmployeePhoto::showStored(const QString &id)
{
    // The frame and extension are cleared first, so an empty ID or a failed read leaves a blank
    // frame.
    m_frame->clear();
    m_extension.clear();
    if (id.isEmpty())
        return;
    try {
        m_extension = m_store->ShowPicture(id, *m_frame);
    } catch (...) {
        DatasetFailure::report();
    }
}

void EmployeePhoto::showCurrent()
{
    // Moving to another row drops any file chosen but not yet stored for an unsaved employee.
    m_pending.clear();
    showStored(isNewEmployee() ? QString() : employeeId());
}

void EmployeePhoto::forget()
{
    m_pending.clear();
    m_frame->clear();
    m_extension.clear();
}

void EmployeePhoto::upload()
{
    FileRequest request;
    request.filter = u"all(*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|*.jpg;*.jpeg|*.jpg;*.jpeg|*.bmp|*.bmp"_s;
    const FileChoice choice = UiService::current().openFile(request);
    if (!choice.accepted())
        return;
    QPixmap picture;
    // A file that cannot be loaded gives a warning and leaves the frame as it was.
    if (!TProcBlobObj::loadPicture(choice.fileName, picture)) {
        UiService::current().warning(u"不支持图片格式！"_s);
        return;
    }
    m_frame->setPixmap(picture);
    // For example, "Photo.JPG" gives ".jpg".
    m_extension = u"."_s + QFileInfo(choice.fileName).suffix().toLower();
    if (isNewEmployee()) {
        // The file is kept for storePendingFor(), which runs once the new row has an ID.
        m_pending = choice.fileName;
        return;
    }
    const QString id = employeeId();
    if (id.isEmpty())
        return;
    try {
        // a refused photo is not left in the frame as if it were stored
        if (!m_store->SavePicture(id, choice.fileName))
            showStored(id);
    } catch (...) {
        // After a failure, the frame is reloaded from storage so it shows what is actually kept.
        DatasetFailure::report();
        showStored(id);
    }
}

void EmployeePhoto::clear()
{
    const QString id = employeeId();
    // There is nothing to clear when there is no current row and no insert in progress.
    if (id.isEmpty() && !isNewEmployee())
        return;
    if (!UiService::current().yesNo(u"确实要删除图片吗？"_s, u"询问"_s))
        return;
    // a new employee has nothing stored: only the chosen file goes, so that the save does not store it after all
    if (isNewEmployee()) {
        forget();
        return;
    }
    try {
        // forget() runs only after the delete succeeds, so on a failure the frame keeps the
        // picture.
        m_store->DeletePictures(id);
        forget();
    } catch (...) {
        DatasetFailure::report();
    }
}

void EmployeePhoto::storePendingFor(const QVariant &employeeId)
{
    const QString file = m_pending;
    // m_pending is cleared before saving, so a failed save is not retried by a later call.
    m_pending.clear();
    if (file.isEmpty() || employeeId.isNull())
        return;
    try {
        m_store->SavePicture(employeeId.toString(), file);
    } catch (...) {
        DatasetFailure::report();
    }
}

void EmployeePhoto::enlarge()
{
    const QPixmap picture = m_frame->pixmap();
    if (picture.isNull())
        return;
    // A picture whose suffix is unknown is saved as ".jpg".
    const QString extension = m_extension.isEmpty() ? u".jpg"_s : m_extension;
    // a file of this user's own, removed when the program ends (the viewer may still be reading it before that)
    auto *copy = new QTemporaryFile(QDir::temp().filePath(u"LumoPhoto-XXXXXX"_s + extension), qApp);
    // On failure, deleting the object removes the file at once.
    if (!copy->open()) {
        UiService::current().error(u"无法建立临时文件：%1"_s.arg(copy->errorString()));
        delete copy;
        return;
    }
    const QString fileName = copy->fileName();
    // Closing releases the handle so picture.save() can write by name. The object, parented to
    // qApp, keeps the file name reserved.
    copy->close();
    if (!picture.save(fileName)) {
        UiService::current().error(u"无法保存图片：%1"_s.arg(fileName));
        delete copy;
        return;
    }
    openWithViewer(fileName);
}

bool EmployeePhoto::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the frame is consumed here and not passed on.
    if (watched == m_frame && event->type() == QEvent::MouseButtonDblClick) {
        enlarge();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
