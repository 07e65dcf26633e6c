#include "qtchinesetexts.h"
#include "testrunner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Qt's own dialogs in Chinese once the translations are installed: standard buttons, the file dialog's labels,
// month names in dates.
class TestQtChineseTexts : public QObject {
    Q_OBJECT

    QLocale m_before;
    QTranslator *m_translator = nullptr;

private Q_SLOTS:
    void init()
    {
        m_before = QLocale();
        m_translator = QtChineseTexts::install(*qApp);
        QVERIFY2(m_translator, qPrintable(QtChineseTexts::folder()));
    }
    void cleanup()
    {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        QLocale::setDefault(m_before);
    }

    void standardButtonsAndDates()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QVERIFY2(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")),
                 qPrintable(box.button(QDialogButtonBox::Yes)->text()));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 13), QStringLiteral("MMM")), QStringLiteral("12月"));
    }

    void fileDialogLabels()
    {
        QFileDialog dialog(nullptr, QStringLiteral("导入数据"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            texts << button->text();
        for (const QWidget *label : dialog.findChildren<QLabel *>())
            texts << static_cast<const QLabel *>(label)->text();
        QVERIFY2(texts.contains(QStringLiteral("取消")), qPrintable(texts.join(u'|')));
        QVERIFY2(!texts.contains(QStringLiteral("Cancel")), qPrintable(texts.join(u'|')));
        QVERIFY2(!texts.contains(QStringLiteral("Look in:")), qPrintable(texts.join(u'|')));
    }
};

LUMO_TEST(TestQtChineseTexts)
#include "tst_qtchinesetexts.moc"
