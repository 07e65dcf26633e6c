/*
 * Gives each GUI test a shown TfrmMain built on the fixture's own TShowMDIWindowObj, menu rights
 * and temporary folder, plus helpers that read its sub-windows and tab texts. Window classes
 * registered through the fixture are recorded by name. The destructor destroys the main window
 * first and only then unregisters them, so the window never outlives the classes or the objects it
 * was given.
 */
#pragma once
// A main window in a temporary program folder, shown at a desktop size, with its own window manager; and the
// module window classes tests register for it (removed again when the fixture goes).
#include "menurights.h"
#include "tfrmmain.h"
#include "tshowmdiwindowobj.h"
#include "ttabcontrolex.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

struct MainWindowFixture {
    explicit MainWindowFixture(const MenuRights &rights = MenuRights::administrator(), QSize size = QSize(1280, 800))
    {
        main = std::make_unique<TfrmMain>(windows, rights, dir.path());
        main->resize(size);
        main->show();
        // QVERIFY cannot be used in a constructor, so the exposure result is kept for the test to
        // check.
        exposed = QTest::qWaitForWindowExposed(main.get());
    }
    ~MainWindowFixture()
    {
        main.reset();
        for (const QString &name : std::as_const(registered))
            TShowMDIWindowObj::unregisterClass(name);
    }

    // A module window class whose windows carry this caption.
    void registerWindow(const QString &className, const QString &caption)
    {
        // The factory ignores its mode argument and makes a fresh widget on each call.
        TShowMDIWindowObj::registerClass(className, [caption](const QString &) {
            auto *window = new QWidget;
            window->setWindowTitle(caption);
            window->resize(360, 220);
            return window;
        });
        registered << className;
    }
    void registerDialog(const QString &className, QString *modeSeen)
    {
        // modeSeen must stay valid as long as the class stays registered, since each call writes
        // the requested mode through it.
        TShowMDIWindowObj::registerClass(className, [modeSeen](const QString &mode) {
            *modeSeen = mode;
            auto *dialog = new QDialog;
            dialog->setObjectName(QStringLiteral("TestDialog"));
            return dialog;
        });
        registered << className;
    }

    QList<QMdiSubWindow *> children() const { return main->mdiArea()->subWindowList(); }
    QStringList tabTexts() const;

    QTemporaryDir dir;
    TShowMDIWindowObj windows;
    std::unique_ptr<TfrmMain> main;
    QStringList registered;
    bool exposed = false;
};

inline QStringList MainWindowFixture::tabTexts() const
{
    QStringList texts;
    for (int i = 0; i < main->tabBar()->count(); ++i)
        texts << main->tabBar()->tabText(i);
    return texts;
}

inline QString screenshotFile(const QString &name)
{
    // Screenshots go into a folder beside the test executable, created if missing; whether
    // creating it succeeded is not checked.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
