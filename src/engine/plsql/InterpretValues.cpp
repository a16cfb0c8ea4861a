// The interpreter's values: conversions between the kinds (with the session's formats and decimal
// character), the types declarations and parameters name, and the values they start with.

#include "engine/plsql/InterpreterImpl.h"

#include <algorithm>

namespace engine::plsql {

Value Value::deepCopy() const
{
    Value v = *this;
    if (record) {
        auto r = std::make_shared<Record>();
        r->desc = record->desc;
        for (const Value &f : record->fields)
            r->fields.push_back(f.deepCopy());
        v.record = r;
    }
    if (collection) {
        auto c = std::make_shared<Collection>(*collection);
        c->items.forEachHeld([](Value &e) { e = e.deepCopy(); });
        c->named.forEachHeld([](Value &e) { e = e.deepCopy(); });
        v.collection = c;
    }
    return v;
}

namespace {

// A zoned value as the SQL functions take it: WITH LOCAL TIME ZONE in the session's zone.
tz::ZonedTime zonedOf(const Value &v, const FunctionContext &nls)
{
    if (v.kind == VKind::TimestampLtz)
        return {v.date, tz::parseZone(sessionTimeZone(&nls), nls.language).name};
    return {v.date, v.text};
}

} // namespace

QString valueText(const Value &v, const FunctionContext &nls)
{
    switch (v.kind) {
    case VKind::Null:
        return {};
    case VKind::Number:
        return v.number.toText();
    case VKind::Text:
        return v.text;
    case VKind::Date:
        return dateToChar(v.date, nls.nlsDateFormat, dateLanguageFromNls(nls.nlsDateLanguage), nls.language);
    case VKind::Timestamp:
        return dateToChar(v.date, nls.nlsTimestampFormat, dateLanguageFromNls(nls.nlsDateLanguage),
                          nls.language, 1, fractionShown(v.timestampDigits));
    case VKind::Boolean:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case VKind::Raw:
        return QString::fromLatin1(v.raw.toHex().toUpper());
    case VKind::TimestampTz: {
        const tz::ZonedTime z = zonedOf(v, nls);
        return dateToChar(tz::localOf(z), tz::formatWithZone(nls.nlsTimestampTzFormat, z),
                          dateLanguageFromNls(nls.nlsDateLanguage), nls.language, 1,
                          fractionShown(v.timestampDigits));
    }
    case VKind::TimestampLtz:
        return dateToChar(tz::localOf(zonedOf(v, nls)), nls.nlsTimestampFormat,
                          dateLanguageFromNls(nls.nlsDateLanguage), nls.language, 1,
                          fractionShown(v.timestampDigits));
    case VKind::IntervalYM:
        return tz::yearMonthText(v.interval, v.leading);
    case VKind::IntervalDS:
        return tz::daySecondText(v.interval, v.leading, v.fraction);
    default:
        return {};
    }
}

namespace interp {

std::optional<Number> Interpreter::toNumber(const Value &v) const
{
    switch (v.kind) {
    case VKind::Null:
        return std::nullopt;
    case VKind::Number:
        return v.number;
    case VKind::Text: {
        // read with the session's decimal character, as TO_NUMBER without a format reads
        // it: the other one is no decimal point then
        const QChar decimal = decimalCharacter();
        std::optional<Number> n;
        if (decimal == u'.') {
            n = Number::parse(QStringView(v.text).trimmed(), lang());
        } else if (!v.text.contains(u'.')) {
            QString text = v.text;
            text.replace(decimal, u'.');
            n = Number::parse(QStringView(text).trimmed(), lang());
        }
        if (!n)
            raise(6502, {QStringLiteral(": character to number conversion error")});
        return n;
    }
    case VKind::Boolean:
        raise(6502, {});
    default:
        raise(6502, {});
    }
}

QString Interpreter::toText(const Value &v) const
{
    if (v.kind == VKind::Record || v.kind == VKind::Collection || v.kind == VKind::Cursor)
        raise(6502, {});
    if (v.kind == VKind::Number) {
        QString text = v.number.toText();
        if (const QChar decimal = decimalCharacter(); decimal != u'.')
            text.replace(u'.', decimal);
        return text;
    }
    return valueText(v, m_host.nls());
}

// NLS_NUMERIC_CHARACTERS' first: what PL/SQL's conversions between numbers and text use
QChar Interpreter::decimalCharacter() const
{
    const QString &characters = m_host.nls().nlsNumericCharacters;
    return characters.size() == 2 ? characters.at(0) : QChar(u'.');
}

std::optional<DateTime> Interpreter::toDate(const Value &v) const
{
    switch (v.kind) {
    case VKind::Null:
        return std::nullopt;
    case VKind::Date:
    case VKind::Timestamp:
        return v.date;
    case VKind::TimestampTz:
    case VKind::TimestampLtz:
        return tz::localOf(zonedOf(v, m_host.nls()));
    case VKind::Text:
        return guarded([&] {
            return dateFromChar(v.text, m_host.nls().nlsDateFormat,
                                dateLanguageFromNls(m_host.nls().nlsDateLanguage), lang());
        });
    default:
        raise(6502, {});
    }
}

std::optional<bool> Interpreter::toBool(const Value &v) const
{
    if (v.isNull())
        return std::nullopt;
    if (v.kind == VKind::Boolean)
        return v.boolean;
    raise(6502, {});
}

// SELECT expression FROM DUAL with the values as binds :1, :2 …: the datetime and interval
// arithmetic and conversions PL/SQL shares with SQL, done by SQL's own functions.
// (a - b) DAY TO SECOND, (a - b) YEAR TO MONTH (e's text the type): as SQL has it, the
// difference of the datetimes themselves; of any other operand, its value in that type.
Value Interpreter::intervalExpression(const Expr &e, Scope &scope)
{
    const Expr &inner = *e.args[0];
    if (inner.kind == ExprKind::Binary && inner.text == QLatin1String("-") && inner.args.size() == 2)
        return sqlExpression(QStringLiteral("((:1 - :2) ") + e.text + u')',
                             {eval(*inner.args[0], scope), eval(*inner.args[1], scope)});
    return sqlExpression(QStringLiteral("((:1) ") + e.text + u')', {eval(inner, scope)});
}

Value Interpreter::sqlExpression(const QString &expression, const std::vector<Value> &values) const
{
    auto rows = guarded([&] {
        return m_host.runSql(QString(), QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM DUAL"),
                             values);
    });
    if (!guarded([&] { return rows->next(); }))
        return {};
    return guarded([&] { return rows->value(0); });
}

// The value as TIMESTAMP WITH TIME ZONE: a DATE or TIMESTAMP is a time in the session's
// zone, text is read by NLS_TIMESTAMP_TZ_FORMAT as TO_TIMESTAMP_TZ reads it.
tz::ZonedTime Interpreter::toZoned(const Value &v) const
{
    switch (v.kind) {
    case VKind::TimestampTz:
    case VKind::TimestampLtz:
        return zonedOf(v, m_host.nls());
    case VKind::Date:
    case VKind::Timestamp:
        return guarded([&] {
            return tz::zonedFromLocal(v.date, tz::parseZone(sessionTimeZone(&m_host.nls()), lang()));
        });
    case VKind::Text: {
        const Value z = sqlExpression(QStringLiteral("TO_TIMESTAMP_TZ(:1)"), {v});
        if (z.kind != VKind::TimestampTz)
            raise(6502);
        return zonedOf(z, m_host.nls());
    }
    default:
        raise(6502);
    }
}

// The value as a variable of type t holds it (ORA-06502 when it does not fit).
Value Interpreter::convert(const Value &v, const TypeDesc &t) const
{
    if (v.isNull() && t.kind != VKind::Record && t.kind != VKind::Collection) {
        if (t.notNull)
            raise(6502, {});
        return {};
    }
    switch (t.kind) {
    case VKind::Null:
        return v.deepCopy();
    case VKind::Number: {
        Number n = *toNumber(v);
        if (t.integer)
            n = n.rounded(0);
        if (t.ranged) {
            const auto i = n.rounded(0).toInt64();
            if (!i || *i < t.rangeLow || *i > t.rangeHigh)
                raise(t.rangeError, {});
        }
        if (t.precision > 0 || t.scale != Number::kNoScale) {
            try {
                n = n.forColumn(t.precision, t.scale, lang());
            } catch (const OraException &) {
                raise(6502, {QStringLiteral(": number precision too large")});
            }
        }
        return Value::ofNumber(n);
    }
    case VKind::Text: {
        if (v.kind == VKind::Text && t.length <= 0 && !v.text.isEmpty()) {
            Value plain = v; // no size to check, no padding
            plain.fixedChar = false;
            return plain;
        }
        QString s = toText(v);
        if (t.length > 0) {
            const qsizetype size = s.toUtf8().size();
            if (size > t.length && s.size() > t.length)
                raise(6502, {QStringLiteral(": character string buffer too small")});
            // padded to its length in characters, or in bytes (of UTF-8, the database's set)
            const qsizetype filled = t.charSemantics ? s.size() : size;
            if (t.blankPadded && filled < t.length)
                s += QString(t.length - filled, u' ');
        }
        Value text = Value::ofText(s);
        text.fixedChar = t.blankPadded && text.kind == VKind::Text;
        return text;
    }
    case VKind::Date: {
        DateTime d = *toDate(v);
        d.nanosecond = 0;
        return Value::ofDate(d);
    }
    case VKind::Timestamp: {
        Value r = Value::ofDate(t.scale >= 0 ? roundFraction(*toDate(v), t.scale) : *toDate(v), true);
        r.timestampDigits = qint8(qBound(-1, t.scale, 9));
        return r;
    }
    case VKind::TimestampTz:
    case VKind::TimestampLtz: {
        const tz::ZonedTime z = toZoned(v);
        // zones are whole minutes apart: the instant's fraction is the local time's
        Value r = Value::ofZoned(t.scale >= 0 ? roundFraction(z.utc, t.scale) : z.utc, z.zone);
        if (t.kind == VKind::TimestampLtz) {
            r.kind = VKind::TimestampLtz;
            r.text.clear();
        }
        r.timestampDigits = qint8(qBound(-1, t.scale, 9));
        return r;
    }
    case VKind::IntervalYM:
    case VKind::IntervalDS: {
        const bool ym = t.kind == VKind::IntervalYM;
        qint64 amount = 0;
        if (v.kind == t.kind)
            amount = v.interval;
        else if (v.kind == VKind::Text)
            amount = guarded(
                [&] { return ym ? tz::toYearMonth(v.text, lang()) : tz::toDaySecond(v.text, lang()); });
        else
            raise(6502);
        const int leading = t.precision >= 0 ? t.precision : 2;
        const int fraction = ym ? 0 : t.scale >= 0 && t.scale <= 9 ? t.scale : 6;
        amount = guarded([&] {
            return ym ? tz::fitYearMonth(amount, leading, lang())
                      : tz::fitDaySecond(amount, leading, fraction, lang());
        });
        return Value::ofInterval(amount, ym, leading, fraction);
    }
    case VKind::Boolean:
        if (v.kind != VKind::Boolean)
            raise(6502, {});
        return v;
    case VKind::Raw: {
        Value r;
        r.kind = VKind::Raw;
        r.raw = v.kind == VKind::Raw ? v.raw : QByteArray::fromHex(toText(v).toLatin1());
        return r;
    }
    case VKind::Record: {
        if (v.isNull())
            return newValue(t);
        if (v.kind != VKind::Record || !t.record)
            raise(6504);
        Value r = newValue(t);
        if (v.record->fields.size() != r.record->fields.size())
            raise(6504);
        for (size_t i = 0; i < r.record->fields.size(); ++i)
            r.record->fields[i] = convert(v.record->fields[i], t.record->types[i]);
        return r;
    }
    case VKind::Collection:
        if (v.isNull()) {
            Value c = newValue(t);
            c.collection->atomicNull = !t.collection || !t.collection->associative;
            return c;
        }
        if (v.kind != VKind::Collection)
            raise(6502, {});
        return v.deepCopy();
    case VKind::Cursor:
        return v;
    }
    return v;
}

// The same for a value no longer needed: one the type holds as it is moves there.
Value Interpreter::convert(Value &&v, const TypeDesc &t) const
{
    if (holdsAsIs(v, t))
        return std::move(v);
    return convert(static_cast<const Value &>(v), t);
}

Value Interpreter::newValue(const TypeDesc &t) const
{
    Value v;
    if (t.kind == VKind::Record && t.record) {
        v.kind = VKind::Record;
        v.record = std::make_shared<Record>();
        v.record->desc = t.record;
        for (const TypeDesc &ft : t.record->types)
            v.record->fields.push_back(ft.kind == VKind::Record || ft.kind == VKind::Collection ? newValue(ft)
                                                                                                : Value());
    } else if (t.kind == VKind::Collection) {
        v.kind = VKind::Collection;
        v.collection = std::make_shared<Collection>();
        v.collection->desc = t.collection;
        v.collection->atomicNull = t.collection && !t.collection->associative;
    } else if (t.kind == VKind::Cursor) {
        v.kind = VKind::Cursor;
        v.cursor = std::make_shared<CursorState>();
    }
    return v;
}

// A new variable's or element's value: a record takes its fields' defaults, and a field that is
// a record of its own takes that record's.
Value Interpreter::initialValue(const TypeDesc &t, Scope &scope)
{
    Value v = newValue(t);
    if (v.kind == VKind::Record)
        takeDefaults(*v.record, scope);
    return v;
}

void Interpreter::takeDefaults(Record &r, Scope &scope)
{
    if (!r.desc)
        return;
    const RecordDesc &d = *r.desc;
    for (size_t i = 0; i < r.fields.size() && i < d.types.size(); ++i) {
        if (i < d.defaults.size() && d.defaults[i])
            r.fields[i] = convert(eval(*d.defaults[i], scope), d.types[i]);
        else if (r.fields[i].kind == VKind::Record && r.fields[i].record)
            takeDefaults(*r.fields[i].record, scope);
    }
}

TypeDesc Interpreter::scalarType(const TypeRef &r) const
{
    TypeDesc t;
    t.name = r.text;
    t.notNull = r.notNull;
    const QString n = r.names.value(0);
    if (r.names.size() != 1) {
        t.name = QString(); // a package's type or a schema's: not a scalar
        return t;
    }
    static const QSet<QString> texts = {
        QStringLiteral("VARCHAR2"),  QStringLiteral("VARCHAR"), QStringLiteral("STRING"),
        QStringLiteral("NVARCHAR2"), QStringLiteral("CLOB"),    QStringLiteral("NCLOB"),
        QStringLiteral("LONG"),      QStringLiteral("ROWID"),   QStringLiteral("UROWID")};
    static const QSet<QString> integers = {QStringLiteral("INTEGER"),        QStringLiteral("INT"),
                                           QStringLiteral("SMALLINT"),       QStringLiteral("PLS_INTEGER"),
                                           QStringLiteral("BINARY_INTEGER"), QStringLiteral("NATURAL"),
                                           QStringLiteral("NATURALN"),       QStringLiteral("POSITIVE"),
                                           QStringLiteral("POSITIVEN"),      QStringLiteral("SIGNTYPE"),
                                           QStringLiteral("SIMPLE_INTEGER")};
    static const QSet<QString> numbers = {
        QStringLiteral("NUMBER"), QStringLiteral("NUMERIC"),      QStringLiteral("DECIMAL"),
        QStringLiteral("DEC"),    QStringLiteral("FLOAT"),        QStringLiteral("REAL"),
        QStringLiteral("DOUBLE"), QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE")};
    const bool national = n.startsWith(u'N');
    if (texts.contains(n)) {
        t.kind = VKind::Text;
        t.length = r.length;
        t.charSemantics = r.charSemantics || national || (!r.byteSemantics && m_host.nls().nlsLengthChar);
    } else if (n == QLatin1String("CHAR") || n == QLatin1String("NCHAR") || n == QLatin1String("CHARACTER")) {
        t.kind = VKind::Text;
        t.length = r.length > 0 ? r.length : 1;
        t.blankPadded = true;
        t.charSemantics = r.charSemantics || national || (!r.byteSemantics && m_host.nls().nlsLengthChar);
    } else if (integers.contains(n)) {
        t.kind = VKind::Number;
        t.integer = true;
        if (n == QLatin1String("NATURALN") || n == QLatin1String("POSITIVEN") ||
            n == QLatin1String("SIMPLE_INTEGER"))
            t.notNull = true;
        if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
            // NUMBER(38,0) in STANDARD
            t.precision = 38;
            t.scale = 0;
        } else {
            t.ranged = true;
            t.rangeLow = n.startsWith(QLatin1String("NATURAL"))    ? 0
                         : n.startsWith(QLatin1String("POSITIVE")) ? 1
                         : n == QLatin1String("SIGNTYPE")          ? -1
                                                                   : -2147483648LL;
            t.rangeHigh = n == QLatin1String("SIGNTYPE") ? 1 : 2147483647LL;
            if (n == QLatin1String("PLS_INTEGER") || n == QLatin1String("BINARY_INTEGER") ||
                n == QLatin1String("SIMPLE_INTEGER"))
                t.rangeError = 1426;
            t.binaryInteger = n == QLatin1String("SIMPLE_INTEGER") ? 2 : 1;
        }
    } else if (numbers.contains(n)) {
        t.kind = VKind::Number;
        if (r.precision > 0 && n != QLatin1String("FLOAT")) {
            t.precision = r.precision;
            t.scale = r.scale >= 0 || r.scale < -84 ? std::max(r.scale, 0) : r.scale;
            if (r.scale == -1 && !r.scaleGiven)
                t.scale = 0;
        } else if (r.scaleGiven && r.scale >= -84 && r.scale <= 127 && n == QLatin1String("NUMBER")) {
            // NUMBER(*,s): the scale with the largest precision
            t.precision = 38;
            t.scale = r.scale;
        } else if (n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") ||
                   n == QLatin1String("DEC")) {
            t.precision = 38;
            t.scale = 0;
        }
    } else if (n == QLatin1String("DATE")) {
        t.kind = VKind::Date;
    } else if (n == QLatin1String("TIMESTAMP WITH TIME ZONE") ||
               n == QLatin1String("TIMESTAMP_TZ_UNCONSTRAINED")) {
        t.kind = VKind::TimestampTz;
    } else if (n == QLatin1String("TIMESTAMP WITH LOCAL TIME ZONE") ||
               n == QLatin1String("TIMESTAMP_LTZ_UNCONSTRAINED")) {
        t.kind = VKind::TimestampLtz;
    } else if (n == QLatin1String("INTERVAL YEAR TO MONTH") ||
               n == QLatin1String("YMINTERVAL_UNCONSTRAINED")) {
        // YEAR(2) unless declared; the unconstrained subtype takes the widest
        t.kind = VKind::IntervalYM;
        t.precision = n.startsWith(u'Y') ? 9 : r.precision >= 0 ? r.precision : 2;
        t.scale = 0;
    } else if (n == QLatin1String("INTERVAL DAY TO SECOND") ||
               n == QLatin1String("DSINTERVAL_UNCONSTRAINED")) {
        t.kind = VKind::IntervalDS;
        t.precision = n.startsWith(u'D') ? 9 : r.precision >= 0 ? r.precision : 2;
        t.scale = n.startsWith(u'D') ? 9 : r.scale >= 0 ? r.scale : 6;
    } else if (n.startsWith(QLatin1String("TIMESTAMP"))) {
        t.kind = VKind::Timestamp;
    } else if (n == QLatin1String("BOOLEAN")) {
        t.kind = VKind::Boolean;
    } else if (n == QLatin1String("RAW") || n == QLatin1String("BLOB") || n == QLatin1String("LONG RAW")) {
        t.kind = VKind::Raw;
    } else if (n == QLatin1String("SYS_REFCURSOR")) {
        t.kind = VKind::Cursor;
    } else {
        t.name = QString(); // not a scalar
    }
    if (t.kind == VKind::Timestamp || t.kind == VKind::TimestampTz || t.kind == VKind::TimestampLtz)
        t.scale = r.scale >= 0 && r.scale <= 9 ? r.scale : Number::kNoScale; // TIMESTAMP(n)
    return t;
}

TypeDesc Interpreter::recordOf(const std::vector<std::pair<QString, TypeDesc>> &columns) const
{
    TypeDesc t;
    t.kind = VKind::Record;
    t.record = std::make_shared<RecordDesc>();
    for (const auto &[name, type] : columns) {
        t.record->names.append(name);
        TypeDesc f = type;
        f.notNull = false;
        t.record->types.push_back(f);
        t.record->defaults.push_back(nullptr);
    }
    return t;
}

TypeDesc Interpreter::resolveType(const TypeRef &r, Scope &scope)
{
    if (r.attribute.isEmpty()) {
        if (r.names.size() >= 2)
            if (Symbol *s = builtinPackageType(r.names, scope)) {
                TypeDesc t = s->type;
                t.notNull = t.notNull || r.notNull;
                return t;
            }
        TypeDesc t = scalarType(r);
        if (!t.name.isEmpty() || t.kind != VKind::Null) {
            t.notNull = t.notNull || r.notNull;
            return t;
        }
        // a declared type: TYPE, SUBTYPE, or a package's
        Symbol *s = r.names.size() >= 2 ? packageType(r.names, scope) : nullptr;
        if (!s)
            s = lookupPath(r.names, scope);
        if (s && s->kind == Symbol::Type) {
            TypeDesc t2 = s->type;
            t2.notNull = t2.notNull || r.notNull;
            return t2;
        }
        if (TypeDesc c = schemaCollection(ownerOf(scope), r.names); c.kind == VKind::Collection) {
            c.notNull = c.notNull || r.notNull;
            return c;
        }
        return TypeDesc{}; // object types and the like: untyped
    }
    if (r.attribute == QLatin1String("TYPE")) {
        if (Symbol *s = lookupPath(r.names.mid(0, 1), scope);
            s && (s->kind == Symbol::Var) && r.names.size() == 1) {
            // a variable's NOT NULL goes with its type, as a column's does not
            return s->type;
        }
        if (r.names.size() >= 2) {
            // record.field%TYPE
            if (Symbol *s = scope.find(r.names[0]); s && s->kind == Symbol::Var && s->type.record) {
                const int i = s->type.record->indexOf(r.names[1]);
                if (i >= 0)
                    return s->type.record->types[size_t(i)];
            }
            if (Symbol *s = lookupPath(r.names, scope); s && s->kind == Symbol::Var)
                return s->type;
            const auto cols = m_host.columnsOf(ownerOf(scope), r.names.mid(0, r.names.size() - 1));
            for (const auto &[name, type] : cols)
                if (name == r.names.back()) {
                    TypeDesc t = type;
                    t.notNull = false;
                    return t;
                }
        }
        return TypeDesc{};
    }
    // %ROWTYPE: a table's or view's row, or a cursor's (a package's too: pkg.c%ROWTYPE)
    Symbol *cursor = nullptr;
    if (r.names.size() == 1)
        cursor = scope.find(r.names[0]);
    else if (r.names.size() <= 3 && !scope.find(r.names[0]))
        cursor = lookupPath(r.names, scope);
    if (Symbol *s = cursor; s && s->kind == Symbol::Cursor && s->decl) {
        if (!s->type.record) {
            Frame standIn;
            Scope probe;
            probe.parent = s->home;
            probe.frame = cursorHome(*s, standIn);
            if (const EmbeddedSql *sql = embeddedFor(probe, s->decl->sqlOffset))
                s->type = recordOf(describeWithBinds(*sql, probe));
        }
        return s->type;
    }
    return recordOf(m_host.columnsOf(ownerOf(scope), r.names));
}

// A schema-level TABLE OF or VARRAY type; an untyped TypeDesc when the name is none. Its
// elements are of a built-in type or of another collection type (an object type's
// instances stay out: their elements are untyped).
TypeDesc Interpreter::schemaCollection(const QString &owner, const QStringList &names, int depth)
{
    if (names.isEmpty() || names.size() > 2 || depth > 8)
        return {};
    const auto c = guarded([&] { return m_host.collectionType(owner, names); });
    if (!c)
        return {};
    TypeDesc t;
    t.kind = VKind::Collection;
    t.name = c->name;
    t.collection = std::make_shared<CollectionDesc>();
    t.collection->limit = int(c->limit);
    if (!c->elementOwner.isEmpty()) {
        t.collection->element = schemaCollection(c->owner, {c->elementOwner, c->elementName}, depth + 1);
    } else {
        TypeRef e;
        e.names = QStringList{c->elementName};
        e.text = c->elementName;
        e.length = c->elementLength;
        e.precision = c->elementPrecision;
        e.scale = c->elementScale;
        e.scaleGiven = c->elementScaleGiven;
        t.collection->element = scalarType(e);
    }
    return t;
}

std::vector<std::pair<QString, TypeDesc>> Interpreter::describeWithBinds(const EmbeddedSql &sql, Scope &scope)
{
    return guarded([&] { return m_host.describe(ownerOf(scope), sql.boundText); });
}

} // namespace interp

} // namespace engine::plsql
