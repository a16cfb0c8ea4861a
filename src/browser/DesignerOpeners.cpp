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

void TfmSQLChild::OpenTableEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Table, mode, objectNode(this));
}
void TfmSQLChild::OpenIndexEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Index, mode, objectNode(this));
}
void TfmSQLChild::OpenSequenceEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Sequence, mode, objectNode(this));
}
void TfmSQLChild::OpenViewEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::View, mode, objectNode(this));
}
void TfmSQLChild::OpenSynonymEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Synonym, mode, objectNode(this));
}
void TfmSQLChild::OpenFunctionEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Function, mode, objectNode(this));
}
void TfmSQLChild::OpenProcedureEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Procedure, mode, objectNode(this));
}
void TfmSQLChild::OpenTriggerEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Trigger, mode, objectNode(this));
}
void TfmSQLChild::OpenPackageEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Package, mode, objectNode(this));
}
void TfmSQLChild::OpenPackageBodyEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::PackageBody, mode, objectNode(this));
}
void TfmSQLChild::OpenTypeEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Type, mode, objectNode(this));
}
void TfmSQLChild::OpenClusterEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Cluster, mode, objectNode(this));
}
void TfmSQLChild::OpenDbLinkEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::DbLink, mode, objectNode(this));
}
void TfmSQLChild::OpenUserEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::User, mode, securityNode(this));
}
void TfmSQLChild::OpenRoleEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Role, mode, securityNode(this));
}
void TfmSQLChild::OpenProfileEditor(int mode)
{
    objcmd::openDesigner(this, DesignerKind::Profile, mode, securityNode(this));
}

namespace browser {

void openDesignerEditor(TfmSQLChild *worksheet, objcmd::DesignerKind kind, int mode)
{
    // No default: a kind joining the list without an opener does not compile.
    switch (kind) {
    case DesignerKind::Table:
        worksheet->OpenTableEditor(mode);
        return;
    case DesignerKind::Index:
        worksheet->OpenIndexEditor(mode);
        return;
    case DesignerKind::Sequence:
        worksheet->OpenSequenceEditor(mode);
        return;
    case DesignerKind::View:
        worksheet->OpenViewEditor(mode);
        return;
    case DesignerKind::Synonym:
        worksheet->OpenSynonymEditor(mode);
        return;
    case DesignerKind::Function:
        worksheet->OpenFunctionEditor(mode);
        return;
    case DesignerKind::Procedure:
        worksheet->OpenProcedureEditor(mode);
        return;
    case DesignerKind::Trigger:
        worksheet->OpenTriggerEditor(mode);
        return;
    case DesignerKind::Package:
        worksheet->OpenPackageEditor(mode);
        return;
    case DesignerKind::PackageBody:
        worksheet->OpenPackageBodyEditor(mode);
        return;
    case DesignerKind::Type:
        worksheet->OpenTypeEditor(mode);
        return;
    case DesignerKind::Cluster:
        worksheet->OpenClusterEditor(mode);
        return;
    case DesignerKind::DbLink:
        worksheet->OpenDbLinkEditor(mode);
        return;
    case DesignerKind::User:
        worksheet->OpenUserEditor(mode);
        return;
    case DesignerKind::Role:
        worksheet->OpenRoleEditor(mode);
        return;
    case DesignerKind::Profile:
        worksheet->OpenProfileEditor(mode);
        return;
    }
}

} // namespace browser
