#pragma once
// Compaction of an account file "LumoData.mdb" in place: a compacted copy "db1.mdb" replaces the file, the old
// version passing through "LumoData.$$$". The file keeps its name (and its lock file) throughout.
#include <QString>

namespace Compaction {
// Throws DbError, leaving the existing file as it was, when the file is missing, open elsewhere or cannot be
// replaced.
void compactAccountFile(const QString &accountFile);
}
