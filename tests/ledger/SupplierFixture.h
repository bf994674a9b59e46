#pragma once

#include "core/DataModule.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Supplier S001 "한빛유통" with a purchase voucher of 1000 on each of `days` days from 2024-01-01 and
// two old daily balance rows (666 and 777 at the end of 2023), in the Firebird store layout or the SQL
// Server layout of the stand-in. The kill tests stop the server in the middle of its rows.
inline QString SupplierWithDailyVouchers(bool sqlServerLayout, int days)
{
    QString sql;
    if (sqlServerLayout) {
        sql += QStringLiteral("INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM) VALUES ('S001', '한빛유통');\n");
        for (int d = 0; d < days; ++d)
            sql += QStringLiteral("INSERT INTO SAL_MIINFO (JPNO, MIDate, BuyerCD, JPGB, GJGB, TotAMT, TotalAMT) "
                                  "VALUES ('J%1', DATEADD(%1 DAY TO DATE '2024-01-01'), 'S001', 'MI', '', 1000, 1000);\n")
                       .arg(d);
        sql += QStringLiteral("INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S001', '2023-12-30', 'MI', 666);\n"
                              "INSERT INTO SAL_JAINFO (BuyerCD, JYDate, JAGB, DIJA) VALUES ('S001', '2023-12-31', 'MI', 777);\n");
        return sql;
    }
    sql += QStringLiteral("INSERT INTO BAS_MIBUYER (BUYERCD, BUYERNM, BUYERGB) VALUES ('S001', '한빛유통', '1');\n");
    for (int d = 0; d < days; ++d)
        sql += QStringLiteral("INSERT INTO SAL_MIINFO (JPNO, ILJA, BUYERCD, BUYERNM, MIAMT, TOTALAMT, JPNY) "
                              "VALUES ('%1-00001-00001', DATEADD(%2 DAY TO DATE '2024-01-01'), 'S001', '한빛유통', 1000, 1000, '입고');\n")
                   .arg(QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("yyyyMMdd")))
                   .arg(d);
    sql += QStringLiteral(
        "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2023-12-30', 'MI', 'S001', '한빛유통', 0, 666);\n"
        "INSERT INTO SAL_JAINFO (SALEDT, JAGB, BUYERCD, BUYERNM, JIJA, DIJA) VALUES ('2023-12-31', 'MI', 'S001', '한빛유통', 0, 777);\n");
    return sql;
}

// The daily balance rows of a Firebird store database as "code/date/balance", in code and date order.
inline QStringList StoredDailyBalances(const FirebirdTarget& db)
{
    TDM reader;
    reader.OpenFirebird(db);
    QStringList out;
    for (const QStringList& row :
         reader.query(DbLink::IB_Connection1,
                      QStringLiteral("SELECT BUYERCD, SALEDT, CAST(DIJA AS INTEGER) FROM SAL_JAINFO ORDER BY BUYERCD, SALEDT"))
             .rows)
        out << row.join(QLatin1Char('/'));
    return out;
}
