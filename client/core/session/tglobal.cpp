/*
 * Keeps a pointer to the first session constructed, so that Global() and instance() reach it from
 * anywhere. setUser writes the user into both the rights object and the identity copy.
 */
#include "tglobal.h"

#include <stdexcept>

namespace {
TGlobal *first = nullptr;
}

TGlobal::TGlobal()
{
    // A session constructed while another is alive is never registered. When the first one is
    // destroyed, instance() returns nullptr even if others still exist.
    if (!first)
        first = this;
}

TGlobal::~TGlobal()
{
    if (first == this)
        first = nullptr;
}

TGlobal *TGlobal::instance()
{
    return first;
}

void TGlobal::setUser(int id, const QString &code, const QString &name, const QString &password,
                      const QString &groupList)
{
    // The rights object keeps the ID as decimal text, so 42 is stored as "42", while the identity
    // copy keeps the int.
    FRights.FUserID = QString::number(id);
    FRights.FUserCode = code;
    FRights.FUserName = name;
    FRights.FUserPassword = password;
    FRights.FGroupList = groupList;
    identity = {id, code, name, password, groupList};
}

TGlobal &Global()
{
    if (!first)
        throw std::logic_error("no session");
    return *first;
}
