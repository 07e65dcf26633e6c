#include "corecommands.h"

#include "commandtable.h"
#include "sqltextimport.h"
#include "tdata.h"

void CoreCommands::registerAll()
{
    CommandTable::defaults().set(QStringLiteral("mnuRestore"), [](TfrmMain &) {
        SqlTextImport::ImportSQLText([](const QString &statement) { return Data().runPooled(statement); });
    });
}
