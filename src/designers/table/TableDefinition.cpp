#include "designers/table/TableDefinition.h"

namespace TableDesign {

const QStringList &builtInTypes()
{
    static const QStringList types{
        QStringLiteral("CHAR"),      QStringLiteral("VARCHAR2"), QStringLiteral("NCHAR"),
        QStringLiteral("NVARCHAR2"), QStringLiteral("NUMBER"),   QStringLiteral("DATE"),
        QStringLiteral("LONG"),      QStringLiteral("RAW"),      QStringLiteral("LONG RAW"),
        QStringLiteral("ROWID"),     QStringLiteral("BLOB"),     QStringLiteral("CLOB"),
        QStringLiteral("NCLOB"),     QStringLiteral("BFILE"),    QStringLiteral("UROWID"),
        QStringLiteral("FLOAT")};
    return types;
}

QString constraintTypeWord(const QString &code)
{
    static const QStringList words{QStringLiteral("UNIQUE"), QStringLiteral("PRIMARY"),
                                   QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
    bool ok = false;
    const int index = code.toInt(&ok);
    return ok && index >= 0 && index < words.size() ? words.at(index) : QString();
}

QString &ColumnRow::cell(Col column)
{
    return const_cast<QString &>(std::as_const(*this).cell(column));
}

const QString &ColumnRow::cell(Col column) const
{
    switch (column) {
    case Col::ColNo:
        return colNo;
    case Col::ColName:
        return colName;
    case Col::Schema:
        return schema;
    case Col::DataType:
        return dataType;
    case Col::DataSize:
        return dataSize;
    case Col::DataScale:
        return dataScale;
    case Col::Reference:
        return reference;
    case Col::Null:
        return nullable;
    case Col::DefaultData:
        return defaultData;
    case Col::UsefulSchema:
        return usefulSchema;
    case Col::UsefulTable:
        return usefulTable;
    case Col::Comments:
        return comments;
    case Col::ColID:
        return colId;
    case Col::DelFlg:
    case Col::Count:
        break;
    }
    return delFlg;
}

bool ColumnEditors::enabled(Col column) const
{
    switch (column) {
    case Col::ColName:
        return colName;
    case Col::Schema:
        return schema;
    case Col::DataType:
        return dataType;
    case Col::DataSize:
        return dataSize;
    case Col::DataScale:
        return dataScale;
    case Col::Reference:
        return reference;
    case Col::Null:
        return nullable;
    case Col::DefaultData:
        return defaultData;
    case Col::UsefulSchema:
        return usefulSchema;
    case Col::UsefulTable:
        return usefulTable;
    case Col::Comments:
        return comments;
    default:
        return false;
    }
}

QString &ConstraintRow::cell(ConstCol column)
{
    return const_cast<QString &>(std::as_const(*this).cell(column));
}

const QString &ConstraintRow::cell(ConstCol column) const
{
    switch (column) {
    case ConstCol::Name:
        return name;
    case ConstCol::Type:
        return type;
    case ConstCol::Status:
        return status;
    case ConstCol::RefSchema:
        return refSchema;
    case ConstCol::RefTable:
        return refTable;
    case ConstCol::RefDel:
        return refDel;
    case ConstCol::Check:
        return check;
    case ConstCol::Deferrable:
        return deferrable;
    case ConstCol::Deferred:
        return deferred;
    case ConstCol::Validated:
        return validated;
    case ConstCol::Rely:
        return rely;
    case ConstCol::ConstDef:
    case ConstCol::Count:
        break;
    }
    return constDef;
}

bool ConstraintEditors::enabled(ConstCol column) const
{
    switch (column) {
    case ConstCol::Name:
        return name;
    case ConstCol::Type:
        return type;
    case ConstCol::Status:
        return status;
    case ConstCol::RefSchema:
        return refSchema;
    case ConstCol::RefTable:
        return refTable;
    case ConstCol::RefDel:
        return refDel;
    case ConstCol::Check:
        return check;
    case ConstCol::Deferrable:
        return deferrable;
    case ConstCol::Deferred:
        return deferred;
    case ConstCol::Validated:
        return validated;
    case ConstCol::Rely:
        return rely;
    default:
        return false;
    }
}

int compareColumnNames(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

TableDefinition::TableDefinition() : dataTypes(builtInTypes()) {}

QString TableDefinition::tablespaceText() const
{
    return tablespaceIndex >= 0 && tablespaceIndex < tablespaceItems.size()
               ? tablespaceItems.at(tablespaceIndex)
               : QString();
}

void TableDefinition::fillPickLists(const QStringList &, const DictRead &) {}
void TableDefinition::setupCreateMode(const QString &, const QStringList &, const DictRead &) {}
void TableDefinition::applyModeEditors() {}
void TableDefinition::takePrevValues(int, Col) {}
void TableDefinition::tableMouseDown(int, Col, const DictRead &) {}
void TableDefinition::tableEdited(int, Col, const QString &, const DictRead &) {}
bool TableDefinition::deleteRows(QList<int>)
{
    return false;
}
int TableDefinition::moveUp(int row)
{
    return row;
}
int TableDefinition::moveDown(int row)
{
    return row;
}
void TableDefinition::updateColumnEditors(int) {}
void TableDefinition::rebuildColumnNames() {}
GridWarning TableDefinition::constEdited(int, ConstCol, const QString &, const DictRead &)
{
    return {};
}
void TableDefinition::constFocused(int, ConstFocusEvent) {}
void TableDefinition::constColEdited(int, int, const QString &) {}
bool TableDefinition::deleteConstraint(GridFocus, int, int)
{
    return false;
}
void TableDefinition::refillConstColumns() {}
void TableDefinition::refSchemaDropDown(int) {}
void TableDefinition::refTableDropDown(int) {}
void TableDefinition::abstractionTypeClicked(bool) {}
void TableDefinition::clusterClicked(bool) {}
void TableDefinition::clusterSchemaChanged(const QString &, const DictRead &) {}
void TableDefinition::clusterNameChanged(const QString &, const DictRead &) {}
void TableDefinition::clusterEdited(int, const QString &) {}
void TableDefinition::headerChanged() {}
void TableDefinition::setTableName(const QString &) {}
void TableDefinition::changed() {}
void TableDefinition::setConstCaption(int, bool, bool) {}
void TableDefinition::setupConstraintKind(int, bool) {}
void TableDefinition::editorsAfterGridChange() {}
void TableDefinition::renumberColumns() {}

} // namespace TableDesign
