/*
 * Stores query rows column by column. append() pushes one value per field into every column, and
 * put() gives each column the shape of its first non-NULL value, with a NULL flag per row beside
 * it. When a later value does not fit that shape, toMixed() rebuilds the column as QVariants.
 * get() turns a stored cell back into a QVariant for value() and compare().
 */
#include "core/rowstore.h"

namespace {
enum class Kind { Null, Int, Real, Text, Other };

Kind kindOf(const QVariant &v)
{
    if (v.isNull())
        return Kind::Null;
    switch (v.typeId()) {
    case QMetaType::QString: return Kind::Text;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return Kind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    default: return Kind::Other;
    }
}
} // namespace

RowStore::RowStore(QStringList fields) : m_fields(std::move(fields)), m_columns(m_fields.size()) {}

RowStore RowStore::fromRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    RowStore s(fields);
    for (const QVariantList &r : rows)
        s.append(r);
    return s;
}

void RowStore::clear()
{
    m_columns.assign(m_fields.size(), Column());
    m_rows = 0;
}

void RowStore::append(const QVariantList &row)
{
    // Missing trailing values are stored as NULL and values past the field count are ignored, so
    // every column keeps m_rows entries.
    for (int i = 0; i < int(m_columns.size()); ++i)
        put(m_columns[i], i < row.size() ? row.at(i) : QVariant(), m_rows);
    ++m_rows;
}

void RowStore::put(Column &c, const QVariant &v, int rows)
{
    const Kind k = kindOf(v);
    if (c.kind == Column::Empty && k != Kind::Null) {
        // The first value decides how the column is held; the NULLs before it get room.
        switch (k) {
        // An int column reads back as int; a column started by a LongLong, UInt or Short reads
        // back as qlonglong.
        case Kind::Int: c.kind = Column::Int; c.ints.assign(rows, 0); c.type = v.typeId() == QMetaType::Int ? QMetaType::Int : QMetaType::LongLong; break;
        case Kind::Real: c.kind = Column::Real; c.reals.assign(rows, 0); break;
        case Kind::Text: c.kind = Column::Text; c.ends.assign(rows, 0); break;
        default: c.kind = Column::Mixed; c.mixed.assign(rows, QVariant()); break;
        }
    }
    // An integer from the other group, or any change of kind, turns the column into Mixed; Float
    // and Double values share a Real column.
    const bool fits = k == Kind::Null || c.kind == Column::Mixed ||
                      (c.kind == Column::Int && k == Kind::Int && (v.typeId() == QMetaType::Int) == (c.type == QMetaType::Int)) ||
                      (c.kind == Column::Real && k == Kind::Real) ||
                      (c.kind == Column::Text && k == Kind::Text);
    if (!fits)
        toMixed(c, rows);
    c.nulls.push_back(k == Kind::Null);
    switch (c.kind) {
    case Column::Empty: break;
    case Column::Int: c.ints.push_back(k == Kind::Null ? 0 : v.toLongLong()); break;
    case Column::Real: c.reals.push_back(k == Kind::Null ? 0 : v.toDouble()); break;
    // A NULL adds no characters: after "ab", NULL, "c" the buffer is "abc" and ends holds 2, 2, 3.
    case Column::Text:
        if (k != Kind::Null)
            c.chars += v.toString();
        c.ends.push_back(quint32(c.chars.size()));
        break;
    case Column::Mixed: c.mixed.push_back(v); break;
    }
}

// Reads the earlier rows through get() while the column still has its old shape and keeps its NULL
// flags. The current value is left for put() to push afterwards.
void RowStore::toMixed(Column &c, int rows)
{
    std::vector<QVariant> all;
    all.reserve(rows + 1);
    for (int r = 0; r < rows; ++r)
        all.push_back(get(c, r));
    Column m;
    m.kind = Column::Mixed;
    m.mixed = std::move(all);
    m.nulls = std::move(c.nulls);
    c = std::move(m);
}

QVariant RowStore::get(const Column &c, int row)
{
    if (c.kind == Column::Empty || c.nulls[row])
        return {};
    switch (c.kind) {
    case Column::Int:
        return c.type == QMetaType::Int ? QVariant(int(c.ints[row])) : QVariant(qlonglong(c.ints[row]));
    case Column::Real: return QVariant(c.reals[row]);
    case Column::Text: {
        // In the example above, row 2 starts at ends[1] = 2 and runs one character to ends[2] = 3.
        const quint32 start = row == 0 ? 0 : c.ends[row - 1];
        return QString(c.chars.constData() + start, qsizetype(c.ends[row] - start));
    }
    case Column::Mixed: return c.mixed[row];
    case Column::Empty: break;
    }
    return {};
}

QVariant RowStore::value(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= int(m_columns.size()))
        return {};
    return get(m_columns[field], row);
}

bool RowStore::isText(int field) const
{
    return field >= 0 && field < int(m_columns.size()) && m_columns[field].kind == Column::Text;
}

// There are no range checks, so a, b and field must be valid. A NULL sorts before every value, and
// two NULLs are equal.
int RowStore::compare(int a, int b, int field) const
{
    const Column &c = m_columns[field];
    if (c.kind == Column::Empty)
        return 0;
    const bool na = c.nulls[a], nb = c.nulls[b];
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (c.kind) {
    case Column::Int: return order(c.ints[a], c.ints[b]);
    case Column::Real: return order(c.reals[a], c.reals[b]);
    case Column::Text: return get(c, a).toString().compare(get(c, b).toString());
    case Column::Mixed: {
        const QVariant x = c.mixed[a], y = c.mixed[b];
        bool okx = false, oky = false;
        // Mixed cells compare as numbers when both convert, so "9" sorts before "10"; otherwise
        // they compare as text.
        const double dx = x.toDouble(&okx), dy = y.toDouble(&oky);
        if (okx && oky)
            return order(dx, dy);
        return x.toString().compare(y.toString());
    }
    case Column::Empty: break;
    }
    return 0;
}
