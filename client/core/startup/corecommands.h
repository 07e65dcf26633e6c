#pragma once
// The main-window commands the core layer carries out itself (module layers register their own).
#include "sqltextimport.h"

class CoreCommands {
public:
    // 恢复数据 (mnuRestore): a backup file run in one transaction on the account set; refused statements are
    // skipped and listed, anything that stops it keeps the account set as it was.
    static void registerAll();
    // What 恢复数据 tells the clerk when nothing was kept.
    static SqlTextImport::Wording restoreWording();
};
