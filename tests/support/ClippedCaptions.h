/*
 * Walks a window's descendants in three passes (labels, buttons, group boxes) and gathers captions
 * wider than the room for them into one list. Visibility is judged relative to the window, so the
 * window itself need not be on screen.
 */
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

// The captions of a window's shown labels, check boxes, radio buttons, push buttons and
// group boxes that do not fit their widget at its own font, as "objectName: caption";
// empty when every caption shows whole.
inline QStringList clippedCaptions(QWidget *window)
{
    // Gives the text as drawn, without mnemonic marks: "Save && E&xit" becomes "Save & Exit". The
    // doubled mark is parked as \x01 first, or the removal would take it too.
    auto plain = [](QString text) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(u'&');
        text.replace(u'\x01', u'&');
        return text;
    };
    QStringList clipped;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Wrapped text flows to the width, and rich text would be measured with its markup.
        if (!label->isVisibleTo(window) || label->text().isEmpty() || label->wordWrap() ||
            label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            continue;
        const QFontMetrics metrics(label->font());
        // contentsRect() leaves out the frame but not the label's own margin, which takes room on
        // both sides.
        const int room = label->contentsRect().width() - 2 * label->margin();
        for (const QString &line : plain(label->text()).split(u'\n'))
            if (metrics.horizontalAdvance(line) > room)
                clipped << label->objectName() + QStringLiteral(": ") + line;
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        const QFontMetrics metrics(button->font());
        bool fits = true;
        // The size hint also counts the indicator and its spacing, which the text width alone
        // would miss.
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            fits = button->sizeHint().width() <= button->width();
        else if (qobject_cast<QPushButton *>(button))
            fits = metrics.horizontalAdvance(plain(button->text())) + 8 <= button->width();
        if (!fits)
            clipped << button->objectName() + QStringLiteral(": ") + button->text();
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!box->isVisibleTo(window) || box->title().isEmpty())
            continue;
        const QFontMetrics metrics(box->font());
        if (metrics.horizontalAdvance(plain(box->title())) + 8 > box->width())
            clipped << box->objectName() + QStringLiteral(": ") + box->title();
    }
    return clipped;
}
