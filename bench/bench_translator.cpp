// Cost of translating one Jet statement into SQLite, for the shapes clients send most.
#include "dberror.h"
#include "jettranslator.h"
#include "wallclock.h"

#include <benchmark/benchmark.h>

namespace {
const char *const Statements[] = {
    "select iif(isnull(max(ID)), 1, max(ID)+1) from YG",
    " select Y.*, C.MC as aBMMC, 'yglb' as aYGLBMC, iif(Y.YWYBZ,'是','否') as aYWYBZ, iif(Y.LZ,'是','否') as aLZ, "
    "switch(Y.JSFF=1,'月薪',Y.JSFF=2,'计件') as aJSFF from YG Y, BM C where Y.BMID = C.ID and C.ID In(1,2,3,4,5) order by Y.BH",
    " select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from Gz_JJGZ Z,Gz_Gxu b,YG y,BM c,   Z left join  b on Z.F_GxID=b.id,"
    "   Z left join y on F_empID=y.id,    Y left join c on y.bmid=c.id   where RQ between #2024-05-01# and #2024-05-31# and C.ID In(1,2)",
    " select top 1 1 from CK where BMID = 3 union  select top 1 1 from AppUserGroup where gMemo = '3' union  select top 1 1 from YG where bmid = 3",
    "update Gz_Month set F10 = F01+F02+F03/2 where ZBID = 2024110001",
};

void translateStatement(benchmark::State &state)
{
    const QString sql = QString::fromUtf8(Statements[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(JetTranslator::translate(sql, SqlDialect::SQLite));
    state.SetLabel(sql.left(40).toStdString());
}
BENCHMARK(translateStatement)->DenseRange(0, int(std::size(Statements)) - 1);

// Statements made long by repeating one piece N times: the cost must grow with N, not N², whatever the piece
// (each shape reports its fitted complexity and RMS; a quadratic pass shows as a large RMS against O(N)).
struct LongShape {
    const char *name;
    const char *head;
    const char *piece;
    const char *tail;
    SqlDialect dialect;
};
const LongShape LongShapes[] = {
    {"froms", "select * ", "from ", "BM", SqlDialect::SQLite},
    {"aliasJoins", "select * from BM b, YG y, ", "b left join y on b.ID = y.BMID, ", "BM c", SqlDialect::SQLite},
    {"likes", "select * from YG where XM ", "like 'a%' ", "", SqlDialect::PostgreSQL},
    {"calls", "select ", "iif(ID > 1, ID / 2, 0) + ", "0 from YG", SqlDialect::SQLite},
};

void translateLongStatement(benchmark::State &state, const LongShape &shape)
{
    const qsizetype n = state.range(0);
    const QString sql = QLatin1String(shape.head) + QString(QLatin1String(shape.piece)).repeated(n) + QLatin1String(shape.tail);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(JetTranslator::translate(sql, shape.dialect));
        } catch (const DbError &) {
            // some shapes are refused; the time to find that out counts the same
        }
    }
    state.SetComplexityN(n);
}
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    // one family per shape, so that each gets its own fitted complexity
    for (const LongShape &shape : LongShapes) {
        benchmark::RegisterBenchmark((std::string("translateLongStatement/") + shape.name).c_str(), translateLongStatement, shape)
            ->RangeMultiplier(2)
            ->Range(2500, 20000)
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
