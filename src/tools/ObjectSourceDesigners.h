#pragma once

// The blocks of the kinds whose designer builds the text (tables, clusters, types,
// triggers): the object's existence first, then its designer created hidden in reference
// mode through objcmd's readHiddenDesigner, with the step of its kind, and its text
// adapted to the script.

#include "tools/ObjectSourceBlocks.h"

#include <QList>

class QWidget;
class TfmSQLChild;

namespace objsrc {

// The blocks of schema.name (name alone for a security kind) from its designer, whose
// parent is owner; the worksheet's fields are set as the designer reads them. One block,
// or two for an object type with a body; an object that is gone gives its head alone.
// None when the designer could not read the object whole (it reported why once) or the
// kind has no designer. An error of the window's own reads (the existence test, the
// type's kind) reaches the caller.
QList<SourceBlock> readDesignerBlocks(const DesignerSource &source, TfmSQLChild *worksheet, QWidget *owner,
                                      const QString &schema, const QString &name);

} // namespace objsrc
