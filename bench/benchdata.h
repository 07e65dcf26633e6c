#pragma once
// Test data for the benchmarks: an account database whose YG table holds many employees.
#include "jetdatabase.h"
#include "sqltext.h"

// Inserts employees 1..rows into YG of an account database that has the table.
inline void fillEmployees(JetDatabase &db, int rows)
{
    Transaction t(db.engine());
    for (int i = 1; i <= rows; ++i) {
        db.execute(QStringLiteral("insert into YG(ID,BH,XM,ZJM,XB,BMID,ZW,CSRQ,XL,MZ,RZRQ,QDRQ,HTDQSJ,JBGZ,HF,CB,LZ,JSFF,ZZ,SFZCODE,LXDH,BZ) "
                                  "values (%1,%2,%3,'ZS','男',%4,'职员',#1985-03-0%5#,'本科','汉族',#2020-01-15#,#2020-01-15#,"
                                  "#2026-01-14#,%6,True,False,False,1,%7,'110101198503011234','13800000000',Null)")
                       .arg(i)
                       .arg(SqlText::quoted(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))))
                       .arg(SqlText::quoted(QStringLiteral("员工%1").arg(i)))
                       .arg(i % 12 + 1)
                       .arg(i % 9 + 1)
                       .arg(3000 + i % 5000)
                       .arg(SqlText::quoted(QStringLiteral("北京市海淀区中关村大街%1号").arg(i))));
    }
    t.commit();
}
