#pragma once

#include "dbkeeper/keeper.h"

// Statements through Qt's ODBC driver. Named parameters become T-SQL variables declared from
// bound values, so no value is ever spliced into the text.
class OdbcRunner : public SqlRunner
{
public:
    explicit OdbcRunner(const KeeperSettings &settings);
    ~OdbcRunner() override;
    bool execute(Catalog catalog, const QString &sql, const QVariantMap &params, int timeoutSeconds, QString *error) override;
    bool query(Catalog catalog, const QString &sql, const QVariantMap &params, QList<QVariantMap> *rows, QString *error) override;
    void close(Catalog catalog) override;

    // "DECLARE @a nvarchar(4000) = ?; …" + the statement, and the values in that order.
    static QString withDeclarations(const QString &sql, const QVariantMap &params, QVariantList *values);

private:
    bool open(Catalog catalog, int timeoutSeconds, QString *error);
    KeeperSettings m_settings;
};
