/*
 * Sets the Chinese locale as default, then tries Qt's combined "qt" catalogue and, failing that,
 * "qtbase", installing whichever loads first from Qt's translations folder.
 */
#include "qtchinesetexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *QtChineseTexts::install(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    // "qt" brings qtbase and the other modules' files that are there
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder())
        && !translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder())) {
        // A translator that loaded nothing is deleted rather than installed; the default locale
        // set above stays.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QString QtChineseTexts::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
