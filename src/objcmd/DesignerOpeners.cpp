#include "objcmd/DesignerOpeners.h"

#include "objcmd/Designer.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QPointer>

#include <exception>

namespace objcmd {

namespace {

// The index opener's mode 4 borrows the selection fields for the index and gives
// them back however it ends.
class SelectionRestore
{
public:
    explicit SelectionRestore(TfmSQLChild *worksheet)
        : m_worksheet(worksheet), m_schema(worksheet->SelectedSchema), m_object(worksheet->SelectedObject)
    {
    }
    ~SelectionRestore()
    {
        if (m_worksheet) {
            m_worksheet->SelectedSchema = m_schema;
            m_worksheet->SelectedObject = m_object;
        }
    }
    SelectionRestore(const SelectionRestore &) = delete;
    SelectionRestore &operator=(const SelectionRestore &) = delete;

private:
    QPointer<TfmSQLChild> m_worksheet;
    QString m_schema;
    QString m_object;
};

QString &principalField(TfmSQLChild *worksheet, DesignerKind kind)
{
    if (kind == DesignerKind::User)
        return worksheet->SelectedUser;
    if (kind == DesignerKind::Role)
        return worksheet->SelectedRole;
    return worksheet->SelectedProfile;
}

// The checks of the opener; false when one refused (after its warning, if any).
bool passesChecks(TfmSQLChild *worksheet, DesignerKind kind, int mode, const OpenerNode &node,
                  const QString &word)
{
    if (needsObjectNode(kind, mode) && node.level != 2)
        return false;
    OraQuery *query = worksheet->DictQuery;
    if (needsDictionaryPrivilege(kind) &&
        !hasSystemPrivilege(query, QStringLiteral("SELECT ANY DICTIONARY"))) {
        MessageBoxes::warning(worksheet, objmsg::kDictionaryPrivilegeMissing);
        return false;
    }
    if (mode == CreateMode)
        return true;
    if (isSecurityKind(kind)) {
        principalField(worksheet, kind) = node.name;
        if (readDictionary(query, principalExistsQuery(kind, node.name)).isEmpty()) {
            MessageBoxes::warning(worksheet, objmsg::principalMissing(word, node.name));
            return false;
        }
        return true;
    }
    const QString schema = worksheet->SelectedSchema;
    const QString object = worksheet->SelectedObject;
    if (readDictionary(query, *objectExistsQuery(kind, schema, object)).isEmpty()) {
        MessageBoxes::warning(worksheet, objmsg::objectMissing(word, schema, object));
        return false;
    }
    return true;
}

void openChecked(TfmSQLChild *worksheet, DesignerKind kind, int mode, const OpenerNode &node)
{
    const QString word = kindWord(kind, worksheet->TypeKind);
    if (!passesChecks(worksheet, kind, mode, node, word))
        return;
    worksheet->EditorMode = mode;
    QPointer<TfmDesigner> designer;
    {
        Desktop::WaitCursor hourglass;
        designer = createDesigner(kind, worksheet, worksheet);
        if (!designer)
            return;
        designer->setWindowTitle(designerCaption(word, mode));
    }
    designer->exec();
}

} // namespace

void openDesigner(TfmSQLChild *worksheet, DesignerKind kind, int mode, const OpenerNode &node)
{
    if (!worksheet || !hasDesigner(kind))
        return;
    try {
        if (kind == DesignerKind::Index && mode == IndexOfTableMode) {
            // The focused index may belong to another schema than its table: its owner
            // is read and opened, and the table's selection comes back afterwards.
            SelectionRestore restore(worksheet);
            worksheet->SelectedObject = node.name;
            if (!node.owner.isEmpty())
                worksheet->SelectedSchema = node.owner;
            openChecked(worksheet, kind, mode, node);
            return;
        }
        openChecked(worksheet, kind, mode, node);
    } catch (const std::exception &error) {
        worksheet->AppException(error);
    }
}

} // namespace objcmd
