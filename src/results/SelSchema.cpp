/*
 * Asks for a schema and a name and stays open until the name has passed a rule check and a
 * look-up. The constructor fills the schema list and wires the controls, and run() then shows the
 * dialog or hands it to Responder. While the user types, edtNameChange keeps the field in the form
 * typedName gives it. btnYesClick reads that text, tests it and sets TargetSchema and TargetName
 * just before it accepts, so a caller reads those two after run() has returned true.
 */
#include "results/SelSchema.h"

#include "platform/MessageBoxes.h"
#include "results/ResultObjects.h"
#include "results/ResultTexts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

std::function<void(TfmSelSchema &)> TfmSelSchema::Responder;

TfmSelSchema::TfmSelSchema(const QStringList &roots, const QString &loginUser, bool view, NameInUse nameInUse,
                           QWidget *parent)
    : QDialog(parent), m_view(view), m_nameInUse(std::move(nameInUse))
{
    setWindowTitle(ResultTexts::createCaption(view));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(271, 109);

    Label2 = new QLabel(ResultTexts::createQuestion(view), this);
    Label2->setGeometry(12, 8, 250, 16);
    Label1 = new QLabel(ResultTexts::schemaLabel(), this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(4, 32, 70, 20);
    cmbSchema = new QComboBox(this);
    cmbSchema->setMaxVisibleItems(20);
    cmbSchema->setGeometry(76, 32, 185, 20);
    Label3 = new QLabel(ResultTexts::nameLabel(), this);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setGeometry(4, 56, 70, 20);
    edtName = new QLineEdit(this);
    edtName->setGeometry(76, 56, 185, 20);
    btnYes = new QPushButton(ResultTexts::yesButton(), this);
    btnYes->setGeometry(104, 82, 75, 22);
    btnYes->setAutoDefault(false);
    btnNo = new QPushButton(ResultTexts::noButton(), this);
    btnNo->setGeometry(186, 82, 75, 22);
    btnNo->setAutoDefault(false);

    for (const QString &root : roots)
        if (root != QLatin1String("PUBLIC"))
            cmbSchema->addItem(root);
    // The match is case sensitive. With the roots PUBLIC, HR and SCOTT the list holds HR and
    // SCOTT: the user SCOTT gets index 1, while scott finds nothing and gets index 0. An empty
    // list leaves -1 and so an empty schema text.
    const int own = cmbSchema->findText(loginUser, Qt::MatchExactly);
    cmbSchema->setCurrentIndex(own >= 0 ? own : (cmbSchema->count() > 0 ? 0 : -1));

    connect(edtName, &QLineEdit::textChanged, this, &TfmSelSchema::edtNameChange);
    connect(edtName, &QLineEdit::editingFinished, this, &TfmSelSchema::edtNameChange);
    connect(btnYes, &QPushButton::clicked, this, &TfmSelSchema::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog sees the keys first, as long as the name edit does not have them.
    for (QWidget *control : {static_cast<QWidget *>(cmbSchema), static_cast<QWidget *>(btnYes),
                             static_cast<QWidget *>(btnNo), static_cast<QWidget *>(this)})
        control->installEventFilter(this);
}

bool TfmSelSchema::run()
{
    if (Responder) {
        // A responder that neither accepts nor rejects a fresh dialog leaves QDialog's initial
        // result, Rejected, and run() returns false.
        Responder(*this);
        return result() == QDialog::Accepted;
    }
    return exec() == QDialog::Accepted;
}

bool TfmSelSchema::eventFilter(QObject *watched, QEvent *event)
{
    // In the name edit Y and N are letters of the name, so they pass through. Combinations with
    // Ctrl or Alt pass too, which leaves shortcuts working.
    if (event->type() == QEvent::KeyPress && !edtName->hasFocus()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier) {
            if (key->key() == Qt::Key_Y) {
                btnYes->click();
                return true;
            }
            if (key->key() == Qt::Key_N) {
                reject();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmSelSchema::edtNameChange()
{
    const QString text = edtName->text();
    const QString shown = ResultObjects::typedName(text);
    if (shown == text)
        return;
    // Without the blocker setText would emit textChanged and enter this slot again. The cursor
    // goes to the end even after a change in the middle.
    const QSignalBlocker block(edtName);
    edtName->setText(shown);
    edtName->setCursorPosition(int(shown.size()));
}

void TfmSelSchema::btnYesClick()
{
    const QString name = edtName->text();
    const QString refusal = ResultObjects::nameRefusal(name);
    if (!refusal.isEmpty()) {
        MessageBoxes::warning(this, refusal);
        edtName->setFocus();
        return;
    }
    const QString schema = cmbSchema->currentText();
    // The name as it will be created: a quoted name is looked up without its quotes,
    // or a taken name would pass here and fail only at the server.
    const std::optional<bool> taken =
        m_nameInUse ? m_nameInUse(schema, ResultObjects::withoutSurroundingQuotes(name),
                                  m_view ? QStringLiteral("VIEW") : QStringLiteral("TABLE"))
                    : std::optional<bool>(false);
    // No value is not the same as a free name: the dialog stays open, and unlike the taken case it
    // shows no box of its own.
    if (!taken) {
        edtName->setFocus();
        return;
    }
    if (*taken) {
        MessageBoxes::warning(this, ResultTexts::nameInUse(name));
        edtName->setFocus();
        return;
    }
    // TargetName keeps the quotes the user typed, since the bare form served the look-up alone.
    TargetSchema = schema;
    TargetName = name;
    accept();
}
