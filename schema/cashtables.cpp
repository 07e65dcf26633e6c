/*
 * Defines the cash tables of the account database: accounts (ZH), payment methods, income and
 * expense categories, the two kinds of bill and bank transfers. The expense pair FYKZZB/FYKZ and
 * the income pair QTSRZB/QTSR are built by the same two helpers. A change to billHeader or
 * billLines therefore changes both kinds of bill at once.
 */
#include "schema.h"

using namespace Qt::StringLiterals;

namespace {
using C = ColumnDef;

// Expense and income bills share their header layout; only the paid or paying party differs.
TableDef billHeader(const QString &name, const QString &partyColumn)
{
    // The party column is appended last, so it is the 21st column of either header: GYSID for
    // expense headers and KHID for income headers.
    return {name,
            {C::integer(u"ID"_s), C::text(u"DJBH"_s, 12), C::date(u"RQ"_s), C::smallInt(u"SFKFSID"_s),
             C::smallInt(u"ZHID"_s), C::text(u"PH"_s, 20), C::text(u"JSR"_s, 8), C::floating(u"JE"_s),
             C::text(u"CZY"_s, 8), C::integer(u"uFlag"_s), C::integer(u"YGID"_s), C::text(u"S1"_s, 50),
             C::text(u"S2"_s, 50), C::floating(u"F1"_s), C::floating(u"F2"_s), C::text(u"BillType"_s, 20),
             C::text(u"SrcBillNo"_s, 20), C::text(u"ManualBillNo"_s, 20), C::text(u"AuditName"_s, 50),
             C::text(u"BZ"_s, 100), C::integer(partyColumn)},
            {u"ID"_s}};
}

// Bill lines carry no key of their own: the header and the line number find them.
TableDef billLines(const QString &name, bool withBillNo)
{
    QVector<ColumnDef> columns = {C::integer(u"ZBID"_s),     C::integer(u"HH"_s), C::date(u"RQ"_s),
                                  C::integer(u"SRZCLBID"_s), C::floating(u"JE"_s), C::text(u"ZY"_s, 100)};
    // Only expense lines (FYKZ) get DJBH, with width 14, placed right after ZY. Every later column
    // therefore sits one place further along in FYKZ than in QTSR, which has 18 columns to FYKZ's
    // 19.
    if (withBillNo)
        columns << C::text(u"DJBH"_s, 14);
    columns += {C::text(u"S1"_s, 50),    C::text(u"S2"_s, 50),      C::floating(u"F1"_s),    C::floating(u"F2"_s),
                C::integer(u"refSL"_s),  C::text(u"SRCNO"_s, 50),   C::integer(u"SRCSEQ"_s), C::text(u"SX1"_s, 50),
                C::text(u"SX2"_s, 50),   C::text(u"SX3"_s, 50),     C::floating(u"SX4"_s),   C::floating(u"SX5"_s)};
    // ZBID together with HH is the key, so line numbers must be unique within the lines of one
    // header.
    return {name, columns, {u"ZBID"_s, u"HH"_s}};
}
}

// Account database: accounts, payment methods, categories, expense and income bills, transfers.
QVector<TableDef> Schema::cashTables()
{
    return {
        {u"ZH"_s,
         {C::integer(u"ID"_s), C::text(u"MC"_s, 20), C::boolean(u"YHL"_s), C::text(u"KHYH"_s, 40),
          C::text(u"YHZH"_s, 20), C::floating(u"QCJE"_s), C::floating(u"QMJE"_s), C::integer(u"ITMP"_s)},
         {u"ID"_s}},
        {u"SFKFS"_s, {C::integer(u"ID"_s), C::text(u"MC"_s, 16), C::integer(u"ZHID"_s)}, {u"ID"_s}},
        {u"SRZCLB"_s,
         {C::integer(u"ID"_s), C::text(u"BH"_s, 6), C::text(u"MC"_s, 20), C::boolean(u"SRL"_s), C::text(u"BZ"_s, 32)},
         {u"ID"_s}},
        billHeader(u"FYKZZB"_s, u"GYSID"_s),
        billLines(u"FYKZ"_s, true),
        billHeader(u"QTSRZB"_s, u"KHID"_s),
        billLines(u"QTSR"_s, false),
        {u"YHCKQK"_s,
         {C::integer(u"ID"_s), C::date(u"RQ"_s), C::text(u"JSR"_s, 8), C::smallInt(u"ZCZHID"_s),
          C::smallInt(u"ZRZHID"_s), C::text(u"PH"_s, 20), C::floating(u"JE"_s), C::text(u"BZ"_s, 40),
          C::text(u"CZY"_s, 8)},
         {u"ID"_s}},
    };
}
