// The designers' openers: each reads the focused node of its tree and hands over to
// the object commands, which check that the object still exists and open its
// designer in the given mode. A kind whose designer is not registered opens nothing.

#include "browser/DesignerOpeners.h"
#include "browser/SecurityTreeRules.h"
#include "objcmd/DesignerOpeners.h"
#include "worksheet/SQLChild.h"

#include <QTreeWidget>

namespace {

using objcmd::DesignerKind;

objcmd::OpenerNode objectNode(const TfmSQLChild *w)
{
    objcmd::OpenerNode node;
    const QTreeWidgetItem *item = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    if (!item)
        return node;
    node.level = TfmSQLChild::objTreeLevel(item);
    node.name = item->text(TfmSQLChild::dxObjName);
    node.owner = item->text(TfmSQLChild::dxObjRemarks2);
    return node;
}

objcmd::OpenerNode securityNode(const TfmSQLChild *w)
{
    objcmd::OpenerNode node;
    const QTreeWidgetItem *item = w->dxSecurity ? w->dxSecurity->currentItem() : nullptr;
    if (!item)
        return node;
    node.level = TfmSQLChild::securityTreeLevel(item);
    node.name = item->text(sectree::dxName);
    return node;
}

} // namespace

namespace browser {

void openDesignerEditor(TfmSQLChild *worksheet, objcmd::DesignerKind kind, int mode)
{
    objcmd::openDesigner(worksheet, kind, mode,
                         objcmd::isSecurityKind(kind) ? securityNode(worksheet) : objectNode(worksheet));
}

} // namespace browser

void TfmSQLChild::OpenTableEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Table, mode);
}
void TfmSQLChild::OpenIndexEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Index, mode);
}
void TfmSQLChild::OpenSequenceEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Sequence, mode);
}
void TfmSQLChild::OpenViewEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::View, mode);
}
void TfmSQLChild::OpenSynonymEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Synonym, mode);
}
void TfmSQLChild::OpenFunctionEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Function, mode);
}
void TfmSQLChild::OpenProcedureEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Procedure, mode);
}
void TfmSQLChild::OpenTriggerEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Trigger, mode);
}
void TfmSQLChild::OpenPackageEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Package, mode);
}
void TfmSQLChild::OpenPackageBodyEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::PackageBody, mode);
}
void TfmSQLChild::OpenTypeEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Type, mode);
}
void TfmSQLChild::OpenClusterEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Cluster, mode);
}
void TfmSQLChild::OpenDbLinkEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::DbLink, mode);
}
void TfmSQLChild::OpenUserEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::User, mode);
}
void TfmSQLChild::OpenRoleEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Role, mode);
}
void TfmSQLChild::OpenProfileEditor(int mode)
{
    browser::openDesignerEditor(this, DesignerKind::Profile, mode);
}
