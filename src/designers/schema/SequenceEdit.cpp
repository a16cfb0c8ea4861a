/*
 * Moves a sequence forward from a small dialog, either by one draw or by repeated draws up to a
 * chosen number, and puts the resulting last number into the designer. FormCreate reads the
 * current value or the last number and sets the spin edit's range from it; leaving the edit snaps
 * the typed number, and OK starts the draws. Dictionary reads and draws share the worksheet's
 * DictQuery, so each read must be finished before the next statement is set. The dictionary reads
 * go by the worksheet's selection while the draws go by the designer's schema and name controls,
 * so both must mean the same sequence. During a long run m_running keeps the dialog from closing
 * or reading again while events are processed.
 */
#include "designers/schema/SequenceEdit.h"

#include "designers/schema/Sequence.h"
#include "designers/schema/SequenceRules.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/SequenceStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraNumberMath.h"
#include "oradb/OraQuery.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TfmSequenceEdit> fmSequenceEdit;

namespace {

// The SQL-wait cursor for the life of the object.
class SqlWaitCursor
{
public:
    SqlWaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~SqlWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would pop one cursor too many.
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;
};

// Past this, the loop shows the wait box with its cancel button.
constexpr qint64 kWaitBoxAfterMs = 1000;
// How often the loop lets the wait box paint and take the cancel click.
constexpr qint64 kEventsEveryMs = 50;

// Empty or unreadable text gives a default OraNumber, so callers can't tell a missing row from a
// field that doesn't parse.
OraNumber numberOf(const QString &text)
{
    return OraNumber::parse(text).value_or(OraNumber());
}

} // namespace

TfmSequenceEdit::TfmSequenceEdit(TfmSequence *designer, TfmSQLChild *worksheet)
    : QDialog(designer), m_designer(designer), m_worksheet(worksheet)
{
    // The dialog deletes itself once closed, so it must be created on the heap, and a caller may
    // hold it only through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("現在値を更新"));
    rbSequence1 = new QRadioButton(QStringLiteral("次の値を取得"), this);
    rbSequence2 = new QRadioButton(QStringLiteral("指定した値で更新"), this);
    rbSequence1->setChecked(true);
    dxSequenceVal = new TSpinValueEdit(this);
    dxSequenceVal->setObjectName(QStringLiteral("dxSequenceVal"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnOK->setDefault(true);

    auto *choice = new QHBoxLayout;
    choice->addWidget(rbSequence2);
    choice->addWidget(dxSequenceVal, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rbSequence1);
    layout->addLayout(choice);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(330, 130);

    connect(dxSequenceVal, &TSpinValueEdit::exited, this, &TfmSequenceEdit::dxSequenceValExit);
    connect(btnOK, &QPushButton::clicked, this, &TfmSequenceEdit::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSequenceEdit::btnCancelClick);
}

TfmSequenceEdit::~TfmSequenceEdit()
{
    // Clears the global only while it still points here; a dialog opened later keeps its entry.
    if (fmSequenceEdit == this)
        fmSequenceEdit = nullptr;
}

QString TfmSequenceEdit::sequenceRef() const
{
    // The designer's statements end the name with a blank; the draws put ".NEXTVAL" right after it.
    return SequenceRules::qualifiedName(m_designer->cmbSchemaName->currentText(),
                                        m_designer->edtSequenceName->text())
        .chopped(1);
}

bool TfmSequenceEdit::cached() const
{
    // Both other cache choices count as cached. The answer decides whether the session's current
    // value or the dictionary's last number is the measure of progress.
    return !m_designer->rbCache2->isChecked();
}

QStringList TfmSequenceEdit::readRow(const dict::DictStatement &statement)
{
    OraQuery *q = m_worksheet->DictQuery;
    m_worksheet->openDictionaryQuery(statement);
    QStringList row;
    // Only the first row is read. Without a row the list stays empty, and value(i) on it gives an
    // empty string instead of failing.
    if (!q->eof())
        for (int i = 0; i < q->fields().size(); ++i)
            row << q->fieldText(i);
    q->close();
    return row;
}

OraNumber TfmSequenceEdit::readNumber(const dict::DictStatement &statement)
{
    return numberOf(readRow(statement).value(0));
}

// Any OraDbException counts as "no value", not just the one for a session without a draw, so the
// callers fall back rather than report it.
std::optional<OraNumber> TfmSequenceEdit::currentValue()
{
    OraQuery *q = m_worksheet->DictQuery;
    try {
        q->setSql(QStringLiteral("SELECT ") + sequenceRef() + QStringLiteral(".CURRVAL FROM DUAL "));
        q->open();
        const std::optional<OraNumber> value = OraNumber::parse(q->fieldText(0));
        q->close();
        return value;
    } catch (const OraDbException &) {
        // The session has drawn no value of the sequence yet.
        q->close();
        return std::nullopt;
    }
}

// Each open executes NEXTVAL and uses up a value for good; a rollback doesn't return it.
OraNumber TfmSequenceEdit::draw()
{
    OraQuery *q = m_worksheet->DictQuery;
    const QString sql = QStringLiteral("SELECT ") + sequenceRef() + QStringLiteral(".NEXTVAL FROM DUAL ");
    // The statement is set again only when another one has used the query since.
    if (q->sql() != sql)
        q->setSql(sql);
    q->open();
    const OraNumber value = numberOf(q->fieldText(0));
    q->close();
    return value;
}

void TfmSequenceEdit::setChoiceEnabled(bool enabled)
{
    rbSequence2->setEnabled(enabled);
    dxSequenceVal->setEnabled(enabled);
}

void TfmSequenceEdit::setRangeFrom(const OraNumber &base)
{
    const QStringList row =
        readRow(dict::sequenceValues(m_worksheet->SelectedSchema, m_worksheet->SelectedObject));
    m_min = numberOf(row.value(0));
    m_max = numberOf(row.value(1));
    const OraNumber increment = numberOf(row.value(2));
    // The range starts one step past the base: with base 10 and increment 5 the edit shows 15, and
    // a descending increment of -5 gives 5.
    const OraNumber next = base + increment;
    const SequenceRules::ValueRange range = SequenceRules::rangeFrom(next, increment, m_min, m_max);
    dxSequenceVal->minimum = range.minimum;
    dxSequenceVal->maximum = range.maximum;
    dxSequenceVal->step = range.step;
    dxSequenceVal->setText(next.toString());
}

void TfmSequenceEdit::showLastNumber()
{
    m_designer->dxIniValue->setValueText(
        readRow(dict::sequenceLastNumber(m_worksheet->SelectedSchema, m_worksheet->SelectedObject)).value(0));
}

// Call after construction and before the user can act: the constructor runs no queries and leaves
// the spin edit without a range.
void TfmSequenceEdit::FormCreate()
{
    std::optional<OraNumber> current;
    if (cached()) {
        current = currentValue();
        if (!current)
            setChoiceEnabled(false);
    }
    // Without a current value the spin edit stays disabled; the last number stands in.
    const QStringList row =
        readRow(dict::sequenceValues(m_worksheet->SelectedSchema, m_worksheet->SelectedObject));
    setRangeFrom(current ? *current : numberOf(row.value(3)));
}

void TfmSequenceEdit::dxSequenceValExit()
{
    // A run holds DictQuery, so an exit arriving while it draws must not start a dictionary read.
    if (!m_worksheet || !dxSequenceVal->isEnabled() || m_running)
        return;
    OraNumber increment;
    try {
        increment =
            readNumber(dict::sequenceIncrement(m_worksheet->SelectedSchema, m_worksheet->SelectedObject));
    } catch (const std::exception &error) {
        // The ALL_ read failed as well: the application's handler shows it.
        m_worksheet->AppException(error);
        return;
    }
    // Unreadable text falls back to the near end of the range: the minimum when ascending, the
    // maximum when descending.
    const std::optional<OraNumber> typed = OraNumber::parse(dxSequenceVal->text());
    const OraNumber value =
        typed.value_or(increment.isNegative() ? dxSequenceVal->maximum : dxSequenceVal->minimum);
    const OraNumber snapped =
        SequenceRules::snap(value, {dxSequenceVal->minimum, dxSequenceVal->maximum, increment});
    dxSequenceVal->setText(snapped.toString());
}

// Drawing one value leaves the dialog open with its range moved on, so OK can be pressed again; a
// run to the chosen value closes it, even when cancelled. An exception is handed to the worksheet
// and the dialog stays open.
void TfmSequenceEdit::btnOKClick()
{
    if (!m_worksheet || !m_designer)
        return;
    SqlWaitCursor cursor;
    try {
        // Set before the first query, because a later failure doesn't undo draws that already
        // moved the sequence.
        m_designer->CurrentValueSet = true;
        const OraNumber increment =
            readNumber(dict::sequenceIncrement(m_worksheet->SelectedSchema, m_worksheet->SelectedObject));
        if (rbSequence1->isChecked()) {
            draw();
            if (cached()) {
                // Anything failing here only takes the chosen value away, without a word.
                try {
                    const std::optional<OraNumber> current = currentValue();
                    setChoiceEnabled(current.has_value());
                    if (current) {
                        showLastNumber();
                        setRangeFrom(*current);
                    }
                } catch (const std::exception &) {
                    setChoiceEnabled(false);
                }
            } else {
                showLastNumber();
                // The near end moves by one increment without another read: a minimum of 15 with
                // increment 5 becomes 20, a maximum of -5 with increment -5 becomes -10.
                if (!increment.isNegative()) {
                    dxSequenceVal->minimum = dxSequenceVal->minimum + increment;
                    dxSequenceVal->setText(dxSequenceVal->minimum.toString());
                } else {
                    dxSequenceVal->maximum = dxSequenceVal->maximum + increment;
                    dxSequenceVal->setText(dxSequenceVal->maximum.toString());
                }
            }
            return;
        }
        advanceToChosen(increment);
    } catch (const std::exception &error) {
        // The draws that ran moved the sequence: the designer shows where it stands.
        try {
            showLastNumber();
        } catch (const std::exception &) {
        }
        m_worksheet->AppException(error);
        return;
    }
    close();
}

// Draws one value at a time until Advance reports the end or the user cancels. Unreadable text
// returns before any draw. Exceptions pass to btnOKClick after the controls are usable again.
void TfmSequenceEdit::advanceToChosen(const OraNumber &increment)
{
    const std::optional<OraNumber> target = OraNumber::parse(dxSequenceVal->text());
    m_lastRunDraws = 0;
    if (!target)
        return;
    // An uncached sequence is followed by its last number, which a draw of x leaves at
    // x + increment; a cached one by the session's current value, the value drawn.
    const bool isCached = cached();
    std::optional<OraNumber> start;
    if (isCached)
        start = currentValue();
    // Also the fallback for a cached sequence whose current value can't be read, so start holds a
    // number from here on.
    if (!start)
        start =
            readNumber(dict::sequenceLastNumber(m_worksheet->SelectedSchema, m_worksheet->SelectedObject));
    // Example for an uncached sequence with last number 100 and increment 10: the draw returns 100
    // and, with the offset, counts as 110, which is the new last number. A cached sequence gets no
    // offset, so a drawn 100 counts as 100.
    const OraNumber offset = isCached ? OraNumber() : increment;

    SequenceRules::Advance loop(*start, *target, increment);
    QElapsedTimer clock;
    clock.start();
    qint64 eventsAt = 0;
    QPointer<TfmWaitMsg> wait;
    // A request left over from earlier would stop this run at its first check.
    m_worksheet->WaitCancelRequested = false;
    // The wait box lets events through: nothing of the dialog may start again or close it
    // meanwhile. The box is the dialog's child, so that the dialog's modality leaves it usable.
    m_running = true;
    for (QWidget *w :
         std::initializer_list<QWidget *>{rbSequence1, rbSequence2, dxSequenceVal, btnOK, btnCancel})
        w->setEnabled(false);
    // Runs on both ways out. A short run never created the box, and then there is nothing to
    // delete.
    const auto closeWait = [&wait] {
        if (wait) {
            wait->hide();
            wait->close();
            delete wait;
        }
    };
    OraQuery *q = m_worksheet->DictQuery;
    // Must follow the reads above, which put their own statements on this query. The loop then
    // only reopens the same text.
    q->close();
    q->setSql(QStringLiteral("SELECT ") + sequenceRef() + QStringLiteral(".NEXTVAL FROM DUAL "));
    try {
        while (!loop.finished()) {
            q->open();
            loop.drawnText(q->fieldText(0), offset);
            q->close();
            ++m_lastRunDraws;
            const qint64 elapsed = clock.elapsed();
            // Checked between draws, so one slow draw delays the box. With quick draws the box
            // appears at about 1000 ms and events are next processed from about 1050 ms.
            if (elapsed < kWaitBoxAfterMs || elapsed - eventsAt < kEventsEveryMs)
                continue;
            eventsAt = elapsed;
            if (!wait) {
                wait = new TfmWaitMsg(this);
                wait->Label2->setText(QStringLiteral("指定した値で更新"));
                wait->Label1->setText(sequenceRef());
                wait->pbWait->setRange(0, 0);
                wait->show();
            }
            QCoreApplication::processEvents();
            // Cancelling stops further draws; the values already drawn stay used, and the last
            // number shown below reflects them.
            if (m_worksheet->WaitCancelRequested)
                break;
        }
    } catch (...) {
        // The box and the lock must go before the exception leaves, or the dialog would stay
        // disabled and refuse to close.
        closeWait();
        endRun();
        throw;
    }
    closeWait();
    endRun();
    m_worksheet->WaitCancelRequested = false;
    showLastNumber();
}

void TfmSequenceEdit::endRun()
{
    m_running = false;
    for (QWidget *w : std::initializer_list<QWidget *>{rbSequence1, btnOK, btnCancel})
        w->setEnabled(true);
    // The choice can be enabled without a check, since a run starts only from the chosen-value
    // option.
    setChoiceEnabled(true);
}

void TfmSequenceEdit::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape calls reject() directly without a close event, so the guard in closeEvent alone wouldn't
// hold the dialog open during a run.
void TfmSequenceEdit::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TfmSequenceEdit::btnCancelClick()
{
    close();
}
