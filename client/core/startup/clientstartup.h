#pragma once
// LumoClient's start-up, strictly in order: splash, data module, server address, account set (with the update
// check), login, then the main window with the navigation window. Cancel anywhere ends the program cleanly.
#include <QString>

#include <memory>

class TData;
class TfrmMain;
class TGlobal;
class QWidget;

class ClientStartup {
public:
    struct Options {
        int splashMilliseconds = 2500;
        QString programFolder; // empty: the executable's folder
    };

    ClientStartup(TData &data, TGlobal &session);
    ~ClientStartup();

    // Runs every step before the main window; false when the clerk cancelled or a step failed (the program ends).
    bool run(const Options &options);
    // The main window, made by run() when it succeeded.
    TfrmMain *mainWindow() const { return m_main.get(); }
    // The clerk accepted a new program version: the program ends as soon as start-up is over.
    bool updateAccepted() const { return m_updateAccepted; }

    // Steps, for tests and for run().
    bool askServerAddress();
    bool chooseAccountSet();
    bool logIn();
    void openMainWindow(const QString &programFolder);

private:
    TData &m_data;
    TGlobal &m_session;
    std::unique_ptr<TfrmMain> m_main;
    bool m_updateAccepted = false;
};
