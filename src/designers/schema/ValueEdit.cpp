/*
 * Line edits for numbers kept as text, one plain and one with step buttons. Typed text passes a
 * loose validator and is rewritten by SequenceRules::valueText when editing finishes; text set
 * through setValueText takes the same form at once. The spin edit wraps a plain one: its buttons
 * and the Up and Down keys all end in stepBy, which calculates with OraNumber and writes the
 * result back through the same path. The owner sets minimum and maximum before the first step.
 */
#include "designers/schema/ValueEdit.h"

#include "designers/schema/SequenceRules.h"
#include "oradb/OraNumberMath.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

void setEditLocked(QLineEdit *edit, bool locked)
{
    edit->setReadOnly(locked);
    QPalette p = edit->palette();
    // The unlocked colour comes from the application palette, because the edit's own palette still
    // holds the locked one.
    p.setColor(QPalette::Base, locked ? edit->palette().color(QPalette::Button)
                                      : QApplication::palette().color(QPalette::Base));
    edit->setPalette(p);
    // A locked edit can still be clicked, so its text can be selected and copied.
    edit->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

TValueEdit::TValueEdit(QWidget *parent) : QLineEdit(parent)
{
    // What a number can be on its way to being typed; the checks refuse what is left incomplete.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9]*(\\.[0-9]*)?([eE][-+]?[0-9]*)?")), this));
    // Every part of the pattern is optional, so "-" or "1E" passes the validator and this signal
    // still comes for them.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isReadOnly())
            return;
        // Writing only a changed text spares the cursor position and the undo history, which
        // setText resets.
        const QString shown = SequenceRules::valueText(text());
        if (shown != text())
            setText(shown);
    });
}

void TValueEdit::setValueText(const QString &text)
{
    setText(SequenceRules::valueText(text));
}

std::optional<OraNumber> TValueEdit::value() const
{
    return SequenceRules::valueOf(text());
}

void TValueEdit::setLocked(bool locked)
{
    setEditLocked(this, locked);
}

void TValueEdit::setWholeNumbers()
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*")), this));
}

TSpinValueEdit::TSpinValueEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new TValueEdit(this);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        // The buttons never take the focus, so a click on them does not make the edit lose it and
        // emit exited().
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
    }
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit);
    row->addLayout(buttons);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

QString TSpinValueEdit::text() const
{
    return m_edit->text();
}

void TSpinValueEdit::setText(const QString &text)
{
    m_edit->setValueText(text);
}

// Only the sign of direction counts, and the step is used by its size: with step -5, up still adds
// 5. A zero step counts as 1, and an edit without a number starts from minimum. With maximum 10,
// going up by 5 from 8 gives 13, which is cut to 10.
void TSpinValueEdit::stepBy(int direction)
{
    const OraNumber current = m_edit->value().value_or(minimum);
    const OraNumber magnitude = step.isNegative() ? -step : step;
    const OraNumber size = magnitude.isZero() ? OraNumber(qint64(1)) : magnitude;
    OraNumber next = direction > 0 ? current + size : current - size;
    if (next > maximum)
        next = maximum;
    if (next < minimum)
        next = minimum;
    setText(next.toString());
}

bool TSpinValueEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        // The filter runs before the edit handles the event, so a receiver of exited() may still
        // see the text as typed, not yet rewritten.
        if (event->type() == QEvent::FocusOut)
            emit exited();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                stepBy(key == Qt::Key_Up ? 1 : -1);
                // The key is consumed here, so the edit does not handle it as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
