// The executor for the schema objects that are neither tables nor stored code: views (with
// their constraints, dependencies and revalidation), synonyms, clusters, database links and
// object types. Also the queries sent through a database link.
//
// Database-link passwords are sealed with a random key kept in the database's q$meta: an
// HMAC-SHA256 keystream in counter mode (encryption key) and an HMAC-SHA256 tag (a separate
// key) over the nonce and the ciphertext. No view returns them.

#include "engine/Lexer.h"
#include "engine/Parser.h"
#include "engine/Session.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace {

using ast::StatementKind;

// A dependency on a stored object, as recordDependencies takes it.
TableRef referenceTo(const catalog::ObjectRow &object)
{
    // The object id is what recordDependencies removes duplicates by. Owner, name and type are
    // copied too because they are stored beside the id in q$dependencies.
    TableRef ref;
    ref.owner = object.owner;
    ref.name = object.name;
    ref.kind = object.type;
    ref.objectId = object.id;
    return ref;
}

// ---- sealed link passwords ----

QByteArray hmac(const QByteArray &key, const QByteArray &data)
{
    // Qt's function takes the message first and the key second, the reverse of this wrapper's
    // order. Swapping them would still compile and would give different 32-byte results.
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// Reads the master key from which sealPassword and openPassword derive their two working keys.
// Links sealed under one master key cannot be opened under another, so this row must outlive the
// stored links.
QByteArray linkKey(sqlite3 *db)
{
    const QByteArray key =
        sqlScalar(db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = 'link_key'")).toByteArray();
    // A missing row gives an empty array, so it ends here in the same internal error as a key that
    // is too short.
    if (key.size() < 32)
        throwInternal(QStringLiteral("link key"));
    return key;
}

// Builds length bytes by hashing the nonce followed by a running counter. The same key and nonce
// give the same bytes again, and this is what lets openPassword undo sealPassword.
QByteArray keystream(const QByteArray &key, const QByteArray &nonce, qsizetype length)
{
    QByteArray out;
    // Each round adds 32 bytes and the surplus is cut off afterwards. For a length of 40, two
    // rounds make 64 bytes, truncated to 40; a length of 0 runs no round at all.
    for (quint32 counter = 0; out.size() < length; ++counter) {
        QByteArray block = nonce;
        // The counter is written as four bytes, highest first, independent of the machine's byte
        // order. Changing this layout would make the passwords already stored unreadable.
        block.append(char(counter >> 24))
            .append(char(counter >> 16))
            .append(char(counter >> 8))
            .append(char(counter));
        out += hmac(key, block);
    }
    out.truncate(length);
    return out;
}

// Returns one version byte, the 16-byte nonce, the encrypted UTF-8 text and a 32-byte tag, in that
// order. A password of three ASCII characters therefore takes 1 + 16 + 3 + 32 = 52 bytes.
// openPassword cuts the value up by these same sizes.
QByteArray sealPassword(sqlite3 *db, const QString &password)
{
    const QByteArray master = linkKey(db);
    // Two keys are derived from the master by hashing two different labels, so encryption and tag
    // do not share a key. Both labels must match those in openPassword letter for letter.
    const QByteArray encKey = hmac(master, QByteArrayLiteral("link-password-encryption"));
    const QByteArray macKey = hmac(master, QByteArrayLiteral("link-password-authentication"));
    QByteArray nonce(16, Qt::Uninitialized);
    // The generator fills whole 32-bit words, so the nonce size has to be a multiple of four; 16
    // bytes are four words. A fresh nonce for each call keeps two links with the same password
    // from getting the same keystream.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(nonce.data()),
                                         reinterpret_cast<quint32 *>(nonce.data() + nonce.size()));
    QByteArray data = password.toUtf8();
    const QByteArray stream = keystream(encKey, nonce, data.size());
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ stream[i]);
    // The tag is computed over the version byte as well as the nonce and the data, so a change to
    // any of them shows up on opening.
    QByteArray sealed = QByteArray(1, '\x01') + nonce + data;
    return sealed + hmac(macKey, sealed);
}

// Returns nothing when the value is too short, has another version byte or fails the tag check,
// and leaves it to the caller to choose the error. A missing master key still throws, through
// linkKey.
std::optional<QString> openPassword(sqlite3 *db, const QByteArray &sealed)
{
    // The smallest valid value is 49 bytes, which is an empty password. The size test has to stand
    // first, as it also protects the read of byte 0.
    if (sealed.size() < 1 + 16 + 32 || sealed.at(0) != '\x01')
        return std::nullopt;
    const QByteArray master = linkKey(db);
    const QByteArray encKey = hmac(master, QByteArrayLiteral("link-password-encryption"));
    const QByteArray macKey = hmac(master, QByteArrayLiteral("link-password-authentication"));
    const QByteArray body = sealed.left(sealed.size() - 32);
    const QByteArray tag = sealed.right(32);
    const QByteArray expected = hmac(macKey, body);
    // Differences are gathered with OR over all 32 bytes. The loop has no early exit, so its
    // duration does not depend on where the tags first differ.
    unsigned char diff = 0;
    for (int i = 0; i < 32; ++i)
        diff |= static_cast<unsigned char>(tag[i] ^ expected[i]);
    // The tag is checked before anything is decrypted, so altered data or a wrong key ends here
    // instead of producing garbage text.
    if (diff != 0)
        return std::nullopt;
    const QByteArray nonce = body.mid(1, 16);
    QByteArray data = body.mid(17);
    const QByteArray stream = keystream(encKey, nonce, data.size());
    // XOR with the same keystream is its own inverse, so this loop is identical to the one in
    // sealPassword.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ stream[i]);
    return QString::fromUtf8(data);
}

// ---- helpers ----

bool isBuiltinType(const QString &name)
{
    // The set is built once, on the first call. Lookup is case-sensitive and takes the bare type
    // name in upper case, without length or precision. executeCreateType uses it to decide which
    // type references need no lookup in the catalog.
    static const QSet<QString> names{QStringLiteral("NUMBER"),
                                     QStringLiteral("INTEGER"),
                                     QStringLiteral("FLOAT"),
                                     QStringLiteral("DECIMAL"),
                                     QStringLiteral("NUMERIC"),
                                     QStringLiteral("REAL"),
                                     QStringLiteral("SMALLINT"),
                                     QStringLiteral("VARCHAR2"),
                                     QStringLiteral("CHAR"),
                                     QStringLiteral("NCHAR"),
                                     QStringLiteral("NVARCHAR2"),
                                     QStringLiteral("DATE"),
                                     QStringLiteral("TIMESTAMP"),
                                     QStringLiteral("TIMESTAMP WITH TIME ZONE"),
                                     QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE"),
                                     QStringLiteral("CLOB"),
                                     QStringLiteral("NCLOB"),
                                     QStringLiteral("BLOB"),
                                     QStringLiteral("BFILE"),
                                     QStringLiteral("RAW"),
                                     QStringLiteral("LONG"),
                                     QStringLiteral("LONG RAW"),
                                     QStringLiteral("ROWID"),
                                     QStringLiteral("UROWID"),
                                     QStringLiteral("BINARY_FLOAT"),
                                     QStringLiteral("BINARY_DOUBLE"),
                                     QStringLiteral("BOOLEAN"),
                                     QStringLiteral("PLS_INTEGER"),
                                     QStringLiteral("BINARY_INTEGER"),
                                     QStringLiteral("NATURAL"),
                                     QStringLiteral("POSITIVE"),
                                     QStringLiteral("SIMPLE_INTEGER")};
    return names.contains(name);
}

// Gives the smallest prime that is not below n: 8 gives 11, since 8 and 10 are even and 9 divides
// by 3, while 7 stays 7. Anything up to 2, zero and negative values included, gives 2.
qint64 nextPrime(qint64 n)
{
    if (n <= 2)
        return 2;
    for (qint64 p = n;; ++p) {
        bool prime = p % 2 != 0;
        // Even candidates were ruled out just above, so trying odd divisors up to the square root
        // is enough.
        for (qint64 d = 3; prime && d * d <= p; d += 2)
            prime = p % d != 0;
        if (prime)
            return p;
    }
}

// The SID a link's USING text names: a plain SID, or the service at the end of an
// easy-connect string (//host:port/SID).
QString sidOfConnectString(const QString &text)
{
    QString s = text.trimmed();
    // Only the part after the last slash is kept. Then a port and a domain are cut off:
    // //host:port/sales.world gives sales.world, then sales, then SALES. Text without a slash goes
    // through the same cuts, so sales.world alone also gives SALES.
    if (s.contains(u'/'))
        s = s.section(u'/', -1);
    s = s.section(u':', 0, 0).section(u'.', 0, 0);
    return s.toUpper();
}

} // namespace

// ---------------------------------------------------------------- number literals of DDL

QString integerLiteralText(const QString &text)
{
    // 1.0E28, -1E28, 1e3: the integer the literal denotes, in plain digits.
    static const QRegularExpression scientific(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?[eE]([+-]?\\d+)$"));
    // Only literals with an exponent are rewritten. Plain digits, plain decimals and anything else
    // that does not match go back exactly as they came, surrounding spaces included.
    const auto m = scientific.match(text.trimmed());
    if (!m.hasMatch())
        return text;
    QString digits = m.captured(2) + m.captured(3);
    // The point is dropped by joining both digit groups, and the exponent shrinks by the number of
    // decimals. For 1.25e4 the digits are 125 and the exponent becomes 4 - 2 = 2, which gives
    // 12500.
    int exponent = m.captured(4).toInt() - int(m.captured(3).size());
    // The limit keeps a huge exponent from building an enormous string. It applies after the
    // decimals are subtracted, so 1.0e61 is still written out while 1e61 comes back unchanged.
    if (exponent > 60)
        return text;
    if (exponent >= 0) {
        digits += QString(exponent, u'0');
    } else {
        // Only trailing zeros may go; anything else is not an integer.
        while (exponent < 0 && digits.endsWith(u'0')) {
            // A negative exponent is worked off against trailing zeros: 100e-2 loses two and gives
            // 1. For 15e-1 there is no zero to remove, so the original text is returned.
            digits.chop(1);
            ++exponent;
        }
        if (exponent < 0)
            return text;
    }
    // Leading zeros go, but one digit stays. The digits can also be used up entirely, as with 0e-1
    // after its only zero is removed, and the check that follows puts back a 0.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    // The minus sign is dropped for zero, so -0e3 gives 0; a plus sign is dropped in every case.
    return (m.captured(1) == QLatin1String("-") && digits != QLatin1String("0") ? QStringLiteral("-")
                                                                                : QString()) +
           digits;
}

// Works on a copy and leaves the parsed statement alone. Empty texts are skipped so that an option
// that was not given still reads as not given.
ast::SequenceOptions normalisedSequenceOptions(const ast::SequenceOptions &o)
{
    ast::SequenceOptions n = o;
    for (QString *v : {&n.startWith, &n.incrementBy, &n.minValue, &n.maxValue, &n.cache})
        if (!v->isEmpty())
            *v = integerLiteralText(*v);
    return n;
}

void SessionImpl::recordSequenceStart(qint64 sequenceId)
{
    // The start is taken from last_number as it stands at the moment of the call, so the caller
    // must have that column at the starting value by then.
    SqlQuery q(m_db, QStringLiteral("UPDATE \"q$sequences\" SET start_with = last_number WHERE obj_id = ?1"));
    q.bind(1, sequenceId).run();
}

// ---------------------------------------------------------------- dependencies

void SessionImpl::recordDependencies(qint64 objectId, const QList<TableRef> &references)
{
    // The old set is removed first, so each call replaces every dependency of the object. A caller
    // has to pass the full list at once; a second call with more references would lose the earlier
    // ones.
    SqlQuery d(m_db, QStringLiteral("DELETE FROM \"q$dependencies\" WHERE obj_id = ?1"));
    d.bind(1, objectId).run();
    SqlQuery q(m_db, QStringLiteral("INSERT INTO \"q$dependencies\"(obj_id, ref_obj_id, ref_owner, ref_name, "
                                    "ref_type) VALUES (?1, ?2, ?3, ?4, ?5)"));
    QSet<qint64> seen;
    for (const TableRef &r : references) {
        // An object is not recorded as depending on itself, which lets a recursive type be dropped
        // or replaced without blocking itself. An object that is referenced several times gets one
        // row.
        if (r.objectId == objectId || seen.contains(r.objectId))
            continue;
        seen.insert(r.objectId);
        q.reset();
        q.bind(1, objectId).bind(2, r.objectId).bind(3, r.owner).bind(4, r.name).bind(5, r.kind);
        q.run();
    }
}

// ---------------------------------------------------------------- views

namespace {

// The SQLite view is named after the object id, not the user's name: object 57 is stored as V57.
// Equal view names in two schemas therefore do not collide, and CREATE OR REPLACE, which keeps the
// id, finds the same view again.
QString viewStorage(qint64 id)
{
    return QStringLiteral("V") + QString::number(id);
}

} // namespace

// Translates a view's query and (re)makes its SQLite view, columns and dependencies.
// Throws the translation's error; the catalog is unchanged then.
void SessionImpl::compileView(qint64 id, const QString &text, const QStringList &columnNames)
{
    // The stored text is parsed afresh each time, so executeCreateView and revalidateView go
    // through the same steps. Anything but a SELECT is rejected before the session state is
    // changed.
    const ast::StatementPtr parsed = parseStatement(text, m_functions.language);
    if (parsed->kind != StatementKind::Select)
        fail(928);
    // The query is the owner's: its names resolve in the owner's schema, with the owner's rights.
    const auto view = catalog::objectById(m_db, id);
    if (!view)
        fail(942);
    // Puts the session's user, schema and privileges back when the function is left, by return or
    // by exception. Without it a failed translation would leave the session acting as the view's
    // owner.
    struct AsOwner
    {
        SessionImpl &s;
        QString user, schema;
        catalog::PrivilegeSet privileges;
        ~AsOwner()
        {
            s.m_user = user;
            s.m_schema = schema;
            s.m_privileges = privileges;
        }
    } restore{*this, m_user, m_schema, m_privileges};
    // The privilege set is loaded only when the owner is someone else. The schema is switched in
    // both cases, because the session's current schema may differ from its own user.
    if (view->owner != m_user) {
        m_privileges = catalog::privilegesOf(m_db, view->owner);
        m_user = view->owner;
    }
    m_schema = view->owner;
    const Translation t = translate(*parsed, m_resolver);
    // A stored view has nowhere to take bind values from, so a query with parameters is refused.
    if (!t.parameterNames.isEmpty())
        fail(1027);
    QList<ColumnInfo> columns = t.columns;
    // An explicit column list must have exactly one name per query column. It replaces the names
    // but keeps the translated types.
    if (!columnNames.isEmpty()) {
        if (columnNames.size() != columns.size())
            fail(1730);
        for (int i = 0; i < columns.size(); ++i)
            columns[i].name = columnNames.at(i);
    }
    // Duplicates are checked after the renaming, so a query yielding ID twice is accepted if the
    // column list gives the two columns different names.
    QSet<QString> seen;
    for (const ColumnInfo &c : columns) {
        if (seen.contains(c.name))
            fail(957);
        seen.insert(c.name);
    }
    QStringList names;
    for (const ColumnInfo &c : columns)
        names.append(sqlIdent(c.name));
    // From here on things are changed, and the checks above have passed. DROP with IF EXISTS
    // covers a first compilation as well as a later one, since CREATE VIEW would fail on an
    // existing name.
    sqlExec(m_db, QStringLiteral("DROP VIEW IF EXISTS ") + sqlIdent(viewStorage(id)));
    sqlExec(m_db, QStringLiteral("CREATE VIEW ") + sqlIdent(viewStorage(id)) + QStringLiteral(" (") +
                      names.join(QStringLiteral(", ")) + QStringLiteral(") AS ") + t.sql);
    // The column rows are rebuilt from scratch, so a view whose query now returns fewer columns
    // keeps no leftovers.
    SqlQuery del(m_db, QStringLiteral("DELETE FROM \"q$columns\" WHERE obj_id = ?1"));
    del.bind(1, id).run();
    SqlQuery insert(m_db,
                    QStringLiteral("INSERT INTO \"q$columns\"(obj_id, column_id, name, type_name, ora_type, "
                                   "data_length, char_length, data_precision, data_scale, nullable) VALUES "
                                   "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo &c = columns.at(i);
        insert.reset();
        insert.bind(1, id).bind(2, i + 1).bind(3, c.name).bind(4, c.typeName).bind(5, int(c.type));
        insert.bind(6, c.dataLength).bind(7, c.charLength);
        insert.bind(8, c.precision < 0 ? QVariant() : QVariant(c.precision));
        // Only -1 stands for an unset scale, unlike precision, where any negative value does.
        // Other negative scales are stored, because NUMBER allows them.
        insert.bind(9, c.scale == -1 ? QVariant() : QVariant(c.scale));
        insert.bind(10, c.nullable ? QStringLiteral("Y") : QStringLiteral("N"));
        insert.run();
    }
    recordDependencies(id, t.tables);
    // The status changes last, after the view, its columns and its dependencies are in place.
    SqlQuery status(m_db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
    status.bind(1, id).run();
}

// The catalog rows are written first and the query is compiled afterwards, because compileView
// looks up the owner by object id. With FORCE a failing query still leaves the view in the
// catalog, marked INVALID.
void SessionImpl::executeCreateView(const ast::CreateViewStatement &s)
{
    const QString owner = schemaOf(s.name);
    const QString name = s.name.last().text;
    requirePrivilege(owner == m_user ? QStringLiteral("CREATE VIEW") : QStringLiteral("CREATE ANY VIEW"),
                     s.offset);
    const auto existing = catalog::findObject(m_db, owner, name);
    // An existing name is acceptable in one case: OR REPLACE over something that is itself a view.
    // A table of that name still gives error 955.
    if (existing && !(s.orReplace && existing->type == QLatin1String("VIEW")))
        fail(955, {}, s.name.offset);
    QStringList columnNames;
    for (const ast::Name &n : s.columns)
        columnNames.append(n.text);
    qint64 id = 0;
    if (existing) {
        id = existing->id;
        const QString ids = QString::number(id);
        // Replacing keeps the object id, so rows that refer to the view by id remain attached. The
        // old view constraints are deleted here so that the same constraint name can be used again
        // further down.
        sqlExec(m_db, QStringLiteral("DELETE FROM \"q$views\" WHERE obj_id = ") + ids +
                          QStringLiteral("; DELETE FROM \"q$constraints\" WHERE table_id = ") + ids +
                          QStringLiteral(" AND type IN ('O', 'V')"));
        catalog::touchObject(m_db, id);
    } else {
        id = catalog::addObject(m_db, owner, name, QStringLiteral("VIEW"), QStringLiteral("V"), 1);
    }
    SqlQuery v(m_db, QStringLiteral("INSERT INTO \"q$views\"(obj_id, text, read_only, check_option) VALUES "
                                    "(?1, ?2, ?3, ?4)"));
    v.bind(1, id).bind(2, s.queryText).bind(3, s.readOnly ? QStringLiteral("Y") : QStringLiteral("N"));
    v.bind(4, s.checkOption ? QStringLiteral("Y") : QStringLiteral("N")).run();
    // The column list is kept for recompiling.
    {
        SqlQuery names(m_db, QStringLiteral("UPDATE \"q$views\" SET column_names = ?2 WHERE obj_id = ?1"));
        // The names are stored one per line, and NULL means that no list was given. revalidateView
        // splits the text at the same character, so both places must agree.
        names.bind(1, id)
            .bind(2, columnNames.isEmpty() ? QVariant() : QVariant(columnNames.join(u'\n')))
            .run();
    }
    try {
        compileView(id, s.queryText, columnNames);
    } catch (OraException &e) {
        if (!s.force) {
            // The error position counts from the start of the query, but the user sees the whole
            // CREATE VIEW. Adding the query's position in the statement corrects that: offset 7 in
            // a query that begins at 20 becomes 27.
            if (e.error().offset >= 0 && s.query)
                e.setOffset(e.error().offset + int(s.text.indexOf(s.queryText)));
            throw;
        }
        // FORCE: the view exists without a valid query until the objects it names do.
        sqlExec(m_db, QStringLiteral("DROP VIEW IF EXISTS ") + sqlIdent(viewStorage(id)));
        SqlQuery del(m_db, QStringLiteral("DELETE FROM \"q$columns\" WHERE obj_id = ?1"));
        del.bind(1, id).run();
        SqlQuery status(m_db,
                        QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
        status.bind(1, id).run();
    }
    if (s.readOnly || s.checkOption) {
        // READ ONLY and CHECK OPTION are recorded as constraints of the view. Without a name in
        // the statement a system name is made up, and the generated column says which of the two
        // happened.
        const QString constraint =
            s.constraintName.isEmpty() ? systemConstraintName() : s.constraintName.text;
        if (catalog::findConstraint(m_db, owner, constraint))
            fail(2264, {}, s.constraintName.offset);
        SqlQuery c(m_db,
                   QStringLiteral("INSERT INTO \"q$constraints\"(owner, name, table_id, type, columns, "
                                  "status, validated, generated, last_change) VALUES (?1, ?2, ?3, ?4, '', "
                                  "'ENABLED', 'NOT VALIDATED', ?5, ?6)"));
        c.bind(1, owner).bind(2, constraint).bind(3, id);
        // READ ONLY takes precedence if both flags are set, and one row is written in either case.
        c.bind(4, s.readOnly ? QStringLiteral("O") : QStringLiteral("V"));
        c.bind(5,
               s.constraintName.isEmpty() ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"));
        c.bind(6, catalog::nowText()).run();
    }
}

// Compiles a stored view again from its saved text and column list. On failure it undoes what the
// attempt changed and throws error 4063 with the view's name, so the status is left as it was;
// marking it INVALID is up to the caller.
void SessionImpl::revalidateView(const catalog::ObjectRow &view, int offset)
{
    SqlQuery q(m_db, QStringLiteral("SELECT text, column_names FROM \"q$views\" WHERE obj_id = ?1"));
    q.bind(1, view.id);
    if (!q.next())
        fail(942, {}, offset);
    const QString text = q.text(0);
    const QStringList columnNames = q.isNull(1) ? QStringList() : q.text(1).split(u'\n', Qt::SkipEmptyParts);
    // Ends the read of q$views before the savepoint is opened and compileView starts dropping and
    // creating the SQLite view.
    q.reset();
    // The savepoint covers the part of compileView that writes. If an insert fails after the old
    // view was dropped, rolling back to it restores the view together with its columns and
    // dependencies.
    sqlExec(m_db, QStringLiteral("SAVEPOINT \"q$revalidate\""));
    try {
        compileView(view.id, text, columnNames);
    } catch (const OraException &) {
        char *error = nullptr;
        // ROLLBACK TO undoes the changes but leaves the savepoint open, hence the RELEASE after
        // it. The result is ignored on purpose, so that the 4063 below is the error reported; the
        // message SQLite allocates must still be freed.
        sqlite3_exec(m_db, "ROLLBACK TO \"q$revalidate\"; RELEASE \"q$revalidate\"", nullptr, nullptr,
                     &error);
        sqlite3_free(error);
        fail(4063, {QStringLiteral("view ") + quotedName(view.owner, view.name)}, offset);
    }
    sqlExec(m_db, QStringLiteral("RELEASE \"q$revalidate\""));
}

// ---------------------------------------------------------------- synonyms

void SessionImpl::executeCreateSynonym(const ast::CreateSynonymStatement &s)
{
    // Public synonyms are kept as objects of an owner called PUBLIC, so one of the same name can
    // exist in a user's schema beside them.
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : schemaOf(s.name);
    const QString name = s.name.last().text;
    if (s.isPublic)
        requirePrivilege(QStringLiteral("CREATE PUBLIC SYNONYM"), s.offset);
    else
        requirePrivilege(owner == m_user ? QStringLiteral("CREATE SYNONYM")
                                         : QStringLiteral("CREATE ANY SYNONYM"),
                         s.offset);
    const auto existing = catalog::findObject(m_db, owner, name);
    qint64 id = 0;
    if (existing) {
        // OR REPLACE works on an existing synonym only, and its id is kept. The status is set back
        // to VALID, as the old target may have left it INVALID.
        if (!(s.orReplace && existing->type == QLatin1String("SYNONYM")))
            fail(955, {}, s.name.offset);
        id = existing->id;
        catalog::touchObject(m_db, id);
        SqlQuery valid(m_db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
        valid.bind(1, id).run();
    } else {
        id = catalog::addObject(m_db, owner, name, QStringLiteral("SYNONYM"), QString(), 1);
    }
    const bool remote = !s.target.dblink.isEmpty();
    // A local target without a schema gets the current schema at creation time, so the synonym
    // does not shift when the schema changes later. Over a link the owner stays NULL, because the
    // remote side decides it.
    const QString targetOwner =
        s.target.hasSchema() ? s.target.parts.front().text : (remote ? QString() : m_schema);
    const QString targetName = s.target.last().text;
    // A synonym may not name itself. With a link the same owner and name belong to another
    // database, so that case is allowed.
    if (targetOwner == owner && targetName == name && !remote)
        fail(1471, {}, s.target.offset);
    // OR REPLACE lets one statement serve a new synonym as well as one whose id was kept.
    SqlQuery q(m_db, QStringLiteral("INSERT OR REPLACE INTO \"q$synonyms\"(obj_id, table_owner, table_name, "
                                    "db_link) VALUES (?1, ?2, ?3, ?4)"));
    q.bind(1, id).bind(2, targetOwner.isEmpty() ? QVariant() : QVariant(targetOwner)).bind(3, targetName);
    q.bind(4, remote ? QVariant(s.target.dblink.text) : QVariant()).run();
    QList<TableRef> refs;
    if (!remote) {
        // The target need not exist: a synonym for a missing object is created without a
        // dependency. The call after this block also clears the references of a replaced synonym,
        // even when the new list is empty.
        if (const auto target = catalog::findObject(m_db, targetOwner, targetName))
            refs.append(referenceTo(*target));
    }
    recordDependencies(id, refs);
}

// A synonym left INVALID becomes valid again once its target exists.
void SessionImpl::revalidateSynonym(const catalog::ObjectRow &synonym)
{
    SqlQuery q(m_db, QStringLiteral(
                         "SELECT table_owner, table_name, db_link FROM \"q$synonyms\" WHERE obj_id = ?1"));
    q.bind(1, synonym.id);
    // Nothing is done without a q$synonyms row, or when a link is set, since a remote target
    // cannot be looked up in this catalog.
    if (!q.next() || !q.isNull(2))
        return;
    const auto target = catalog::findObject(m_db, q.text(0), q.text(1));
    q.reset();
    if (!target)
        return;
    try {
        // The dependency is recorded before the status changes, because a synonym created ahead of
        // its target has none yet.
        recordDependencies(synonym.id, {referenceTo(*target)});
        SqlQuery status(m_db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
        status.bind(1, synonym.id).run();
    } catch (const OraException &) {
        // another session holds the catalog: the status waits for a later use
    }
}

// ---------------------------------------------------------------- clusters

namespace {

// Searches by type in q$objects, so another kind of object with the same owner and name is not
// returned. The cluster functions below and the cluster branch of dropOtherObject use it for that
// reason.
std::optional<catalog::ObjectRow> findCluster(sqlite3 *db, const QString &owner, const QString &name)
{
    const QVariant id =
        sqlScalar(db,
                  QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 "
                                 "AND type = 'CLUSTER'"),
                  {owner, name});
    if (id.isNull())
        return std::nullopt;
    return catalog::objectById(db, id.toLongLong());
}

} // namespace

// The checks for privilege, owner, name, tablespace and duplicate columns all come before
// addObject. Afterwards three tables are filled under the new id: q$objects, q$clusters and
// q$columns.
void SessionImpl::createCluster(const ast::ObjectDdlStatement &s)
{
    const QString owner = schemaOf(s.name);
    const QString name = s.name.last().text;
    requirePrivilege(
        owner == m_user ? QStringLiteral("CREATE CLUSTER") : QStringLiteral("CREATE ANY CLUSTER"), s.offset);
    if (!catalog::findUser(m_db, owner))
        fail(1918, {owner}, s.name.offset);
    checkNameFree(owner, name, s.name.offset);
    if (findCluster(m_db, owner, name))
        fail(955, {}, s.name.offset);
    QString tablespace = s.tablespace.text;
    // Without a TABLESPACE clause the owner's default is used, not that of the user running the
    // statement. The owner was confirmed above, so the result can be dereferenced directly.
    if (tablespace.isEmpty())
        tablespace = catalog::findUser(m_db, owner)->defaultTablespace;
    if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {tablespace})
            .isNull())
        fail(959, {tablespace}, s.offset);
    QSet<QString> seen;
    for (const ast::ColumnDef &c : s.columns) {
        if (seen.contains(c.name.text))
            fail(957, {}, c.offset);
        seen.insert(c.name.text);
    }
    const qint64 id = catalog::addObject(m_db, owner, name, QStringLiteral("CLUSTER"), QString(), 5);
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$clusters\"(obj_id, cluster_type, key_size, hashkeys, "
                              "hash_expression, tablespace, single_table) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                              "?7)"));
    q.bind(1, id).bind(2, s.hash ? QStringLiteral("HASH") : QStringLiteral("INDEX"));
    q.bind(3, s.size.isEmpty() ? QVariant() : QVariant(s.size.toLongLong()));
    // The number of hash keys is rounded up to a prime, so HASHKEYS 100 is stored as 101. Index
    // clusters store 0.
    q.bind(4, s.hash ? nextPrime(s.hashKeys.toLongLong()) : 0);
    q.bind(5, s.hashExpression.isEmpty() ? QVariant() : QVariant(s.hashExpression));
    q.bind(6, tablespace).bind(7, s.singleTable ? QStringLiteral("Y") : QStringLiteral("N")).run();
    // The key columns are the cluster's own columns (DBA_TAB_COLUMNS lists them under its name).
    SqlQuery insert(m_db,
                    QStringLiteral("INSERT INTO \"q$columns\"(obj_id, column_id, name, type_name, ora_type, "
                                   "data_length, char_length, data_precision, data_scale, nullable, "
                                   "char_used) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'Y', ?10)"));
    // Columns are numbered from 1 in the order of the statement. createClusterIndex and
    // placeTableInCluster read them back as the cluster key.
    int position = 0;
    for (const ast::ColumnDef &c : s.columns) {
        const ColumnInfo info = columnInfoFor(c.type, m_functions.language);
        insert.reset();
        insert.bind(1, id).bind(2, ++position).bind(3, c.name.text).bind(4, info.typeName);
        insert.bind(5, int(info.type)).bind(6, info.dataLength).bind(7, info.charLength);
        insert.bind(8, info.precision < 0 ? QVariant() : QVariant(info.precision));
        insert.bind(9, info.scale == -1 ? QVariant() : QVariant(info.scale));
        insert.bind(10, c.type.charSemantics ? QStringLiteral("C") : QStringLiteral("B"));
        insert.run();
    }
}

// SIZE is the only property written here. Without it the statement still succeeds and just touches
// the object.
void SessionImpl::alterCluster(const ast::ObjectDdlStatement &s)
{
    const QString owner = schemaOf(s.name);
    const auto cluster = findCluster(m_db, owner, s.name.last().text);
    if (!cluster)
        fail(943, {}, s.name.offset);
    if (owner != m_user)
        requirePrivilege(QStringLiteral("ALTER ANY CLUSTER"), s.offset);
    if (!s.size.isEmpty()) {
        SqlQuery q(m_db, QStringLiteral("UPDATE \"q$clusters\" SET key_size = ?2 WHERE obj_id = ?1"));
        q.bind(1, cluster->id).bind(2, s.size.toLongLong()).run();
    }
    catalog::touchObject(m_db, cluster->id);
}

// Handles database links, clusters and object types, and returns false for any other kind so that
// the caller can deal with it. True means the object is gone; problems on the way are thrown.
bool SessionImpl::dropOtherObject(const ast::DropStatement &s)
{
    const QString type = s.objectType;
    if (type == QLatin1String("DATABASE LINK")) {
        const QString name = s.name.last().text;
        // A private link is looked for under the session user alone, without a schema, so another
        // user's link cannot be named here.
        const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : m_user;
        if (s.isPublic)
            requirePrivilege(QStringLiteral("DROP PUBLIC DATABASE LINK"), s.offset);
        if (sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$db_links\" WHERE owner = ?1 AND name = ?2"),
                      {owner, name})
                .isNull())
            fail(2024, {}, s.name.offset);
        SqlQuery q(m_db, QStringLiteral("DELETE FROM \"q$db_links\" WHERE owner = ?1 AND name = ?2"));
        q.bind(1, owner).bind(2, name).run();
        // The open session is cached by link name, so it has to go with the row. Otherwise
        // linkSession would keep serving a link that no longer exists.
        m_links.remove(name);
        return true;
    }
    if (type == QLatin1String("CLUSTER")) {
        const QString owner = schemaOf(s.name);
        const auto cluster = findCluster(m_db, owner, s.name.last().text);
        if (!cluster)
            fail(943, {}, s.name.offset);
        if (owner != m_user)
            requirePrivilege(QStringLiteral("DROP ANY CLUSTER"), s.offset);
        // The table ids are collected completely and the query is closed before the first table is
        // dropped, so the loop below does not change tables while they are being read.
        QList<qint64> tables;
        {
            SqlQuery q(m_db,
                       QStringLiteral("SELECT DISTINCT table_id FROM \"q$cluster_tables\" WHERE cluster_id = "
                                      "?1 ORDER BY table_id"));
            q.bind(1, cluster->id);
            while (q.next())
                tables.append(q.integer(0));
        }
        // A cluster that still holds tables is dropped only with INCLUDING TABLES. An empty one
        // needs no such clause.
        if (!tables.isEmpty() && !s.includingTables)
            fail(951, {}, s.name.offset);
        for (qint64 t : std::as_const(tables))
            if (const auto table = catalog::objectById(m_db, t))
                dropTableObject(*table, s.cascade);
        const QString id = QString::number(cluster->id);
        // The order matters: the index objects are found through q$indexes, so they must be
        // deleted from q$objects before the q$indexes rows go. The cluster's own object row is
        // deleted last.
        sqlExec(m_db,
                QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id IN (SELECT obj_id FROM \"q$indexes\" "
                               "WHERE table_id = ") +
                    id + QStringLiteral("); DELETE FROM \"q$indexes\" WHERE table_id = ") + id +
                    QStringLiteral("; DELETE FROM \"q$columns\" WHERE obj_id = ") + id +
                    QStringLiteral("; DELETE FROM \"q$objprivs\" WHERE obj_id = ") + id +
                    QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") + id);
        return true;
    }
    if (type == QLatin1String("TYPE")) {
        const QString owner = schemaOf(s.name);
        const auto object = catalog::findObject(m_db, owner, s.name.last().text);
        if (!object || object->type != QLatin1String("TYPE"))
            fail(4043, {s.name.last().text}, s.name.offset);
        if (owner != m_user)
            requirePrivilege(QStringLiteral("DROP ANY TYPE"), s.offset);
        // Without FORCE, a type that other types or tables depend on stays. Dependents of other
        // kinds, such as views, do not prevent the drop.
        if (!s.force &&
            !sqlScalar(m_db,
                       QStringLiteral("SELECT 1 FROM \"q$dependencies\" d JOIN \"q$objects\" o ON "
                                      "o.obj_id = d.obj_id WHERE d.ref_obj_id = ?1 AND o.type IN "
                                      "('TYPE', 'TABLE')"),
                       {object->id})
                 .isNull())
            fail(2303, {}, s.name.offset);
        // The body is a separate object with the same owner and name, so both go in one statement.
        // Deleting by id would leave the body behind.
        SqlQuery q(m_db,
                   QStringLiteral("DELETE FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND type IN "
                                  "('TYPE', 'TYPE BODY')"));
        q.bind(1, owner).bind(2, object->name).run();
        SqlQuery p(m_db, QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1"));
        p.bind(1, object->id).run();
        return true;
    }
    return false;
}

// A cluster index is stored like a table index, with the cluster's id as table_id. That is how the
// drop of a cluster finds it.
void SessionImpl::createClusterIndex(const ast::CreateIndexStatement &s)
{
    const QString clusterOwner = schemaOf(s.table);
    const auto cluster = findCluster(m_db, clusterOwner, s.table.last().text);
    if (!cluster)
        fail(943, {}, s.table.offset);
    const QString owner = schemaOf(s.name);
    const QString name = s.name.last().text;
    // The privilege is needed as soon as either side is foreign: the index in another schema, or
    // one's own index on another user's cluster.
    if (owner != m_user || clusterOwner != m_user)
        requirePrivilege(QStringLiteral("CREATE ANY INDEX"), s.offset);
    if (catalog::findIndex(m_db, owner, name))
        fail(955, {}, s.name.offset);
    if (sqlScalar(m_db, QStringLiteral("SELECT cluster_type FROM \"q$clusters\" WHERE obj_id = ?1"),
                  {cluster->id})
            .toString() == QLatin1String("HASH"))
        fail(3001, {QStringLiteral("index on a hash cluster")}, s.table.offset);
    // One index per cluster: a second one fails whatever its name. Hash clusters were refused just
    // above, as they have none.
    if (!sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$indexes\" WHERE table_id = ?1"), {cluster->id})
             .isNull())
        fail(1408, {}, s.offset);
    // The statement names no columns, so the index takes the whole cluster key in column order.
    // The names are joined by line breaks into one text.
    QStringList keys;
    for (const ColumnInfo &c : catalog::columns(m_db, cluster->id))
        keys.append(c.name);
    const qint64 id = catalog::addObject(m_db, owner, name, QStringLiteral("INDEX"), QString(), 4);
    QString tablespace = s.tablespace.text;
    // Without a clause of its own the index goes where its cluster is, not to the user's default
    // tablespace.
    if (tablespace.isEmpty())
        tablespace =
            sqlScalar(m_db, QStringLiteral("SELECT tablespace FROM \"q$clusters\" WHERE obj_id = ?1"),
                      {cluster->id})
                .toString();
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$indexes\"(obj_id, table_id, uniqueness, columns, tablespace) "
                              "VALUES (?1, ?2, 'NONUNIQUE', ?3, ?4)"));
    q.bind(1, id).bind(2, cluster->id).bind(3, keys.join(u'\n')).bind(4, tablespace).run();
}

// Links an existing table to a cluster, so it has to run after the table was created; otherwise
// the lookup by name fails with error 942.
void SessionImpl::placeTableInCluster(const ast::CreateTableStatement &s)
{
    const QString clusterOwner = schemaOf(s.cluster);
    const auto cluster = findCluster(m_db, clusterOwner, s.cluster.last().text);
    if (!cluster)
        fail(943, {}, s.cluster.offset);
    const auto table = catalog::findObject(m_db, schemaOf(s.name), s.name.last().text);
    if (!table)
        fail(942, {}, s.name.offset);
    if (table->temporary)
        fail(3001, {QStringLiteral("temporary table in a cluster")}, s.cluster.offset);
    const QList<ColumnInfo> keys = catalog::columns(m_db, cluster->id);
    // Every key column needs a partner in the table: a cluster with two key columns rejects a list
    // of one or three.
    if (int(s.clusterColumns.size()) != keys.size())
        fail(922, {}, s.cluster.offset);
    const QList<ColumnInfo> columns = catalog::columns(m_db, table->id);
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$cluster_tables\"(table_id, cluster_id, position, tab_column, "
                              "clu_column) VALUES (?1, ?2, ?3, ?4, ?5)"));
    // Columns are paired by position, not by name. With cluster key (DEPTNO) and CLUSTER c (DEPT),
    // the row holds position 1, tab_column DEPT and clu_column DEPTNO.
    for (int i = 0; i < keys.size(); ++i) {
        const ast::Name &n = s.clusterColumns.at(size_t(i));
        bool found = false;
        for (const ColumnInfo &c : columns)
            found = found || c.name == n.text;
        if (!found)
            fail(904, {n.text}, n.offset);
        q.reset();
        q.bind(1, table->id)
            .bind(2, cluster->id)
            .bind(3, i + 1)
            .bind(4, n.text)
            .bind(5, keys.at(i).name)
            .run();
    }
}

// CREATE TABLE t OF type: a table with the type's attributes as columns, which depends on the
// type. Attributes of object or REF types are beyond what tables here can hold.
void SessionImpl::createObjectTable(const ast::CreateTableStatement &s)
{
    // Builds an ordinary CREATE TABLE from the type's attributes and passes it to
    // executeCreateTable, then records which type the table came from. Collections and incomplete
    // lookups are refused before any table is made.
    const QString typeOwner = schemaOf(s.ofType);
    const auto type = catalog::findObject(m_db, typeOwner, s.ofType.last().text);
    if (!type || type->type != QLatin1String("TYPE"))
        fail(902, {}, s.ofType.offset);
    if (sqlScalar(m_db, QStringLiteral("SELECT typecode FROM \"q$types\" WHERE obj_id = ?1"), {type->id})
            .toString() != QLatin1String("OBJECT"))
        fail(902, {}, s.ofType.offset);
    ast::CreateTableStatement table = s;
    // The OF clause is cleared in the copy so that executeCreateTable sees a plain table with
    // columns. The caller's statement is not modified.
    table.ofType = {};
    table.columns.clear();
    SqlQuery q(m_db,
               QStringLiteral("SELECT name, type_mod, type_owner, type_name, length, precision, scale FROM "
                              "\"q$type_attrs\" WHERE obj_id = ?1 ORDER BY attr_no"));
    q.bind(1, type->id);
    while (q.next()) {
        // A modifier or a type owner marks a REF or a user-defined type, as executeCreateType
        // leaves the owner NULL for built-in types. Such attributes are refused.
        if (!q.isNull(1) || !q.isNull(2))
            fail(3001, {QStringLiteral("object table with object attributes")}, s.ofType.offset);
        ast::ColumnDef c;
        c.name.text = q.text(0);
        c.offset = s.ofType.offset;
        c.type.name = q.text(3);
        // NULL in the catalog turns back into -1, which the parsed type uses for a length,
        // precision or scale that was not given.
        c.type.length = q.isNull(4) ? -1 : int(q.integer(4));
        c.type.precision = q.isNull(5) ? -1 : int(q.integer(5));
        c.type.scale = q.isNull(6) ? -1 : int(q.integer(6));
        // INTEGER is written as NUMBER with scale 0, which keeps the column restricted to whole
        // numbers.
        if (c.type.name == QLatin1String("INTEGER")) {
            c.type.name = QStringLiteral("NUMBER");
            c.type.scale = 0;
        }
        c.type.offset = s.ofType.offset;
        c.type.text = c.type.name;
        // Columns listed in the statement do not add anything to the table; they only supply
        // constraints and defaults for attributes of the same name. The data type comes from the
        // type.
        for (const ast::ColumnDef &given : s.columns)
            if (given.name.text == c.name.text) {
                c.constraints = given.constraints;
                c.defaultExpr = given.defaultExpr;
                c.defaultText = given.defaultText;
            }
        table.columns.push_back(std::move(c));
    }
    q.reset();
    // A listed column that matches no attribute would otherwise be ignored silently, so it is
    // reported here, before the table is created.
    for (const ast::ColumnDef &given : s.columns) {
        bool found = false;
        for (const ast::ColumnDef &c : table.columns)
            found = found || c.name.text == given.name.text;
        if (!found)
            fail(904, {given.name.text}, given.offset);
    }
    executeCreateTable(table);
    const auto created = catalog::findObject(m_db, schemaOf(s.name), s.name.last().text);
    if (!created)
        fail(942, {}, s.name.offset);
    SqlQuery o(m_db,
               QStringLiteral("INSERT INTO \"q$object_tables\"(table_id, type_owner, type_name) VALUES (?1, "
                              "?2, ?3)"));
    o.bind(1, created->id).bind(2, type->owner).bind(3, type->name).run();
    recordDependencies(created->id, {referenceTo(*type)});
}

// Columns of object types and REF columns are recorded with their type (DATA_TYPE_OWNER,
// DATA_TYPE_MOD, DBA_REFS); their values are kept opaque, as RAW.
void SessionImpl::createTableWithObjectColumns(const ast::CreateTableStatement &s)
{
    // Holds what is known about a column's real type while its definition is changed to RAW. The
    // catalog rows can be written only after the table exists and has an id.
    struct Pending
    {
        QString column, mod, owner, name, scopeOwner, scopeTable;
    };
    QList<Pending> pending;
    ast::CreateTableStatement table = s;
    const QString tableOwner = schemaOf(s.name);
    for (ast::ColumnDef &c : table.columns) {
        QString typeName = c.type.name;
        if (typeName.isEmpty())
            continue;
        Pending p;
        if (typeName.startsWith(QLatin1String("REF "))) {
            p.mod = QStringLiteral("REF");
            typeName = typeName.mid(4);
        } else {
            bool builtin = true;
            try {
                // Used as a probe: error 902 means the name is no built-in type, so it is looked
                // up as a user type below. Any other error leaves the column definition untouched
                // for executeCreateTable.
                columnInfoFor(c.type, m_functions.language);
            } catch (const OraException &e) {
                builtin = e.code() != 902; // else a user-defined type, or nothing at all
            }
            if (builtin) {
                // SCOPE belongs to REF columns. It is refused here for built-in types and further
                // down for columns that hold an object type directly.
                if (!c.scope.parts.empty())
                    fail(922, {}, c.scope.offset);
                continue;
            }
        }
        // HR.ADDR is split into owner HR and name ADDR; a plain ADDR is looked for in the schema
        // of the new table, which need not be the session's.
        p.owner = typeName.contains(u'.') ? typeName.section(u'.', 0, 0) : tableOwner;
        p.name = typeName.contains(u'.') ? typeName.section(u'.', 1) : typeName;
        const auto type = catalog::findObject(m_db, p.owner, p.name);
        if (!type || type->type != QLatin1String("TYPE"))
            fail(902, {}, c.type.offset);
        // A REF can only point to objects, so a collection type is refused. Without REF, either
        // kind of type is accepted for the column.
        if (!p.mod.isEmpty() &&
            sqlScalar(m_db, QStringLiteral("SELECT typecode FROM \"q$types\" WHERE obj_id = ?1"), {type->id})
                    .toString() != QLatin1String("OBJECT"))
            fail(902, {}, c.type.offset);
        if (!c.scope.parts.empty()) {
            if (p.mod.isEmpty())
                fail(922, {}, c.scope.offset);
            p.scopeOwner = schemaOf(c.scope);
            p.scopeTable = c.scope.last().text;
            // The scope table must be an object table, meaning one recorded by createObjectTable.
            // Its type is read as OWNER.NAME and has to equal the type the REF names.
            const QVariant scopeType = sqlScalar(
                m_db,
                QStringLiteral("SELECT t.type_owner || '.' || t.type_name FROM \"q$object_tables\" t JOIN "
                               "\"q$objects\" o ON o.obj_id = t.table_id WHERE o.owner = ?1 AND o.name = ?2"),
                {p.scopeOwner, p.scopeTable});
            if (scopeType.isNull())
                fail(942, {}, c.scope.offset);
            if (scopeType.toString() != type->owner + u'.' + type->name)
                fail(932, {type->owner + u'.' + type->name, scopeType.toString()}, c.scope.offset);
        }
        p.column = c.name.text;
        p.owner = type->owner;
        p.name = type->name;
        pending.append(p);
        // The whole type is reset, so no length or precision of the old definition survives, and
        // the column becomes RAW(2000) as far as executeCreateTable is concerned.
        c.type = ast::DataType();
        c.type.name = QStringLiteral("RAW");
        c.type.length = 2000;
        c.type.offset = c.offset;
    }
    executeCreateTable(table);
    if (pending.isEmpty())
        return;
    const auto created = catalog::findObject(m_db, tableOwner, s.name.last().text);
    if (!created)
        fail(942, {}, s.name.offset);
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$column_types\"(obj_id, column_name, type_mod, type_owner, "
                              "type_name, scope_owner, scope_table) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    // executeCreateTable stored these columns as RAW. This puts the user type's name back into
    // q$columns, while the stored values stay RAW.
    SqlQuery u(m_db,
               QStringLiteral("UPDATE \"q$columns\" SET type_name = ?3 WHERE obj_id = ?1 AND name = ?2"));
    QList<TableRef> refs;
    for (const Pending &p : std::as_const(pending)) {
        q.reset();
        q.bind(1, created->id).bind(2, p.column).bind(3, p.mod.isEmpty() ? QVariant() : QVariant(p.mod));
        q.bind(4, p.owner).bind(5, p.name);
        q.bind(6, p.scopeTable.isEmpty() ? QVariant() : QVariant(p.scopeOwner));
        q.bind(7, p.scopeTable.isEmpty() ? QVariant() : QVariant(p.scopeTable)).run();
        u.reset();
        u.bind(1, created->id).bind(2, p.column).bind(3, p.name).run();
        if (const auto type = catalog::findObject(m_db, p.owner, p.name))
            refs.append(referenceTo(*type));
    }
    recordDependencies(created->id, refs);
}

// ---------------------------------------------------------------- database links

void SessionImpl::createDatabaseLink(const ast::ObjectDdlStatement &s)
{
    // A link's row is written without contacting the other database. Whether the host and the
    // credentials work shows on first use, in linkSession.
    requirePrivilege(s.isPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK")
                                : QStringLiteral("CREATE DATABASE LINK"),
                     s.offset);
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : m_user;
    const QString name = s.name.last().text;
    if (!sqlScalar(m_db, QStringLiteral("SELECT 1 FROM \"q$db_links\" WHERE owner = ?1 AND name = ?2"),
                   {owner, name})
             .isNull())
        fail(2011, {}, s.name.offset);
    SqlQuery q(m_db,
               QStringLiteral("INSERT INTO \"q$db_links\"(owner, name, username, password, host, created) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    q.bind(1, owner).bind(2, name);
    // A password is stored only for a named user. It is sealed first, so the table does not hold
    // it in plain form.
    const bool fixedUser = !s.connectUser.isEmpty() && s.connectUser.text != QLatin1String("CURRENT_USER");
    q.bind(3, s.connectUser.isEmpty() ? QVariant() : QVariant(s.connectUser.text));
    q.bind(4, fixedUser ? QVariant(sealPassword(m_db, s.password)) : QVariant());
    q.bind(5, s.usingText.isEmpty() ? QVariant() : QVariant(s.usingText)).bind(6, catalog::nowText()).run();
}

// Closes the session, not the link's definition: the next query through the link opens a new one.
// The link must be open and have no transaction in progress.
void SessionImpl::closeDatabaseLink(const QString &name, int offset)
{
    if (!m_links.contains(name))
        fail(2081, {}, offset);
    if (m_links.value(name)->inTransaction())
        fail(2080, {}, offset);
    // take removes the entry from the map before close runs, so a closed session is not handed out
    // again.
    m_links.take(name)->close();
}

// Returns the open session for a link or makes one. It is kept in m_links under the link's name,
// so repeated queries share one remote session until the link is closed or dropped.
std::shared_ptr<Session> SessionImpl::linkSession(const QString &name, int offset)
{
    if (auto open = m_links.value(name))
        return open;
    // A user's own link comes before a public one of the same name: the sort gives the former 0
    // and the latter 1, and only the first row is read.
    SqlQuery q(m_db,
               QStringLiteral("SELECT username, password, host FROM \"q$db_links\" WHERE name = ?1 AND owner "
                              "IN (?2, 'PUBLIC') ORDER BY CASE owner WHEN 'PUBLIC' THEN 1 ELSE 0 END"));
    q.bind(1, name).bind(2, m_user);
    if (!q.next())
        fail(2019, {}, offset);
    // Connected-user and current-user links would need the session's own password, which the
    // engine does not keep.
    if (q.isNull(1))
        fail(3001, {QStringLiteral("database link without CONNECT TO user IDENTIFIED BY")}, offset);
    const QString user = q.text(0);
    const QByteArray sealed = q.value(1).toByteArray();
    // A link without USING text leads to the SID taken from this database's own global name.
    const QString sid = sidOfConnectString(q.text(2).isEmpty() ? m_database->globalName() : q.text(2));
    q.reset();
    // The file is checked before connecting, so an unknown SID gives error 12154 here and
    // engine::connect is not called for it.
    if (sid.isEmpty() || !QFileInfo::exists(databaseFileForSid(m_dataFolder, sid)))
        fail(12154, {}, offset);
    ConnectParams params;
    params.sid = sid;
    params.dataFolder = m_dataFolder;
    // The name is quoted so that a user stored in mixed or lower case is taken as written and not
    // folded to upper case.
    params.user = u'"' + user + u'"';
    if (!sealed.isEmpty()) {
        // A value that cannot be opened gives error 1017, and no connection is tried with an empty
        // password.
        const auto password = openPassword(m_db, sealed);
        if (!password)
            fail(1017, {}, offset);
        params.password = *password;
    }
    params.program = m_info.program;
    params.osUser = m_info.osUser;
    params.machine = m_info.machine;
    auto session = engine::connect(params);
    m_links.insert(name, session);
    return session;
}

// A query that names objects through one database link runs on a session of the linked
// database, with the link's credentials; the names lose their @link there.
std::unique_ptr<Statement> SessionImpl::prepareThroughLink(const QString &sql)
{
    // A null result means the text is not a query over a link and the caller should treat it as a
    // local one. This includes text that the lexer rejects, so that error is not raised here.
    std::vector<sql::Token> tokens;
    try {
        tokens = sql::Lexer::tokenize(sql);
    } catch (const OraException &) {
        return nullptr;
    }
    if (tokens.empty() ||
        !(tokens.front().keyword() == sql::K_SELECT || tokens.front().keyword() == sql::K_WITH))
        return nullptr;
    QString link;
    int linkOffset = -1;
    QList<QPair<int, int>> cuts;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].op() != sql::TokenOp::At)
            continue;
        size_t j = i + 1;
        if (tokens[j].type != sql::TokenType::Identifier &&
            tokens[j].type != sql::TokenType::QuotedIdentifier)
            return nullptr;
        const bool quoted = tokens[j].type == sql::TokenType::QuotedIdentifier;
        int end = tokens[j].end();
        // Collects the dotted parts of a link name, two tokens at a time. After sales.world, j
        // stands on world and end is the position behind it, where the cut stops.
        while (j + 2 < tokens.size() && tokens[j + 1].op() == sql::TokenOp::Dot &&
               tokens[j + 2].type == sql::TokenType::Identifier) {
            j += 2;
            end = tokens[j].end();
        }
        // An unquoted name is upper-cased, domain included, while a quoted one loses its quotes
        // and keeps its case. The result must match the name stored in q$db_links.
        const QString name = quoted ? sql.mid(tokens[i + 1].offset + 1, tokens[i + 1].length - 2)
                                    : sql.mid(tokens[i + 1].offset, end - tokens[i + 1].offset).toUpper();
        // The whole query is sent to one session, so a second, different link cannot be served.
        // The same link may appear any number of times.
        if (!link.isEmpty() && link != name)
            fail(3001, {QStringLiteral("query over several database links")}, tokens[i].offset);
        link = name;
        if (linkOffset < 0)
            linkOffset = tokens[i + 1].offset;
        cuts.append({tokens[i].offset, end});
        i = j;
    }
    if (link.isEmpty())
        return nullptr;
    QString remote = sql;
    // The suffixes are removed from the last to the first, because each removal shifts the text
    // behind it. Going forward would make the later offsets wrong.
    for (auto it = cuts.crbegin(); it != cuts.crend(); ++it)
        remote.remove(it->first, it->second - it->first);
    auto session = linkSession(link, linkOffset);
    // m_links keeps the session alive after this function returns, so the statement does not
    // depend on the local pointer.
    return session->prepare(remote);
}

// ---------------------------------------------------------------- object types

void SessionImpl::executeCreateType(const ast::TypeSpecStatement &s)
{
    const QString owner = schemaOf(s.name);
    const QString name = s.name.last().text;
    requirePrivilege(owner == m_user ? QStringLiteral("CREATE TYPE") : QStringLiteral("CREATE ANY TYPE"),
                     s.offset);
    if (!catalog::findUser(m_db, owner))
        fail(1918, {owner}, s.name.offset);
    const auto existing = catalog::findObject(m_db, owner, name);
    qint64 id = 0;
    if (existing) {
        if (existing->type != QLatin1String("TYPE"))
            fail(955, {}, s.name.offset);
        // An incomplete type is a forward declaration, used when two types refer to each other.
        // Completing it needs neither OR REPLACE nor FORCE, even though other types may depend on
        // it already.
        const bool incomplete =
            sqlScalar(m_db, QStringLiteral("SELECT incomplete FROM \"q$types\" WHERE obj_id = ?1"),
                      {existing->id})
                .toString() == QLatin1String("YES");
        if (!s.orReplace && !incomplete)
            fail(955, {}, s.name.offset);
        if (!incomplete && !s.force &&
            !sqlScalar(m_db,
                       QStringLiteral("SELECT 1 FROM \"q$dependencies\" d JOIN \"q$objects\" o ON o.obj_id = "
                                      "d.obj_id WHERE d.ref_obj_id = ?1 AND o.type IN ('TYPE', 'TABLE')"),
                       {existing->id})
                 .isNull())
            fail(2303, {}, s.name.offset);
        // The id is kept and only the description is deleted, in all five tables. Types and tables
        // that refer to this one by id therefore remain linked to the new definition.
        id = existing->id;
        const QString ids = QString::number(id);
        sqlExec(m_db, QStringLiteral("DELETE FROM \"q$types\" WHERE obj_id = ") + ids +
                          QStringLiteral("; DELETE FROM \"q$type_attrs\" WHERE obj_id = ") + ids +
                          QStringLiteral("; DELETE FROM \"q$type_methods\" WHERE obj_id = ") + ids +
                          QStringLiteral("; DELETE FROM \"q$method_params\" WHERE obj_id = ") + ids +
                          QStringLiteral("; DELETE FROM \"q$method_results\" WHERE obj_id = ") + ids);
        catalog::touchObject(m_db, id);
    } else {
        id = catalog::addObject(m_db, owner, name, QStringLiteral("TYPE"), QString(), 1);
    }

    // Every user type named must exist (or be this one); the type is INVALID otherwise.
    bool valid = true;
    QList<TableRef> references;
    // Fills in the owner of a type reference and notes the dependency. A built-in type returns
    // with an empty owner, which is stored as NULL. A reference to the type being created is
    // accepted without a lookup and without a dependency.
    auto resolve = [&](const ast::TypeReference &r) -> ast::TypeReference {
        ast::TypeReference out = r;
        if (r.owner.isEmpty() && isBuiltinType(r.name) && r.modifier.isEmpty())
            return out;
        out.owner = r.owner.isEmpty() ? owner : r.owner;
        if (out.owner == owner && out.name == name)
            return out;
        const auto target = catalog::findObject(m_db, out.owner, out.name);
        if (!target || target->type != QLatin1String("TYPE")) {
            // A missing type does not stop the statement. The type is stored in full and marked
            // INVALID at the end.
            valid = false;
            return out;
        }
        references.append(referenceTo(*target));
        return out;
    };
    // Fills three parameters in a row, namely modifier, owner and name. The INSERT statements
    // below list these columns next to each other in that order.
    auto bindType = [](SqlQuery &q, int first, const ast::TypeReference &t) {
        q.bind(first, t.modifier.isEmpty() ? QVariant() : QVariant(t.modifier));
        q.bind(first + 1, t.owner.isEmpty() ? QVariant() : QVariant(t.owner));
        q.bind(first + 2, t.name);
    };
    auto intOrNull = [](int v) { return v < 0 ? QVariant() : QVariant(v); };

    const bool collection = s.typeKind == QLatin1String("VARRAY") || s.typeKind == QLatin1String("TABLE");
    {
        SqlQuery q(
            m_db, QStringLiteral("INSERT INTO \"q$types\"(obj_id, typecode, coll_type, upper_bound, "
                                 "elem_type_mod, elem_type_owner, elem_type_name, elem_length, "
                                 "elem_precision, elem_scale, supertype_owner, supertype_name, final, "
                                 "instantiable, incomplete) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                                 "?11, ?12, ?13, ?14, ?15)"));
        q.bind(1, id).bind(2, collection ? QStringLiteral("COLLECTION") : QStringLiteral("OBJECT"));
        q.bind(3, s.typeKind == QLatin1String("VARRAY")  ? QVariant(QStringLiteral("VARYING ARRAY"))
                  : s.typeKind == QLatin1String("TABLE") ? QVariant(QStringLiteral("TABLE"))
                                                         : QVariant());
        q.bind(4, s.upperBound.isEmpty() ? QVariant() : QVariant(s.upperBound.toLongLong()));
        // Only collections have an element type. For object types parameters 5 to 10 are set to
        // NULL explicitly.
        if (collection) {
            const ast::TypeReference e = resolve(s.element);
            bindType(q, 5, e);
            q.bind(8, intOrNull(e.length)).bind(9, intOrNull(e.precision)).bind(10, intOrNull(e.scale));
        } else {
            for (int i = 5; i <= 10; ++i)
                q.bind(i, QVariant());
        }
        if (!s.supertype.name.isEmpty()) {
            const ast::TypeReference super = resolve(s.supertype);
            q.bind(11, super.owner).bind(12, super.name);
        } else {
            q.bind(11, QVariant()).bind(12, QVariant());
        }
        q.bind(13, s.final ? QStringLiteral("YES") : QStringLiteral("NO"));
        q.bind(14, s.instantiable ? QStringLiteral("YES") : QStringLiteral("NO"));
        q.bind(15, s.typeKind == QLatin1String("INCOMPLETE") ? QStringLiteral("YES") : QStringLiteral("NO"));
        q.run();
    }
    {
        SqlQuery q(m_db,
                   QStringLiteral("INSERT INTO \"q$type_attrs\"(obj_id, attr_no, name, type_mod, type_owner, "
                                  "type_name, length, precision, scale) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                                  "?8, ?9)"));
        int no = 0;
        QSet<QString> seen;
        for (const ast::TypeAttribute &a : s.attributes) {
            if (seen.contains(a.name))
                fail(957, {}, s.offset);
            seen.insert(a.name);
            const ast::TypeReference t = resolve(a.type);
            q.reset();
            // Attributes are numbered from 1 in the order written, and createObjectTable later
            // uses attr_no to order the columns.
            q.bind(1, id).bind(2, ++no).bind(3, a.name);
            bindType(q, 4, t);
            q.bind(7, intOrNull(t.length)).bind(8, intOrNull(t.precision)).bind(9, intOrNull(t.scale));
            q.run();
        }
    }
    {
        SqlQuery m(m_db,
                   QStringLiteral("INSERT INTO \"q$type_methods\"(obj_id, method_no, name, method_type, "
                                  "is_static, is_function, parameters, results) VALUES (?1, ?2, ?3, ?4, ?5, "
                                  "?6, ?7, ?8)"));
        SqlQuery p(
            m_db, QStringLiteral("INSERT INTO \"q$method_params\"(obj_id, method_no, param_no, name, mode, "
                                 "type_mod, type_owner, type_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        SqlQuery r(m_db,
                   QStringLiteral("INSERT INTO \"q$method_results\"(obj_id, method_no, type_mod, type_owner, "
                                  "type_name) VALUES (?1, ?2, ?3, ?4, ?5)"));
        // The number ties a method to its rows in q$method_params and q$method_results. It is
        // needed because overloaded methods share a name.
        int no = 0;
        for (const ast::TypeMethod &method : s.methods) {
            ++no;
            const bool self = !method.isStatic;
            m.reset();
            m.bind(1, id).bind(2, no).bind(3, method.name).bind(4, method.methodType);
            m.bind(5, method.isStatic ? QStringLiteral("Y") : QStringLiteral("N"));
            m.bind(6, method.isFunction ? QStringLiteral("Y") : QStringLiteral("N"));
            // The count includes SELF, so a member function with two parameters is stored with 3
            // and a static one with 2. It has to agree with the rows written below, where SELF
            // takes number 1.
            m.bind(7, int(method.params.size()) + (self ? 1 : 0)).bind(8, method.isFunction ? 1 : 0);
            m.run();
            int paramNo = 0;
            if (self) {
                // The implicit SELF: IN for member functions, IN OUT for procedures and constructors.
                p.reset();
                p.bind(1, id).bind(2, no).bind(3, ++paramNo).bind(4, QStringLiteral("SELF"));
                p.bind(5, method.isFunction && !method.constructor ? QStringLiteral("IN")
                                                                   : QStringLiteral("IN OUT"));
                p.bind(6, QVariant()).bind(7, owner).bind(8, name).run();
            }
            for (const auto &param : method.params) {
                const ast::TypeReference t = resolve(param.type);
                p.reset();
                p.bind(1, id).bind(2, no).bind(3, ++paramNo).bind(4, param.name).bind(5, param.mode);
                bindType(p, 6, t);
                p.run();
            }
            if (method.isFunction) {
                ast::TypeReference t = method.result;
                // A constructor returns the type being created. With the owner set, resolve skips
                // the test for built-in names and recognises the type itself.
                if (method.constructor)
                    t.owner = owner;
                t = resolve(t);
                r.reset();
                r.bind(1, id).bind(2, no);
                bindType(r, 3, t);
                r.run();
            }
        }
    }
    // This comes after attributes, methods and supertype, because resolve adds to the list and may
    // clear valid in each of those parts.
    recordDependencies(id, references);
    SqlQuery status(m_db, QStringLiteral("UPDATE \"q$objects\" SET status = ?2 WHERE obj_id = ?1"));
    status.bind(1, id).bind(2, valid ? QStringLiteral("VALID") : QStringLiteral("INVALID")).run();
}

// ---------------------------------------------------------------- dispatch

void SessionImpl::executeObjectDdl(const ast::ObjectDdlStatement &s)
{
    // The action text selects the function, so the strings have to match what the parser produces.
    // A text not listed here ends in error 3001 with the action as its argument.
    if (s.action == QLatin1String("CREATE CLUSTER")) {
        createCluster(s);
    } else if (s.action == QLatin1String("ALTER CLUSTER")) {
        alterCluster(s);
    } else if (s.action == QLatin1String("CREATE DATABASE LINK")) {
        createDatabaseLink(s);
    } else if (s.action == QLatin1String("ALTER VIEW")) {
        const QString owner = schemaOf(s.name);
        const auto view = catalog::findObject(m_db, owner, s.name.last().text);
        if (!view || view->type != QLatin1String("VIEW"))
            fail(942, {}, s.name.offset);
        if (owner != m_user)
            requirePrivilege(QStringLiteral("ALTER ANY TABLE"), s.offset);
        // A view that still has errors stays INVALID: ALTER ... COMPILE succeeds with a warning.
        try {
            // The attempt rolls back its own changes before it throws, so the INVALID status is
            // written afterwards, outside that savepoint, and stays.
            revalidateView(*view, s.name.offset);
        } catch (const OraException &) {
            SqlQuery q(m_db, QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
            q.bind(1, view->id).run();
        }
    } else {
        fail(3001, {s.action}, s.offset);
    }
}

} // namespace engine
