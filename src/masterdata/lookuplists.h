#pragma once

#include "core/lists.h"
#include "core/prompt.h"

// The small name tables kept in one dialog shape each (brands, series, models, origins, …).
struct LookupField
{
    enum class Kind { Text, Number, Choice };
    QString column;
    QString label;     // "品牌名称："
    QString gridTitle; // "品牌名称"
    Kind kind = Kind::Text;
    QStringList choices;
};

struct LookupList
{
    QString dialog;  // class name, "TJB_ppFrm"
    QString caption; // "品牌信息管理"
    QString table;
    QList<LookupField> fields; // the first is the key
    QList<int> required;       // fields that must not be empty
    QString emptyMessage;
    Prompt::Icon emptyIcon = Prompt::Warning;
    QString duplicateMessage;
    Prompt::Icon duplicateIcon = Prompt::Warning;
    QString deleteQuestion = QStringLiteral("确定删除当前记录吗？");
    QString notFoundMessage;  // empty: no look-up before deleting
    bool positiveValue = false; // the last number field must be above 0 (discounts)
    QString pinyinColumn;       // filled with the initials of the second field (labour items)
};

struct LookupOutcome
{
    bool ok = false;
    QString message;
    Prompt::Icon icon = Prompt::Information;
    bool focusKey = false;
};

namespace LookupLists {

const QList<LookupList> &all();
const LookupList *find(const QString &dialog);
ListDefinition listDefinition(const LookupList &list);
QList<ListDefinition> listDefinitions();

// Trimmed texts in field order; numbers as typed.
LookupOutcome add(const QSqlDatabase &db, const LookupList &list, const QStringList &values);
LookupOutcome remove(const QSqlDatabase &db, const LookupList &list, const QString &key);

// The discount explanation of 优惠管理.
QString discountExplanation();

} // namespace LookupLists
