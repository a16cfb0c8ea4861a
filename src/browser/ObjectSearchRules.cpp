#include "browser/ObjectSearchRules.h"

#include "browser/ObjectTreeRules.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace objsearch {

int FieldSortColumn = 0;
bool FieldSortNumeric = false;
std::array<bool, FieldKeyCount> FieldSortDescending{};

const QStringList &kindCaptions()
{
    static const QStringList captions = [] {
        QStringList list{QStringLiteral("フィールド")};
        for (const objtree::Kind &k : objtree::folderKinds())
            list << k.caption;
        return list;
    }();
    return captions;
}

bool onlyWildcards(const QString &text)
{
    QString rest = text;
    for (const QChar c : {u'*', u'%', u'?', u'_'})
        rest.remove(c);
    return rest.trimmed().isEmpty();
}

SizeTexts sizeTexts(const QString &dataType, const QString &length, const QString &precision,
                    const QString &scale)
{
    const auto orZero = [](const QString &v) { return v.isEmpty() ? QStringLiteral("0") : v; };
    if (dataType == QLatin1String("NUMBER") || dataType == QLatin1String("FLOAT"))
        return {orZero(precision), orZero(scale)};
    static const QStringList lengthTypes = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR2"),
                                            QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR2"),
                                            QStringLiteral("RAW")};
    if (lengthTypes.contains(dataType))
        return {length, QString()};
    return {};
}

FieldRow fieldRow(const QString &owner, const QString &table, const QString &column, const QString &dataType,
                  const QString &length, const QString &precision, const QString &scale,
                  const QString &nullable, const QString &dataDefault)
{
    const SizeTexts size = sizeTexts(dataType, length, precision, scale);
    return {owner, table, column, dataType, size.size, size.scale, nullable, dataDefault.trimmed()};
}

void chooseFieldSort(int key)
{
    if (key < 0 || key >= FieldKeyCount)
        return;
    FieldSortNumeric = key == 4 || key == 5;
    FieldSortColumn = key;
    FieldSortDescending[size_t(key)] = !FieldSortDescending[size_t(key)];
}

namespace {

template <typename Key>
void sortByKeys(QList<FieldRow> &rows, const std::vector<Key> &keys, bool descending)
{
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
        return descending ? keys[size_t(j)] < keys[size_t(i)] : keys[size_t(i)] < keys[size_t(j)];
    });
    QList<FieldRow> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace

void sortFieldRows(QList<FieldRow> &rows)
{
    const int key = std::clamp(FieldSortColumn, 0, FieldKeyCount - 1);
    const bool descending = FieldSortDescending[size_t(key)];
    if (FieldSortNumeric) {
        // Precisions, lengths and scales are whole numbers; a text that is none counts as 0.
        std::vector<double> keys;
        keys.reserve(size_t(rows.size()));
        for (const FieldRow &row : std::as_const(rows))
            keys.push_back(row[size_t(key)].toDouble());
        sortByKeys(rows, keys, descending);
    } else {
        std::vector<std::u32string> keys;
        keys.reserve(size_t(rows.size()));
        for (const FieldRow &row : std::as_const(rows))
            keys.push_back(Cp932::sortKey(row[size_t(key)]));
        sortByKeys(rows, keys, descending);
    }
}

} // namespace objsearch
