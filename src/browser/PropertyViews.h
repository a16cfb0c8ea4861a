#pragma once

// The property panel's views, each filling the panel's list for one kind of focused
// node. The caller (ShowObjProperty) has hidden the five columns, set the busy cursor
// and stopped the list's repainting, and restores both after the view, also when a
// database error leaves it.

#include "browser/PropertyRules.h"

class QTreeWidgetItem;
class TfmSQLChild;

namespace propertyviews {

// The view of the focused node of the security tree (node: that node) or of the
// object tree, at place; nothing for a place without a view.
void show(TfmSQLChild &w, const propview::ViewPlace &place, const QTreeWidgetItem *node);

// The panel's rows as texts of its five columns, in panel order.
QList<QStringList> rowsOf(const TfmSQLChild &w);

} // namespace propertyviews
