/*
 * Clears the monthly document flags in datedh at most once per new month, all inside one write
 * transaction, so two instances that start together cannot both reset.
 */
#include "app/documentnumbers.h"

#include "app/connection.h"
#include "app/datetimefmt.h"

namespace DocumentNumbers {

bool resetMonthFlags(const QSqlDatabase &db, const QDate &today)
{
    const QString month = DateFmt::monthOf(today);
    try {
        WriteTransaction tx(db);
        const QVariant stored = Sql::value(db, QStringLiteral("SELECT year_month FROM datedh"));
        bool ok = false;
        const int storedMonth = stored.toString().trimmed().toInt(&ok);
        // A stored value that is not a number fails toInt and also leads to the reset; returning
        // here leaves the transaction to roll back, with nothing changed.
        if (ok && storedMonth >= month.toInt())
            return true;
        Sql::exec(db, QStringLiteral("UPDATE datedh SET cg_bj = 0, rk_bj = 0, bj_bj = 0, xs_bj = 0, "
                                     "db_bj = 0, wx_bj = 0, ll_bj = 0, sy_bj = 0, hf_bj = 0, "
                                     "yy_bj = 0, ts_bj = 0, year_month = ?"),
                  {month});
        tx.commit();
        return true;
    } catch (const SqlError &) {
        return false;
    }
}

} // namespace DocumentNumbers
