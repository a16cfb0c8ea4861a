// What the user's focus changes, double-clicks, keys, right clicks and resting
// pointer do on the object tree.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "browser/DesignerOpeners.h"
#include "browser/ObjectTreeRules.h"
#include "core/IdentifierQuoting.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "sqltext/SqlQuote.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

void TfmSQLChild::dxObjTreeChangeNode()
{
    GetSelectedObject();
    ShowObjProperty();
    SetObjMenuEnabled();
}

void TfmSQLChild::dxObjTreeDblClick()
{
    QTreeWidgetItem *node = dxObjTree->currentItem();
    if (!node)
        return;
    const objtree::DblClick d =
        objtree::dblClickAction(objTreeLevel(node), node->text(dxObjType), ReadOnlyConnection);
    switch (d.action) {
    case objtree::DblClickAction::None:
        return;
    case objtree::DblClickAction::Toggle:
        node->setExpanded(!node->isExpanded());
        return;
    case objtree::DblClickAction::DisplayConditions:
        GetSelectedObject();
        OpenDisplayConditions(d.conditionKind);
        return;
    case objtree::DblClickAction::InsertColumn:
        InsertColumnName(node->text(dxObjName));
        return;
    case objtree::DblClickAction::OpenDesigner:
        break;
    }
    if (d.typeKind >= 0)
        TypeKind = d.typeKind;
    if (d.designer)
        browser::openDesignerEditor(this, *d.designer, d.mode);
}

void TfmSQLChild::InsertColumnName(const QString &name)
{
    QsciScintilla *editor = currentEditor();
    if (!editor)
        return;
    // The editor holds UTF-8; the split point moves forward to the start of a
    // character, so no character is ever cut.
    const QByteArray bytes = editor->text().toUtf8();
    qsizetype pos = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    pos = std::clamp<qsizetype>(pos, 0, bytes.size());
    while (pos < bytes.size() && (static_cast<unsigned char>(bytes[pos]) & 0xC0) == 0x80)
        ++pos;
    QString inserted = sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
    if (pos < bytes.size())
        inserted += QStringLiteral(", ");
    const QByteArray text = inserted.toUtf8();
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(pos),
                          text.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos + text.size()));
    editor->setFocus();
}

bool TfmSQLChild::dxObjTreeKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (dxObjTree->topLevelItemCount() == 0 || !(shift & Qt::ShiftModifier) || key != Qt::Key_Left)
        return false;
    QTreeWidgetItem *node = dxObjTree->currentItem();
    if (!node || !node->parent())
        return false;
    // Jumps to the parent and closes it, without sending keys of its own.
    QTreeWidgetItem *parent = node->parent();
    dxObjTree->setCurrentItem(parent);
    parent->setExpanded(false);
    return true;
}

void TfmSQLChild::dxObjTreeMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton || !fmSQLMain)
        return;
    QTreeWidgetItem *node = dxObjTree->currentItem();
    if (!node)
        return;
    const QString name = objtree::popupFor(objTreeLevel(node), node->text(dxObjType));
    if (name.isEmpty())
        return;
    if (QMenu *menu = fmSQLMain->popup(name))
        menu->popup(globalPos);
}

QString TfmSQLChild::dxObjTreeHint(QTreeWidgetItem *node)
{
    const int level = objTreeLevel(node);
    if (!DictQuery || (level != objtree::ObjectLevel && level != objtree::MemberLevel) ||
        node->text(dxObjType) != QLatin1String("INDEX"))
        return {};
    QTreeWidgetItem *root = node;
    while (root->parent())
        root = root->parent();
    // An index under a table may belong to another user than the table: it is read
    // by its own owner, which the branch kept when it loaded.
    QString owner = level == objtree::MemberLevel ? node->text(dxObjRemarks2) : QString();
    if (owner.isEmpty())
        owner = root->text(dxObjName);
    QStringList columns;
    try {
        openDictionaryQuery(dict::indexColumns(owner, node->text(dxObjName)));
        DictQuery->fetchRemaining();
        for (int row = 0; row < DictQuery->recordCount(); ++row)
            columns << DictQuery->value(row, 0).toString();
        DictQuery->close();
    } catch (const OraDbException &) {
        DictQuery->close();
        return {};
    }
    return QStringLiteral("対象フィールド：") + columns.join(QStringLiteral(", "));
}
