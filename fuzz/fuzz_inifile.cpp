// The ini reader and writer on any file: the keys the server reads, a value set and the file read again.
#include "fuzzfile.h"
#include "inifile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file(".ini");
    IniFile ini(file.write(data, size));
    for (const char *key : {"ServerName", "DatabaseName", "Password", "Auto Translate"})
        ini.value(QStringLiteral("Connection"), QLatin1String(key));
    ini.contains(QStringLiteral("Server"), QStringLiteral("Port"));
    ini.setValue(QStringLiteral("Connection"), QStringLiteral("UserId"), QStringLiteral("sa"));
    if (ini.save()) {
        const IniFile again(ini.path());
        if (again.value(QStringLiteral("Connection"), QStringLiteral("UserId")) != QLatin1String("sa"))
            __builtin_trap(); // a value written is read back
    }
    return 0;
}
