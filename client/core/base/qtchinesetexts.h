#pragma once
// Qt's own dialogs (file dialogs, print preview, standard buttons) speak the clerk's language: Qt's Chinese
// translations are installed on the application and dates in those dialogs follow the Chinese locale.
#include <QString>

class QCoreApplication;
class QTranslator;

class QtChineseTexts {
public:
    // The translator installed, owned by the application; null when the translations are not installed (the
    // dialogs then stay in English). The locale is set either way.
    static QTranslator *install(QCoreApplication &app);
    // Where Qt's translation files are looked for: Qt's own folder.
    static QString folder();
};
