#pragma once

#include <QFont>

class QWidget;

// The font dialog of the three font commands: Qt's own dialog, which keeps the face when the
// user picks another family. Qt keeps a style of the same name and otherwise selects the first
// style of the new family's list, which may be an oblique face (DejaVu Sans Mono lists Oblique
// before Book): the dialog then shows, and returns, a face the user never chose. Here the face
// of the new family is the one as bold and as slanted as the face before, the upright regular
// one for a regular face; a style the user picks is kept as picked.
namespace FontChooser {

// Shows the dialog over parent, starting at initial; *ok tells whether it was accepted.
QFont choose(QWidget *parent, const QFont &initial, bool *ok);

} // namespace FontChooser
