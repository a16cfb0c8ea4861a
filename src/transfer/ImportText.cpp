#include "transfer/ImportText.h"

#include "platform/Cp932.h"

namespace ImportText {

Decoded decode(const QByteArray &bytes)
{
    Decoded result;
    bool ok = true;
    result.text = Cp932::decode(bytes, &ok);
    if (ok)
        return result;
    result.text.clear();
    // LF is never part of a double-byte character, so the lines can be tried one by one.
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        bool lineOk = true;
        Cp932::decode(QByteArrayView(bytes).sliced(start, end - start), &lineOk);
        if (!lineOk) {
            result.badLine = line;
            return result;
        }
        ++line;
        start = end + 1;
    }
    result.badLine = line - 1;
    return result;
}

qsizetype quoteCount(QStringView text)
{
    return text.count(u'"');
}

namespace {

bool holdsSpecial(QStringView value)
{
    for (QChar c : value)
        if (c == u',' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"')
            return true;
    return false;
}

// A quoted value's text as stored: the opening and the closing quote removed, every
// pair of quotes made one.
QString unquote(QStringView raw)
{
    if (raw.startsWith(u'"'))
        raw = raw.sliced(1);
    if (raw.endsWith(u'"'))
        raw.chop(1);
    QString value = raw.toString();
    value.replace(QLatin1String("\"\""), QLatin1String("\""));
    return value;
}

// The first quote directly followed by the delimiter at or after from; -1 when none.
qsizetype closingCandidate(QStringView rest, QChar delimiter, qsizetype from)
{
    for (qsizetype i = from; i + 1 < rest.size(); ++i)
        if (rest[i] == u'"' && rest[i + 1] == delimiter)
            return i;
    return -1;
}

// The run of quotes ending at i, counted backwards down to (not including) floor.
qsizetype quoteRun(QStringView rest, qsizetype i, qsizetype floor)
{
    qsizetype k = 0;
    while (i - k > floor && rest[i - k] == u'"')
        ++k;
    return k;
}

} // namespace

QStringList splitRecord(QStringView record, QChar delimiter, int columnCount, bool *formatError)
{
    QStringList values;
    if (formatError)
        *formatError = false;
    QStringView rest = record;
    int column = 0;
    bool continuing = false;
    QString pending;
    const auto store = [&](QString value) {
        if (column < columnCount)
            values.append(std::move(value));
        ++column;
    };
    while (!rest.isEmpty()) {
        if (continuing) {
            // Inside a quoted value that held an escaped quote before a delimiter: the
            // run at the next candidate decides whether the value ends there.
            const qsizetype i = closingCandidate(rest, delimiter, 0);
            if (i < 0) {
                store(unquote(QString(pending + rest.toString())));
                rest = {};
                break;
            }
            const qsizetype k = quoteRun(rest, i, -1);
            if (k % 2 == 1) {
                store(unquote(QString(pending + rest.first(i + 1).toString())));
                pending.clear();
                continuing = false;
            } else {
                pending += rest.first(i + 2);
            }
            rest = rest.sliced(i + 2);
            continue;
        }
        if (rest.front() != u'"') {
            const qsizetype at = rest.indexOf(delimiter);
            const QStringView value = at < 0 ? rest : rest.first(at);
            if (holdsSpecial(value)) {
                if (formatError)
                    *formatError = true;
                return values;
            }
            store(value.toString());
            rest = at < 0 ? QStringView() : rest.sliced(at + 1);
            continue;
        }
        // A quoted value: the opening quote followed by the delimiter is no closing.
        const qsizetype i = closingCandidate(rest, delimiter, 1);
        if (i < 0) {
            store(unquote(rest));
            rest = {};
            break;
        }
        // The quotes that close the value: the opening quote does not count, so that a
        // value of quotes only ("""" is one quote) closes where it should.
        const qsizetype k = quoteRun(rest, i, 0);
        if (k % 2 == 1) {
            store(unquote(rest.first(i + 1)));
        } else {
            pending = rest.first(i + 2).toString();
            continuing = true;
        }
        rest = rest.sliced(i + 2);
    }
    if (continuing)
        store(unquote(pending));
    return values;
}

Parsed parseDelimited(QStringView text, QChar delimiter, int columnCount,
                      const std::function<bool(qsizetype records)> &progress)
{
    Parsed parsed;
    qsizetype start = 0;
    qsizetype quotes = 0;
    const qsizetype n = text.size();
    const auto finish = [&](QStringView record) {
        bool formatError = false;
        QStringList values = splitRecord(record, delimiter, columnCount, &formatError);
        if (formatError) {
            parsed.formatError = true;
            return false;
        }
        parsed.records.append(std::move(values));
        if (progress && !progress(parsed.records.size())) {
            parsed.cancelled = true;
            return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            ++quotes;
        } else if (c == u'\n' && i > start && text[i - 1] == u'\r' && quotes % 2 == 0) {
            if (!finish(text.sliced(start, i - 1 - start)))
                return parsed;
            start = i + 1;
            quotes = 0;
        }
    }
    if (start < n)
        finish(text.sliced(start));
    return parsed;
}

QList<QStringList> pasteCells(QStringView text)
{
    QList<QStringList> rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QStringList row;
    const auto atLineEnd = [&](qsizetype at) {
        return text[at] == u'\n' || (text[at] == u'\r' && at + 1 < n && text[at + 1] == u'\n');
    };
    while (i < n) {
        QString cell;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            // What follows the closing quote up to the separator belongs to the cell.
            while (i < n && text[i] != u'\t' && !atLineEnd(i))
                cell += text[i++];
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u'\t' && !atLineEnd(i))
                ++i;
            cell = text.sliced(start, i - start).toString();
        }
        row.append(cell);
        if (i >= n)
            break;
        if (text[i] == u'\t') {
            ++i;
            if (i >= n)
                row.append(QString());
            continue;
        }
        i += text[i] == u'\r' ? 2 : 1;
        rows.append(row);
        row.clear();
    }
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}

} // namespace ImportText
