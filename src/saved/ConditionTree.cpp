#include "saved/ConditionTree.h"

namespace Conditions {

QString connectorDescription(const QString &code)
{
    if (code == kAnd)
        return QStringLiteral("AND");
    if (code == kOr)
        return QStringLiteral("OR");
    if (code == kWhere)
        return kWhere;
    return {};
}

const QStringList &operatorDescriptions()
{
    static const QStringList descriptions{
        QStringLiteral("="),           QStringLiteral(">"),        QStringLiteral("<"),
        QStringLiteral(">="),          QStringLiteral("<="),       QStringLiteral("<>"),
        QStringLiteral("LIKE"),        QStringLiteral("NOT LIKE"), QStringLiteral("IS NULL"),
        QStringLiteral("IS NOT NULL"),
    };
    return descriptions;
}

bool isOperatorCode(const QString &op)
{
    return op.size() == 1 && op.at(0) >= u'0' && op.at(0) <= u'9';
}

QString operatorDescription(const QString &op)
{
    return isOperatorCode(op) ? operatorDescriptions().at(op.at(0).unicode() - u'0') : kOperatorEqualsText;
}

bool isNullTest(const QString &op)
{
    return op == kIsNull || op == kIsNotNull;
}

const QStringList &sortKindDescriptions()
{
    static const QStringList descriptions{QStringLiteral("昇順"), QStringLiteral("降順")};
    return descriptions;
}

const QStringList &sortNullDescriptions()
{
    static const QStringList descriptions{QStringLiteral("First"), QStringLiteral("Last")};
    return descriptions;
}

bool operator==(const ConditionRow &a, const ConditionRow &b)
{
    if (a.connector != b.connector || a.field != b.field || a.op != b.op || a.value != b.value ||
        a.nodeNo != b.nodeNo || a.qualifier != b.qualifier || a.schema != b.schema || a.table != b.table ||
        a.children.size() != b.children.size())
        return false;
    for (qsizetype i = 0; i < a.children.size(); ++i) {
        if (!(a.children.at(i) == b.children.at(i)))
            return false;
    }
    return true;
}

ConditionRow firstRow()
{
    ConditionRow row;
    row.connector = kWhere;
    row.op = QStringLiteral("0");
    return row;
}

TabContent newTabContent()
{
    TabContent content;
    content.where.append(firstRow());
    return content;
}

void addRecentValue(QStringList &values, const QString &value)
{
    if (value.isEmpty())
        return;
    const qsizetype at = values.indexOf(value);
    if (at >= 0) {
        values.move(at, 0);
        return;
    }
    while (values.size() >= kMaxRecentValues)
        values.removeLast();
    values.prepend(value);
}

void CopiedTab::copy(int page, const TabContent &content)
{
    if (page < 0 || !content.hasRows()) {
        clear();
        return;
    }
    m_page = page;
    m_content = content;
}

void CopiedTab::clear()
{
    m_page = -1;
    m_content = {};
}

CopiedTab::Paste CopiedTab::paste(int page, TabContent *target) const
{
    if (isEmpty())
        return Paste::NothingCopied;
    if (page == m_page)
        return Paste::SameTab;
    *target = m_content;
    return Paste::Pasted;
}

} // namespace Conditions
