#include "corecommands.h"

#include "commandtable.h"
#include "remoteimporttarget.h"
#include "tdata.h"

void CoreCommands::registerAll()
{
    CommandTable::defaults().set(QStringLiteral("mnuRestore"), [](TfrmMain &) {
        // refused statements are collected in the error file, not shown one by one
        SqlTextImport::ImportSQLText([] { return std::make_unique<RemoteImportTarget>(Data().cn()); },
                                     restoreWording());
    });
}

SqlTextImport::Wording CoreCommands::restoreWording()
{
    const QString unchanged = QStringLiteral("恢复已中断，帐套数据未改变。");
    return {unchanged, unchanged + QStringLiteral("\n%1")};
}
