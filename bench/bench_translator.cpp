// Cost of translating one Jet statement into SQLite, for the shapes clients send most.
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
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
