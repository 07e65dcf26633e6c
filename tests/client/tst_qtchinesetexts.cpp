#include "qtchinesetexts.h"
#include "testrunner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QCoreApplication>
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

    // The file dialog's own texts (a dialog is not made here: its file system model outlives it and would slow
    // later dialogs of the process).
    void fileDialogTexts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("look in") << "Look in:";
        QTest::newRow("file name") << "File &name:";
        QTest::newRow("files of type") << "Files of type:";
    }
    void fileDialogTexts()
    {
        QFETCH(QString, source);
        const QString shown = QCoreApplication::translate("QFileDialog", source.toUtf8().constData());
        QVERIFY2(shown != source, qPrintable(shown));
        bool chinese = false;
        for (const QChar c : shown)
            chinese = chinese || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff);
        QVERIFY2(chinese, qPrintable(shown));
    }
};

LUMO_TEST(TestQtChineseTexts)
#include "tst_qtchinesetexts.moc"
