#include "admin/integrity.h"

#include <QList>
#include <QPair>

namespace Integrity {

namespace {
QList<QPair<QString, Check>> &checks()
{
    static QList<QPair<QString, Check>> all;
    return all;
}
} // namespace

void add(const QString &name, Check check)
{
    for (auto &c : checks())
        if (c.first == name) {
            c.second = std::move(check);
            return;
        }
    checks() << qMakePair(name, std::move(check));
}

QStringList problems(const QSqlDatabase &db)
{
    QStringList out;
    for (const auto &c : checks())
        c.second(db, out);
    return out;
}

} // namespace Integrity
