#pragma once

// The current-value dialog of the sequence designer: moves an existing sequence forward
// by drawing values from it in the worksheet's session, one value or up to a chosen one,
// and writes the sequence's new last number into the designer.

#include "oradb/OraNumber.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <optional>

class QPushButton;
class QRadioButton;
class TSpinValueEdit;
class TfmSQLChild;
class TfmSequence;

namespace dict {
struct DictStatement;
}

class TfmSequenceEdit : public QDialog
{
    Q_OBJECT
public:
    TfmSequenceEdit(TfmSequence *designer, TfmSQLChild *worksheet);
    ~TfmSequenceEdit() override;

    QRadioButton *rbSequence1 = nullptr;
    QRadioButton *rbSequence2 = nullptr;
    TSpinValueEdit *dxSequenceVal = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate();
    void dxSequenceValExit();
    void btnOKClick();
    void btnCancelClick();

    // Values drawn by the last "指定した値で更新" (for tests of the loop's bound).
    qint64 lastRunDraws() const { return m_lastRunDraws; }

protected:
    void closeEvent(QCloseEvent *event) override;

public:
    void reject() override;

private:
    void endRun();
    // The sequence as the designer's statements write it: SCHEMA.NAME, quoted where needed.
    QString sequenceRef() const;
    // The designer shows a cached choice (default or an explicit size).
    bool cached() const;
    // One row of a dictionary read on DictQuery (DBA_, ALL_ when that raises), texts by
    // field; empty without a row.
    QStringList readRow(const dict::DictStatement &statement);
    OraNumber readNumber(const dict::DictStatement &statement);
    // The session's current value of the sequence; none before its first draw.
    std::optional<OraNumber> currentValue();
    // Draws one value; its number.
    OraNumber draw();
    void setRangeFrom(const OraNumber &base);
    void setChoiceEnabled(bool enabled);
    void showLastNumber();
    // "指定した値で更新": draws until the chosen value; false when cancelled or refused.
    void advanceToChosen(const OraNumber &increment);

    QPointer<TfmSequence> m_designer;
    QPointer<TfmSQLChild> m_worksheet;
    OraNumber m_min;
    OraNumber m_max;
    qint64 m_lastRunDraws = 0;
    bool m_running = false;
};

extern QPointer<TfmSequenceEdit> fmSequenceEdit;
