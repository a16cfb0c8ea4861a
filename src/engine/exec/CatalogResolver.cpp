// Name resolution for the translator: schema objects, synonyms and the dictionary, with
// the privilege checks Oracle makes (ORA-00942 when the user may not see the object,
// ORA-01031 when it may see it but lacks the privilege).

#include "engine/catalog/AnyPrivileges.h"
#include "engine/catalog/StorageColumnNames.h"
#include "engine/catalog/ViewStorage.h"
#include "engine/exec/ExecObjects.h"
#include "engine/exec/ExecTableStorage.h"
#include "engine/exec/ExecTables.h"
#include "engine/exec/Session.h"
#include "engine/translate/NameWalk.h"

namespace engine {

namespace {

void revalidateSynonym(SessionImpl &session, const catalog::ObjectRow &synonym)
{
    exec::ExecContext ctx(session);
    exec::objects::revalidateSynonym(ctx, synonym);
}

QString privilegeName(Privilege p)
{
    switch (p) {
    case Privilege::Select:
        return QStringLiteral("SELECT");
    case Privilege::Insert:
        return QStringLiteral("INSERT");
    case Privilege::Update:
        return QStringLiteral("UPDATE");
    case Privilege::Delete:
        return QStringLiteral("DELETE");
    case Privilege::Alter:
        return QStringLiteral("ALTER");
    case Privilege::Index:
        return QStringLiteral("INDEX");
    case Privilege::References:
        return QStringLiteral("REFERENCES");
    case Privilege::Execute:
        return QStringLiteral("EXECUTE");
    }
    return {};
}

// The ANY privilege that stands for an object privilege on any table but SYS's.
QString anyPrivilegeFor(Privilege p)
{
    using A = catalog::AnyAction;
    static const std::pair<Privilege, A> actions[] = {
        {Privilege::Select, A::Select}, {Privilege::Insert, A::Insert}, {Privilege::Update, A::Update},
        {Privilege::Delete, A::Delete}, {Privilege::Alter, A::Alter},   {Privilege::Index, A::Index}};
    for (const auto &[privilege, action] : actions)
        if (privilege == p)
            return catalog::anyPrivilege(QStringLiteral("TABLE"), action);
    return {};
}

} // namespace

Language SessionResolver::language() const
{
    return m_session.language();
}

QString SessionResolver::currentSchema() const
{
    return m_session.currentSchema();
}

QString SessionResolver::currentUser() const
{
    return m_session.user();
}

QString SessionResolver::viewOwner() const
{
    // runAs gives a view's compile (and a materialized view's query) the owner's rights with
    // what its roles show beside them.
    return m_session.m_privileges.seenWith ? m_session.m_user : QString();
}

TableRef SessionResolver::resolveTable(const QString &schema, const QString &name, Privilege needed,
                                       int offset)
{
    sqlite3 *db = m_session.db();
    const Language lang = m_session.language();
    const QString user = m_session.user();
    const bool sys = m_session.isSys();
    const std::optional<Privilege> also =
        needed == Privilege::Select ? std::exchange(m_alsoReads, std::nullopt) : std::nullopt;
    m_alsoReads.reset();
    const std::optional<Written> writes = std::exchange(m_writes, std::nullopt);

    auto dictionary = [&](const DictionaryView &v) {
        const bool writable = v.storageName == QLatin1String("q$plan_table");
        // SELECT_CATALOG_ROLE counts only enabled, and never in definer's rights (no roles there);
        // a SELECT grant opens the one view it names.
        if (v.restricted && !m_session.hasPrivilege(QStringLiteral("SELECT ANY DICTIONARY")) &&
            !m_session.privileges().roles.contains(QStringLiteral("SELECT_CATALOG_ROLE")) &&
            !catalog::hasObjectPrivilege(db, v.objectId, QStringLiteral("SELECT"), user,
                                         m_session.privileges().roles))
            throwOra(942, lang, {}, offset);
        if (needed != Privilege::Select && !writable && !sys)
            throwOra(1031, lang, {}, offset);
        // Making a view changes the connection's schema, which would end the queries it has
        // open: they read the rest of their rows first, as before DDL.
        if (systemViewMissing(db, v.storageName))
            m_session.readAheadOpenQueries();
        ensureSystemView(db, v.storageName);
        m_session.noteTemporarySchema();
        TableRef ref;
        ref.owner = QStringLiteral("SYS");
        ref.name = v.name;
        ref.kind = writable ? QStringLiteral("TABLE") : QStringLiteral("VIEW");
        ref.objectId = v.objectId;
        ref.storageName = v.storageName;
        ref.columns = v.columns;
        for (int i = 0; i < v.columns.size(); ++i)
            ref.columnDefaults.append(QString());
        return ref;
    };

    QString owner = schema.isEmpty() ? m_session.currentSchema() : schema;
    QString object = name;
    // A statement of a load script names the same table again and again.
    const bool cacheable = m_session.m_cacheVersion == m_session.m_database->schemaVersion();
    const QString key = SessionImpl::ownTableKey(user, owner, object);
    if (cacheable)
        if (const auto known = m_session.m_ownTables.constFind(key); known != m_session.m_ownTables.cend())
            return *known;
    QList<qint64> synonyms; // what the name went through: the object depends on them too
    NameWalk chain(kSynonymChainBound);
    for (int depth = 0;; ++depth) {
        const auto row = catalog::findObject(db, owner, object);
        if (!row) {
            if (depth == 0 && schema.isEmpty()) {
                // Public synonyms, then the dictionary (which public synonyms name in Oracle).
                if (const auto pub = catalog::findObject(db, QStringLiteral("PUBLIC"), object);
                    pub && pub->type == QLatin1String("SYNONYM")) {
                    if (chain.step(pub->id) != NameWalk::Step::Taken)
                        break;
                    if (pub->status != QLatin1String("VALID"))
                        revalidateSynonym(m_session, *pub);
                    const QVariant target =
                        sqlScalar(db,
                                  QStringLiteral("SELECT table_owner || '.' || table_name FROM "
                                                 "\"q$synonyms\" WHERE obj_id = ?1"),
                                  {pub->id});
                    owner = target.toString().section(u'.', 0, 0);
                    object = target.toString().section(u'.', 1);
                    synonyms.append(pub->id);
                    continue;
                }
                if (const DictionaryView *v = findDictionaryView(object))
                    return dictionary(*v);
            }
            if (owner == QLatin1String("SYS"))
                if (const DictionaryView *v = findDictionaryView(object))
                    return dictionary(*v);
            // A synonym led here and its object is gone.
            throwOra(synonyms.isEmpty() ? 942 : 980, lang, {}, offset);
        }
        if (row->type == QLatin1String("SYNONYM")) {
            if (chain.step(row->id) != NameWalk::Step::Taken)
                break;
            if (row->status != QLatin1String("VALID"))
                revalidateSynonym(m_session, *row);
            const QVariant target = sqlScalar(
                db,
                QStringLiteral(
                    "SELECT table_owner || '.' || table_name FROM \"q$synonyms\" WHERE obj_id = ?1"),
                {row->id});
            owner = target.toString().section(u'.', 0, 0);
            object = target.toString().section(u'.', 1);
            synonyms.append(row->id);
            continue;
        }
        if (row->type != QLatin1String("TABLE") && row->type != QLatin1String("VIEW"))
            throwOra(942, lang, {}, offset);

        // Privileges: the owner and SYS may do anything; others need an object privilege or
        // an ANY privilege (which does not reach SYS's objects).
        if (!sys && row->owner != user) {
            const QSet<QString> &roles = m_session.privileges().roles;
            // INSERT and UPDATE granted on columns allow a statement that writes only those.
            const auto holdsColumns = [&](Privilege p) {
                if (!writes || (p != Privilege::Insert && p != Privilege::Update))
                    return false;
                QStringList written;
                for (const ColumnInfo &c : catalog::columns(db, row->id)) {
                    // a name the object lacks is the translator's ORA-00904
                    if (writes->all ? !c.isVirtual : writes->columns.contains(c.name))
                        written.append(c.name);
                }
                return catalog::hasColumnPrivileges(db, row->id, privilegeName(p), written, user, roles);
            };
            const auto holds = [&](Privilege p) {
                if (catalog::hasObjectPrivilege(db, row->id, privilegeName(p), user, roles))
                    return true;
                const QString any = anyPrivilegeFor(p);
                if (row->owner != QLatin1String("SYS") && !any.isEmpty() && m_session.hasPrivilege(any))
                    return true;
                return holdsColumns(p);
            };
            if (!holds(needed) && !(also && holds(*also))) {
                const catalog::PrivilegeSet &seeing = m_session.privileges().seeing();
                const bool visible =
                    catalog::hasAnyObjectPrivilege(db, row->id, user, seeing.roles) ||
                    (row->owner != QLatin1String("SYS") && seeing.has(QStringLiteral("SELECT ANY TABLE")));
                throwOra(visible ? 1031 : 942, lang, {}, offset);
            }
        }
        if (row->type == QLatin1String("TABLE") && catalog::isNestedStorage(db, row->id))
            throwOra(22812, lang, {}, offset);
        if (row->temporary) {
            exec::ExecContext ctx(m_session);
            exec::tables::ensureTemporaryTable(ctx, *row);
        }
        // A view left INVALID by DDL recompiles at its next use.
        if (row->type == QLatin1String("VIEW") && row->status != QLatin1String("VALID")) {
            exec::ExecContext ctx(m_session);
            exec::objects::revalidateView(ctx, *row, offset);
        }
        if (row->type == QLatin1String("VIEW")) {
            catalog::ensureViewStorage(db, row->id);
            m_session.noteTemporarySchema();
        }
        TableRef ref;
        ref.throughSynonyms = synonyms;
        ref.owner = row->owner;
        ref.name = row->name;
        ref.kind = row->type;
        ref.objectId = row->id;
        ref.storageName = row->storageName;
        ref.columns = catalog::columns(db, row->id, &ref.columnDefaults);
        if (row->type == QLatin1String("VIEW")) {
            // Made before such views were refused: its storage answers one column for both names.
            if (caseOnlyDuplicateColumn(ref.columns) >= 0)
                throwOra(4063, lang, {QStringLiteral("view ") + messageName(row->owner, row->name)}, offset);
        }
        // Kept where nothing but the schema could change the answer: a table named directly,
        // its owner's own (no privilege to look up) or SYS's, not made per session.
        if (cacheable && depth == 0 && row->type == QLatin1String("TABLE") && !row->temporary &&
            (sys || row->owner == user)) {
            if (m_session.m_ownTables.size() >= 1000)
                m_session.m_ownTables.clear();
            m_session.m_ownTables.insert(key, ref);
        }
        if (row->type == QLatin1String("VIEW") && needed != Privilege::Select) {
            const QString readOnly =
                sqlScalar(db, QStringLiteral("SELECT read_only FROM \"q$views\" WHERE obj_id = ?1"),
                          {row->id})
                    .toString();
            // 11.2's own answer for a view made WITH READ ONLY (ORA-01732 stays for views that
            // cannot be changed for what their query is)
            if (readOnly == QLatin1String("Y"))
                throwOra(42399, lang, {}, offset);
            // DML through the view is translated onto its table
            ref.viewQuery =
                sqlScalar(db, QStringLiteral("SELECT text FROM \"q$views\" WHERE obj_id = ?1"), {row->id})
                    .toString();
            ref.viewCheckOption =
                sqlScalar(db, QStringLiteral("SELECT check_option FROM \"q$views\" WHERE obj_id = ?1"),
                          {row->id})
                    .toString() == QLatin1String("Y");
            const QString names =
                sqlScalar(db, QStringLiteral("SELECT column_names FROM \"q$views\" WHERE obj_id = ?1"),
                          {row->id})
                    .toString();
            if (!names.isEmpty())
                ref.viewColumns = names.split(u'\n');
        }
        return ref;
    }
    m_session.fail(1775, {}, offset); // looping chain of synonyms
}

void SessionResolver::bindAs(const QString &owner, const std::function<void()> &work)
{
    SessionImpl &s = m_session;
    const QString ownUser = m_own ? m_own->user : s.m_user;
    if (!owner.isEmpty() && owner != ownUser) {
        if (owner == s.m_user && owner == s.m_schema) {
            work(); // inside that owner's work already
            return;
        }
        struct Leave
        {
            std::optional<Own> &own;
            bool entered;
            ~Leave()
            {
                if (entered)
                    own.reset();
            }
        } leave{m_own, !m_own};
        if (!m_own)
            m_own = Own{s.m_user, s.m_schema, s.m_privileges, s.m_privilegeVersion};
        exec::ExecContext ctx(s);
        ctx.runAs(owner, exec::ExecContext::Rights::ViewOwner, work);
        return;
    }
    // The statement's own rights, back from another owner's work if it is inside one, and the
    // schema of the owner named (a view of the session's user, whatever the current schema).
    struct Back
    {
        SessionImpl &s;
        std::optional<Own> &own;
        std::optional<Own> inner;
        QString schema;
        ~Back()
        {
            s.m_schema = schema;
            if (!inner)
                return;
            own = Own{s.m_user, s.m_schema, s.m_privileges, s.m_privilegeVersion};
            s.m_user = inner->user;
            s.m_schema = inner->schema;
            s.m_privileges = inner->privileges;
            s.m_privilegeVersion = inner->privilegeVersion;
        }
    } back{s, m_own, std::nullopt, QString()};
    if (m_own) {
        back.inner = Own{s.m_user, s.m_schema, s.m_privileges, s.m_privilegeVersion};
        s.m_user = m_own->user;
        s.m_schema = m_own->schema;
        s.m_privileges = m_own->privileges;
        s.m_privilegeVersion = m_own->privilegeVersion;
        m_own.reset();
    }
    back.schema = s.m_schema;
    if (!owner.isEmpty())
        s.m_schema = owner;
    work();
}

SequenceRef SessionResolver::resolveSequence(const QString &schema, const QString &name, int offset)
{
    sqlite3 *db = m_session.db();
    const Language lang = m_session.language();
    const QString user = m_session.user();
    QString owner = schema.isEmpty() ? m_session.currentSchema() : schema;
    QString object = name;
    NameWalk chain(kSynonymChainBound);
    for (int depth = 0;; ++depth) {
        auto row = catalog::findObject(db, owner, object);
        if (!row && depth == 0 && schema.isEmpty())
            row = catalog::findObject(db, QStringLiteral("PUBLIC"), object);
        if (!row)
            throwOra(depth == 0 ? 2289 : 980, lang, {}, offset);
        if (row->type == QLatin1String("SYNONYM")) {
            if (chain.step(row->id) != NameWalk::Step::Taken)
                break;
            if (row->status != QLatin1String("VALID"))
                revalidateSynonym(m_session, *row);
            const QVariant target = sqlScalar(
                db,
                QStringLiteral(
                    "SELECT table_owner || '.' || table_name FROM \"q$synonyms\" WHERE obj_id = ?1"),
                {row->id});
            owner = target.toString().section(u'.', 0, 0);
            object = target.toString().section(u'.', 1);
            continue;
        }
        if (row->type != QLatin1String("SEQUENCE"))
            throwOra(2289, lang, {}, offset);
        if (!m_session.isSys() && row->owner != user &&
            !catalog::hasObjectPrivilege(db, row->id, QStringLiteral("SELECT"), user,
                                         m_session.privileges().roles) &&
            !m_session.hasPrivilege(QStringLiteral("SELECT ANY SEQUENCE")))
            throwOra(2289, lang, {}, offset);
        return SequenceRef{row->owner, row->name, row->id};
    }
    m_session.fail(1775, {}, offset);
}

QList<QStringList> SessionResolver::uniqueKeys(qint64 objectId)
{
    sqlite3 *db = m_session.db();
    QList<QStringList> keys;
    for (const catalog::ConstraintRow &c : catalog::constraintsOf(db, objectId))
        if ((c.type == QLatin1String("P") || c.type == QLatin1String("U")) &&
            c.status == QLatin1String("ENABLED") && !c.columns.isEmpty())
            keys.append(c.columns);
    for (const catalog::IndexRow &i : catalog::indexesOf(db, objectId))
        if (i.unique && !i.columns.isEmpty())
            keys.append(i.columns);
    return keys;
}

std::optional<QSet<QString>> SessionResolver::numberKeyIndexed(qint64 objectId)
{
    const std::optional<catalog::ObjectRow> table = catalog::objectById(m_session.db(), objectId);
    if (!table || table->storageName.isEmpty())
        return std::nullopt;
    return exec::tables::numberKeyIndexedColumns(m_session.db(), table->storageName);
}

const ColumnInfo *SessionResolver::bindType(const QString &name)
{
    const auto it = m_session.m_bindTypes.constFind(name);
    return it == m_session.m_bindTypes.constEnd() ? nullptr : &it.value();
}

} // namespace engine
