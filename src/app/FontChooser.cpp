#include "app/FontChooser.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QItemSelectionModel>
#include <QListView>

#include <cstdlib>
#include <memory>

namespace FontChooser {

namespace {

QString currentText(const QListView *list)
{
    return list->currentIndex().data().toString();
}

// The face a style of the family stands for; the size plays no part.
QFont face(const QString &family, const QString &style)
{
    return QFontDatabase::font(family, style, 12);
}

// The style of the list whose face is as bold and as slanted as asked, the one nearest the
// regular (or the bold) weight when several are; invalid when there is none.
QModelIndex styleLike(const QListView *styles, const QString &family, bool bold, bool italic)
{
    const QAbstractItemModel *model = styles->model();
    QModelIndex best;
    int bestDistance = 0;
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QFont f = face(family, index.data().toString());
        if (f.bold() != bold || f.italic() != italic)
            continue;
        const int distance = std::abs(int(f.weight()) - wanted);
        if (!best.isValid() || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

// The face the user has: the family shown and whether it is bold and slanted.
struct Face
{
    QString family;
    bool bold = false;
    bool italic = false;
};

void keepTheFace(QFontDialog &dialog, const QFont &initial)
{
    // Qt's own dialog holds three lists: families, styles and sizes, in that order.
    const QList<QListView *> lists = dialog.findChildren<QListView *>();
    if (lists.size() != 3 || !lists[0]->selectionModel() || !lists[1]->selectionModel())
        return;
    QListView *families = lists[0];
    QListView *styles = lists[1];
    auto kept = std::make_shared<Face>(Face{currentText(families), initial.bold(), initial.italic()});
    // Qt answers a change of either list before these do. A style changed within the family is
    // the user's pick; the dialog's own choice on a family change comes before the family is
    // noted here, and is passed over.
    QObject::connect(styles->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                     [families, styles, kept] {
                         if (currentText(families) != kept->family)
                             return;
                         const QFont f = face(kept->family, currentText(styles));
                         kept->bold = f.bold();
                         kept->italic = f.italic();
                     });
    QObject::connect(families->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                     [families, styles, kept] {
                         kept->family = currentText(families);
                         const QFont shown = face(kept->family, currentText(styles));
                         if (shown.bold() == kept->bold && shown.italic() == kept->italic)
                             return;
                         const QModelIndex like = styleLike(styles, kept->family, kept->bold, kept->italic);
                         if (like.isValid())
                             styles->setCurrentIndex(like);
                     });
}

} // namespace

QFont choose(QWidget *parent, const QFont &initial, bool *ok)
{
    QFontDialog dialog(initial, parent);
    dialog.setOptions(QFontDialog::ScalableFonts);
    keepTheFace(dialog, initial);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.selectedFont() : initial;
}

} // namespace FontChooser
