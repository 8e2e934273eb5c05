/*
 * Empties the business tables inside one write transaction. Every user table is visited in turn:
 * the operator and permission tables keep only operator 100, the kept list is skipped, and the
 * rest are deleted whole. A settings flag and the document numbers are reset afterwards.
 */
#include "admin/initialization.h"

#include "core/connection.h"
#include "core/documentnumbers.h"
#include "core/schema.h"

namespace Initialization {

const QStringList &keepList()
{
    // hysz, jffs and bylc are settings (membership, points, mileage bands), not business data.
    static const QStringList keep = {"fplbxx", "gssfbz",  "jsfsxx", "datedh", "qyxx", "softsetup", "softcheck",
                                     "wxdfl",  "zprin",   "C_city", "wxxm",   "hysz", "jffs",      "bylc"};
    return keep;
}

bool run(const QSqlDatabase &db, const QDate &today, const Progress &progress)
{
    const QStringList tables = Schema::userTableNames();
    try {
        WriteTransaction tx(db);
        int done = 0;
        for (const QString &table : tables) {
            const QString name = table.trimmed();
            // Operator 100's row and its permission rows survive, so someone can still log in
            // afterwards.
            if (name == QLatin1String("czytab") || name == QLatin1String("czy_qx"))
                Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE xh <> '100'").arg(name));
            else if (!keepList().contains(name))
                Sql::exec(db, QStringLiteral("DELETE FROM %1").arg(name));
            // Counted for every table, kept ones too, so done ends equal to the total.
            if (progress)
                progress(++done, int(tables.size()));
        }
        Sql::exec(db, QStringLiteral("UPDATE softsetup SET scsy = 0"));
        DocumentNumbers::resetAll(db, today);
        tx.commit();
        return true;
    } catch (const SqlError &) {
        // Reached before commit, so none of the deletes is committed.
        return false;
    }
}

} // namespace Initialization
