#include "tools/ObjectSourceDesigners.h"

#include "dictionary/ObjectSourceStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "worksheet/SQLChild.h"

namespace objsrc {

namespace {

// The designers have no path for an object that is not there: their openers test
// first, and so does the run.
bool objectExists(const DesignerSource &source, OraQuery *query, const QString &schema, const QString &name)
{
    if (objcmd::isSecurityKind(source.designer))
        return !objcmd::readDictionary(query, objcmd::principalExistsQuery(source.designer, name)).isEmpty();
    const std::optional<dict::DictStatement> exists =
        objcmd::objectExistsQuery(source.designer, schema, name);
    return exists && !objcmd::readDictionary(query, *exists).isEmpty();
}

// The type designer follows the dictionary's kind of the type, not the folder the run
// came from.
int typeKind(OraQuery *query, const QString &schema, const QString &name)
{
    const QString code = objcmd::readDictionary(query, dict::sourceTypeCode(schema, name)).first();
    if (code == QLatin1String("OBJECT"))
        return designerTypeKind(code, QString());
    return designerTypeKind(code, objcmd::readDictionary(query, dict::sourceCollType(schema, name)).first());
}

} // namespace

QList<SourceBlock> readDesignerBlocks(const DesignerSource &source, TfmSQLChild *worksheet, QWidget *owner,
                                      const QString &schema, const QString &name)
{
    if (!worksheet || !objcmd::hasDesigner(source.designer))
        return {};
    OraQuery *query = worksheet->DictQuery;
    if (!objectExists(source, query, schema, name))
        return {SourceBlock{source.form, designerHeadText(source, schema, name), {}}};
    objcmd::HiddenSource request;
    if (source.designer == objcmd::DesignerKind::Type)
        request.typeKind = typeKind(query, schema, name);
    const std::optional<objcmd::HiddenSource> hidden =
        objcmd::readHiddenDesigner(source.designer, worksheet, owner, name, request);
    // A definition read in part is never shown as the whole object.
    if (!hidden || hidden->halfLoaded)
        return {};
    if (source.designer == objcmd::DesignerKind::Table)
        return {SourceBlock{
            source.form, reheadedTableText(hidden->text, schema, name, hidden->globalTemporary), {}}};
    if (source.designer == objcmd::DesignerKind::Type) {
        QList<SourceBlock> blocks;
        for (const QString &text : typeSourceTexts(hidden->text))
            blocks << SourceBlock{source.form, text, {}};
        return blocks;
    }
    return {SourceBlock{source.form, hidden->text, {}}};
}

} // namespace objsrc
