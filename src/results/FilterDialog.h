#pragma once

// The custom filter of a result grid's title filter list: two conditions on one column
// (an operator and a value each) joined by AND or OR.

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QRadioButton;

class TfmResultFilter : public QDialog
{
    Q_OBJECT
public:
    // numeric: the column holds numbers, so a value that reads as a number is compared
    // as one.
    TfmResultFilter(const QString &field, bool numeric, QWidget *parent = nullptr);

    // The column's condition in the filter text's form; empty when the first
    // condition is incomplete.
    QString conditionText() const;

    QComboBox *cmbOperator1 = nullptr;
    QLineEdit *edtValue1 = nullptr;
    QRadioButton *rbAnd = nullptr;
    QRadioButton *rbOr = nullptr;
    // The second operator's first entry is blank: no second condition.
    QComboBox *cmbOperator2 = nullptr;
    QLineEdit *edtValue2 = nullptr;

    // While set, the dialog is not shown: the responder fills it and answers whether
    // OK was pressed (tests).
    static std::function<bool(TfmResultFilter &)> Responder;
    // Shows the dialog modally (or asks the responder); true on OK.
    bool run();

private:
    QString m_field;
    bool m_numeric = false;
};
