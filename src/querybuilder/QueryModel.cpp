#include "querybuilder/QueryModel.h"

namespace qb {

const QStringList &joinKinds()
{
    static const QStringList kinds{kInnerJoin, QStringLiteral("LEFT OUTER JOIN"),
                                   QStringLiteral("RIGHT OUTER JOIN"), QStringLiteral("FULL OUTER JOIN")};
    return kinds;
}

QueryModel::QueryModel() {}

void QueryModel::addFrom() {}

void QueryModel::deleteFrom() {}

void QueryModel::moveFromUp() {}

void QueryModel::moveFromDown() {}

void QueryModel::clearFrom() {}

void QueryModel::focusFrom(int /*row*/) {}

void QueryModel::enterFrom(FromColumn /*focusedColumn*/) {}

EditOutcome QueryModel::editFrom(int /*row*/, FromColumn /*column*/, const QString & /*text*/)
{
    return EditOutcome::Done;
}

void QueryModel::addJoin() {}

void QueryModel::deleteJoin() {}

void QueryModel::addJoinPair() {}

void QueryModel::moveJoinUp() {}

void QueryModel::moveJoinDown() {}

void QueryModel::swapJoinSides() {}

void QueryModel::clearJoins() {}

void QueryModel::focusJoin(JoinPos /*pos*/) {}

void QueryModel::enterJoin() {}

void QueryModel::editJoin(JoinPos /*pos*/, JoinColumn /*column*/, const QString & /*text*/) {}

void QueryModel::addSelect() {}

void QueryModel::deleteSelect() {}

void QueryModel::moveSelectUp() {}

void QueryModel::moveSelectDown() {}

void QueryModel::clearSelect() {}

void QueryModel::focusSelect(int /*row*/) {}

void QueryModel::enterSelect() {}

void QueryModel::selectColumnChanged() {}

void QueryModel::editSelect(int /*row*/, SelectColumn /*column*/, const QString & /*text*/) {}

void QueryModel::setDistinct(bool /*on*/) {}

void QueryModel::addWhere() {}

void QueryModel::addWhereChild() {}

void QueryModel::deleteWhere() {}

void QueryModel::moveWhereUp() {}

void QueryModel::moveWhereDown() {}

void QueryModel::clearWhere() {}

void QueryModel::focusWhere(const WherePath & /*path*/) {}

void QueryModel::whereColumnChanged(WhereColumn /*column*/) {}

void QueryModel::whereClicked() {}

void QueryModel::enterWhere() {}

void QueryModel::editWhere(const WherePath & /*path*/, WhereColumn /*column*/, const QString & /*text*/) {}

void QueryModel::addOrder() {}

void QueryModel::deleteOrder() {}

void QueryModel::moveOrderUp() {}

void QueryModel::moveOrderDown() {}

void QueryModel::clearOrder() {}

void QueryModel::focusOrder(int /*row*/) {}

void QueryModel::orderColumnChanged() {}

void QueryModel::editOrder(int /*row*/, OrderColumn /*column*/, const QString & /*text*/) {}

void QueryModel::clearAll() {}

void QueryModel::refreshFromPickList() {}

void QueryModel::refreshFromPickList(const QString & /*schema*/) {}

void QueryModel::refreshSelectGrid() {}

void QueryModel::refreshJoinGrid() {}

void QueryModel::refreshWhereGrid() {}

void QueryModel::refreshOrderGrid() {}

void QueryModel::refreshSelectColumns() {}

void QueryModel::refreshJoinColumns() {}

void QueryModel::refreshWhereColumns() {}

void QueryModel::refreshOrderColumns() {}

QString QueryModel::rebuild()
{
    return m_sql;
}

void QueryModel::updateWhereEditors() {}

void QueryModel::setQuery(const Query &query)
{
    m_query = query;
}

const WhereRow *QueryModel::whereRow(const WherePath &) const
{
    return nullptr;
}

} // namespace qb
