#pragma once
// The photo on the employee dialog: the frame with 上传, 放大 and 清空, the photo store behind it, and the file
// chosen for an employee not saved yet, which is stored once the employee is. The employee is the record the
// edited dataset stands on; one being inserted has no stored photo yet, whatever ID it was proposed.
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ClientDataset;
class QLabel;
class QPushButton;
class QWidget;
class TProcBlobObj;

class EmployeePhoto : public QObject {
    Q_OBJECT
public:
    // Opens a picture file with the desktop's viewer.
    using Opener = std::function<void(const QString &fileName)>;

    // The panel (Panel_Photo) is made on parent for the dialog to place.
    EmployeePhoto(ClientDataset &employees, QWidget *parent);
    ~EmployeePhoto() override;

    QWidget *panel() const { return m_panel; }
    QLabel *frame() const { return m_frame; }
    // The file waiting for the employee's save; empty when none.
    const QString &pendingFile() const { return m_pending; }

    // Forgets a chosen file and shows the current employee's stored photo (none for a new one).
    void showCurrent();
    // 上传: a stored employee's photo is replaced at once, a new one's waits for the save.
    void upload();
    // 清空, after asking: a stored employee's photo is deleted, a new one's chosen file forgotten.
    void clear();
    // 放大 and a double click: a copy of the picture shown, in a temporary file of this user, opened by the viewer.
    void enlarge();
    // Stores the chosen file for the employee just saved; the file is forgotten either way.
    void storePendingFor(const QVariant &employeeId);
    // Forgets the chosen file and empties the frame.
    void forget();

    // Replaces how pictures are opened (tests open nothing); an empty opener restores the desktop's.
    static void setOpener(const Opener &opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isNewEmployee() const;
    QString employeeId() const;
    void showStored(const QString &id);

    ClientDataset &m_employees;
    std::unique_ptr<TProcBlobObj> m_store;
    QWidget *m_panel;
    QLabel *m_frame;
    QPushButton *m_upload;
    QPushButton *m_zoom;
    QPushButton *m_clear;
    QString m_pending;
    QString m_extension; // of the picture in the frame, ".jpg"
};
