#pragma once

// The sequence windows' number edits. They hold whole numbers as decimal text, never as
// a 32-bit integer: a sequence runs to 28 digits. Numbers of more than 18 integer digits
// show in exponent form ("1E28").

#include "oradb/OraNumber.h"

#include <QLineEdit>
#include <QWidget>

#include <optional>

class QToolButton;

// A line edit that takes the characters of a number and shows what it holds in the
// sequence designer's form once the user leaves it.
class TValueEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TValueEdit(QWidget *parent = nullptr);
    // Shows the number the text denotes in the edit's form (a text that is no number as it is).
    void setValueText(const QString &text);
    std::optional<OraNumber> value() const;
    // Read-only with the button-face colour and out of the tab order, or editable.
    void setLocked(bool locked);
    // Takes only the characters of a whole number (a sign and digits).
    void setWholeNumbers();
};

// A value edit with step buttons, bounded by a minimum and a maximum.
class TSpinValueEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TSpinValueEdit(QWidget *parent = nullptr);

    TValueEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);

    OraNumber minimum;
    OraNumber maximum;
    OraNumber step{qint64(1)};

    // One step up (+1) or down (-1), kept within the bounds.
    void stepBy(int direction);

signals:
    // The focus left the edit.
    void exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TValueEdit *m_edit = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};

// Read-only with the button-face colour and no tab stop, or editable with the window colour.
void setEditLocked(QLineEdit *edit, bool locked);
