/*
 * A dialog that offers the server's newer client program and, on 升级, reads it through the borrowed
 * dataset and writes it to the target path. The upgrade click runs download(). Only when that
 * returns true does it set m_accepted and accept, so accepted() means the file was written. A
 * failure shows its message and leaves the dialog open for another try or 取消. The dataset is a
 * reference the caller keeps alive; download() closes it before and after its query.
 */
#include "tfrmdownload.h"

#include "clientdataset.h"
#include "clientupdate.h"
#include "uiservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

TfrmDownLoad::TfrmDownLoad(ClientDataset &accountTemp, const QString &target, QWidget *parent)
    : QDialog(parent)
    , m_accountTemp(accountTemp)
    , m_target(target)
{
    setObjectName(u"frmDownLoad"_s);
    setWindowTitle(u"版本升级"_s);
    auto *text = new QLabel(u"服务器上有新版本，您需要升级版本吗？"_s, this);
    text->setObjectName(u"lblText"_s);
    auto *upgrade = new QPushButton(u"升级"_s, this);
    upgrade->setObjectName(u"btnUpgrade"_s);
    upgrade->setDefault(true);
    auto *cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"pbDownload"_s);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(upgrade);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text, 1, Qt::AlignCenter);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    setFixedSize(360, 150);

    connect(upgrade, &QPushButton::clicked, this, [this] {
        if (download()) {
            m_accepted = true;
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &TfrmDownLoad::reject);
}

bool TfrmDownLoad::download()
{
    QByteArray program;
    try {
        m_accountTemp.close();
        m_accountTemp.setCommandText(u"select * from VersionInfor where sFileName = 'LumoClient.exe'"_s);
        m_accountTemp.open();
        // An empty result is thrown so that the one catch below reports it with the same message
        // as a query that fails.
        if (m_accountTemp.isEmpty())
            throw std::runtime_error("no program on the server");
        m_accountTemp.first();
        program = m_accountTemp.fieldByName(u"pict"_s).asBytes();
        m_accountTemp.close();
    } catch (const std::exception &) {
        UiService::current().error(u"服务器上没有可下载的新版本程序！"_s);
        return false;
    }
    // A row whose pict field holds no bytes is treated like no program at all.
    if (program.isEmpty()) {
        UiService::current().error(u"服务器上没有可下载的新版本程序！"_s);
        return false;
    }
    // written aside and renamed at the end: a broken download never passes for a program
    QSaveFile file(m_target);
    if (!file.open(QIODevice::WriteOnly)) {
        UiService::current().error(u"无法写入文件：%1"_s.arg(m_target));
        return false;
    }
    // The range counts only whole pieces. If PieceSize were 1000 and the program 2500 bytes, the
    // range is 0..2: the two full pieces each step the bar, and the last 500 bytes do not (see the
    // test below). A program shorter than one piece gives the range 0..0, which Qt shows as a busy
    // bar.
    m_progress->setRange(0, int(program.size() / ClientUpdate::PieceSize));
    m_progress->setValue(0);
    for (qsizetype at = 0; at < program.size(); at += ClientUpdate::PieceSize) {
        const qsizetype piece = std::min<qsizetype>(ClientUpdate::PieceSize, program.size() - at);
        // A short write ends the loop. QSaveFile remembers the write error, so commit() below
        // fails and the partial file is discarded.
        if (file.write(program.constData() + at, piece) != piece)
            break;
        if (piece == ClientUpdate::PieceSize)
            m_progress->setValue(m_progress->value() + 1);
        // Lets the bar repaint during a long write while keeping clicks and keys out until the
        // loop ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!file.commit()) {
        UiService::current().error(u"无法写入文件：%1"_s.arg(m_target));
        return false;
    }
    // Adds execute bits for owner, group and others to the existing permissions so the written
    // file can be started as a program.
    QFile::setPermissions(m_target, QFile::permissions(m_target) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return true;
}
