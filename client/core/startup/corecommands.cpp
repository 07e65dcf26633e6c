#include "corecommands.h"

#include "commandtable.h"
#include "remoteimporttarget.h"
#include "sqltextimport.h"
#include "tdata.h"

void CoreCommands::registerAll()
{
    CommandTable::defaults().set(QStringLiteral("mnuRestore"), [](TfrmMain &) {
        // refused statements are collected in the error file, not shown one by one
        SqlTextImport::ImportSQLText([] { return std::make_unique<RemoteImportTarget>(Data().cn()); });
    });
}
