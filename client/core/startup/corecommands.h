#pragma once
// The main-window commands the core layer carries out itself (module layers register their own).
class CoreCommands {
public:
    // 恢复数据 (mnuRestore): a file of SQL text run statement by statement on the data module's pooled datasets.
    static void registerAll();
};
