#include "dictionary/TypeDesignerStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// select + "FROM DBA_" (or ALL_) + view + " " + the conditions.
DictStatement onView(const QString &select, const QString &view, const QString &conditions)
{
    const QString rest = view + QStringLiteral(" ") + conditions;
    return {select + QStringLiteral("FROM DBA_") + rest, select + QStringLiteral("FROM ALL_") + rest};
}

QString ownerAndType(const QString &owner, const QString &name)
{
    return QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND TYPE_NAME = ") +
           literal(name);
}

QString ownerAndName(const QString &owner, const QString &name)
{
    return QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND NAME = ") + literal(name);
}

} // namespace

DictStatement collectionType(const QString &owner, const QString &name)
{
    return onView(QStringLiteral("SELECT ") + QStringLiteral("COLL_TYPE, ") +
                      QStringLiteral("UPPER_BOUND, ") + QStringLiteral("ELEM_TYPE_OWNER, ") +
                      QStringLiteral("ELEM_TYPE_NAME, ") + QStringLiteral("LENGTH, ") +
                      QStringLiteral("PRECISION, ") + QStringLiteral("SCALE, ") +
                      QStringLiteral("ELEM_TYPE_MOD "),
                  QStringLiteral("COLL_TYPES"), ownerAndType(owner, name));
}

DictStatement typeAttributes(const QString &owner, const QString &name)
{
    return onView(
        QStringLiteral("SELECT ") + QStringLiteral("ATTR_NAME, ") + QStringLiteral("ATTR_TYPE_MOD, ") +
            QStringLiteral("ATTR_TYPE_OWNER, ") + QStringLiteral("ATTR_TYPE_NAME, ") +
            QStringLiteral("LENGTH, ") + QStringLiteral("PRECISION, ") + QStringLiteral("SCALE "),
        QStringLiteral("TYPE_ATTRS"), ownerAndType(owner, name) + QStringLiteral("ORDER BY ATTR_NO "));
}

DictStatement typeMethods(const QString &owner, const QString &name)
{
    return onView(
        QStringLiteral("SELECT ") + QStringLiteral("METHOD_NAME, ") + QStringLiteral("METHOD_TYPE, ") +
            QStringLiteral("METHOD_NO, ") + QStringLiteral("PARAMETERS, ") + QStringLiteral("RESULTS "),
        QStringLiteral("TYPE_METHODS"), ownerAndType(owner, name) + QStringLiteral("ORDER BY METHOD_NO "));
}

DictStatement methodParameters(const QString &owner, const QString &name, const QString &methodNo,
                               const QString &methodName, bool withoutSelf)
{
    QString conditions = ownerAndType(owner, name) + QStringLiteral("AND METHOD_NO = ") + methodNo +
                         QStringLiteral(" ") + QStringLiteral("AND METHOD_NAME = ") + literal(methodName);
    if (withoutSelf)
        conditions += QStringLiteral("AND PARAM_NAME <> ") + literal(QStringLiteral("SELF"));
    return onView(QStringLiteral("SELECT ") + QStringLiteral("PARAM_NAME, ") +
                      QStringLiteral("PARAM_MODE, ") + QStringLiteral("PARAM_TYPE_OWNER, ") +
                      QStringLiteral("PARAM_TYPE_NAME, ") + QStringLiteral("PARAM_TYPE_MOD, ") +
                      QStringLiteral("PARAM_NO "),
                  QStringLiteral("METHOD_PARAMS"), conditions + QStringLiteral("ORDER BY PARAM_NO "));
}

DictStatement methodResult(const QString &owner, const QString &name, const QString &methodName,
                           const QString &methodNo)
{
    return onView(QStringLiteral("SELECT ") + QStringLiteral("RESULT_TYPE_MOD, ") +
                      QStringLiteral("RESULT_TYPE_OWNER, ") + QStringLiteral("RESULT_TYPE_NAME "),
                  QStringLiteral("METHOD_RESULTS"),
                  ownerAndType(owner, name) + QStringLiteral("AND METHOD_NAME = ") + literal(methodName) +
                      QStringLiteral("AND METHOD_NO = ") + methodNo + QStringLiteral(" "));
}

DictStatement typeSource(const QString &owner, const QString &name)
{
    return onView(QStringLiteral("SELECT TEXT "), QStringLiteral("SOURCE"),
                  ownerAndName(owner, name) + QStringLiteral("AND TYPE = ") +
                      literal(QStringLiteral("TYPE")) + QStringLiteral("ORDER BY LINE "));
}

DictStatement typeBodySource(const QString &owner, const QString &name)
{
    return onView(QStringLiteral("SELECT LINE, TEXT "), QStringLiteral("SOURCE"),
                  ownerAndName(owner, name) + QStringLiteral("AND TYPE = ") +
                      literal(QStringLiteral("TYPE BODY")) + QStringLiteral("ORDER BY LINE "));
}

} // namespace dict
