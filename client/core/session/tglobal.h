#pragma once
// The one session of the client process: who is logged on and what the user may do (the rights object) and the
// window manager. Created before the first window, freed when the program ends. The login, the main window and
// the bill framework write to it; every module reads it.
#include "tshowmdiwindowobj.h"
#include "tsystemfunctionright.h"

#include <QString>

#include <memory>

// The identity as the main window's unit has always kept a second copy of it for modules that read it there.
struct LoginIdentity {
    int LoginUserID = 0;
    QString LoginUserCode;
    QString LoginUserName;
    QString LoginUserPassword;
    QString LoginGroupList;
};

class TGlobal {
public:
    TGlobal();
    ~TGlobal();
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    // The session made first and still alive; nullptr when there is none.
    static TGlobal *instance();

    TSystemFunctionRight FRights;
    TShowMDIWindowObj FWindows;
    LoginIdentity identity;
    // "login"/"showaudit" of SysConfig.ini, read by the login dialog.
    bool showAudit = true;

    // Stores the logged-on user in the rights object and the identity copies.
    void setUser(int id, const QString &code, const QString &name, const QString &password, const QString &groupList);
    bool isAdministrator() const { return TSystemFunctionRight::isAdministrator(FRights.FUserCode); }
};

// The program's session; throws std::logic_error when there is none.
TGlobal &Global();
