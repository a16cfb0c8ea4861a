/*
 * Builds SQL and message text from plain strings; nothing here runs a statement or keeps state
 * between calls. A grant and its revoke must name their target alike, or the revoke would miss
 * what the grant gave. Object revokes choose between package blocks and a plain REVOKE by the
 * object's type. The blocks end with a semicolon and the plain statements do not, a difference
 * previewText evens out when it joins them.
 */
#include "designers/security/GrantRules.h"

#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "sqltext/SqlQuote.h"

namespace GrantRules {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value);
}

QString bareName(const QString &n)
{
    // The size test keeps a lone double quote from counting as both ends: " stays as it is, ""
    // becomes empty and "ab" becomes ab.
    if (n.size() >= 2 && n.startsWith(u'"') && n.endsWith(u'"'))
        return n.mid(1, n.size() - 2);
    return n;
}

QString sysGrant(const QString &grantee, const QString &privilege, const QString &adminOption)
{
    // The privilege goes in as given because it is made of keywords, such as CREATE SESSION, which
    // quoting would turn into a name. An adminOption other than exactly YES, an empty one
    // included, adds no clause.
    return QStringLiteral("GRANT ") + privilege + QStringLiteral(" TO ") + objcmd::identifierForm(grantee) +
           (adminOption == kYes ? QStringLiteral(" WITH ADMIN OPTION") : QString());
}

QString sysRevoke(const QString &grantee, const QString &privilege)
{
    return QStringLiteral("REVOKE ") + privilege + QStringLiteral(" FROM ") + objcmd::identifierForm(grantee);
}

QString roleGrant(const QString &grantee, const QString &role, const QString &adminOption)
{
    // Unlike a system privilege, a role is a name, so it takes identifierForm just as the grantee
    // does.
    return QStringLiteral("GRANT ") + objcmd::identifierForm(role) + QStringLiteral(" TO ") +
           objcmd::identifierForm(grantee) +
           (adminOption == kYes ? QStringLiteral(" WITH ADMIN OPTION") : QString());
}

QString roleRevoke(const QString &grantee, const QString &role)
{
    return QStringLiteral("REVOKE ") + objcmd::identifierForm(role) + QStringLiteral(" ") +
           QStringLiteral("FROM ") + objcmd::identifierForm(grantee);
}

QString queueName(const QString &owner, const QString &queue)
{
    // Without an owner the queue comes back untouched, not even passed through identifierForm.
    return owner.isEmpty() ? queue : objcmd::identifierForm(owner) + u'.' + objcmd::identifierForm(queue);
}

QString objectPrivilegeGrant(const QString &grantee, const GrantedObject &g, bool grantOption)
{
    return QStringLiteral("GRANT ") + g.privilege +
           (g.directory ? QStringLiteral(" ON DIRECTORY ") : QStringLiteral(" ON ")) +
           objcmd::identifierForm(g.owner) + u'.' + objcmd::identifierForm(g.object) + QStringLiteral(" ") +
           QStringLiteral("TO ") + objcmd::identifierForm(grantee) +
           (grantOption ? QStringLiteral(" WITH GRANT OPTION") : QString());
}

QString objectRevoke(const QString &grantee, const GrantedObject &g)
{
    // The arguments are positional: privilege, workspace, grantee. g.object carries the workspace
    // name and g.owner is not used.
    if (g.type == QLatin1String("WORKSPACE"))
        return QStringLiteral("BEGIN") + kCrLf + QStringLiteral("DBMS_WM.RevokeWorkspacePriv(") +
               literal(g.privilege) + QStringLiteral(", ") + literal(g.object) + QStringLiteral(", ") +
               literal(grantee) + QStringLiteral("); ") + kCrLf + QStringLiteral("END;");
    if (g.type == QLatin1String("QUEUE"))
        return QStringLiteral("BEGIN") + kCrLf + QStringLiteral("dbms_aqadm.revoke_queue_privilege(") +
               QStringLiteral("privilege=>") + literal(g.privilege) + QStringLiteral(", ") +
               QStringLiteral("queue_name=>") + literal(queueName(g.owner, g.object)) + QStringLiteral(", ") +
               QStringLiteral("grantee=>") + literal(grantee) + QStringLiteral(");") +
               QStringLiteral("COMMIT;") + kCrLf + QStringLiteral("END;");
    // The part up to the object name mirrors objectPrivilegeGrant; change both together.
    return QStringLiteral("REVOKE ") + g.privilege +
           (g.directory ? QStringLiteral(" ON DIRECTORY ") : QStringLiteral(" ON ")) +
           objcmd::identifierForm(g.owner) + u'.' + objcmd::identifierForm(g.object) + QStringLiteral(" ") +
           QStringLiteral("FROM ") + objcmd::identifierForm(grantee);
}

QString switchRevoke(const QString &grantee, const QString &group)
{
    return QStringLiteral("BEGIN ") + kCrLf +
           QStringLiteral("dbms_resource_manager_privs.revoke_switch_consumer_group(") + kCrLf +
           QStringLiteral("revokee_name => ") + literal(grantee) + QStringLiteral(", ") + kCrLf +
           QStringLiteral("consumer_group => ") + literal(group) + QStringLiteral(" ") + kCrLf +
           QStringLiteral(");") + kCrLf + QStringLiteral("END;");
}

QString previewText(const QStringList &statements)
{
    QString text;
    for (const QString &s : statements) {
        if (s.trimmed().isEmpty())
            continue;
        // "GRANT A TO X", "BEGIN … END;" and "REVOKE A FROM X" become three lines, with a
        // semicolon added after the first alone; the last statement gets no terminator.
        if (!text.isEmpty())
            text += text.endsWith(u';') ? kCrLf : QStringLiteral(";") + kCrLf;
        text += s;
    }
    return text;
}

QString duplicateMessage(const QString &heading, const QString &separator, const QStringList &names)
{
    QString list;
    for (const QString &name : names) {
        // The quotes make the list non-empty after the first pass, even for an empty name, so the
        // separator falls between names and not before the first.
        if (!list.isEmpty())
            list += separator;
        list += u'"' + name + u'"';
    }
    return heading + u'\n' + list + u'\n' + objmsg::kAlreadyAdded;
}

QString objectDuplicateMessage(const QString &privilege, const QString &owner, const QString &object)
{
    return QStringLiteral("権限") + u'\n' + u'"' + privilege + u'"' + u' ' + owner + u'.' + object + u'\n' +
           objmsg::kAlreadyAdded;
}

QString passwordProblem(const QString &password, const QString &confirm)
{
    // Trimming serves the blank tests alone. The comparison uses the raw texts, so "abc" and "abc
    // " differ.
    if (password.trimmed().isEmpty())
        return objmsg::kPasswordEmpty;
    if (confirm.trimmed().isEmpty())
        return objmsg::kConfirmEmpty;
    if (password != confirm)
        return objmsg::kConfirmWrong;
    if (password.contains(u'"'))
        return objmsg::kPasswordQuote;
    return {};
}

} // namespace GrantRules
