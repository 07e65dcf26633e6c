/*
 * Shows an HTML help page from a file in a text browser that fills a resizable dialog. showPage
 * loads the page, then shows the window and brings it to the front.
 */
#include "helpwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("系统帮助"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links to outside addresses are handed to the desktop rather than loaded in the browser.
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 560);
}

bool HelpWindow::showPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The page's own folder becomes the search path, so relative images and links in it resolve.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    // The file is read as UTF-8 whatever encoding it declares.
    m_browser->setHtml(QString::fromUtf8(file.readAll()));
    show();
    raise();
    activateWindow();
    return true;
}
