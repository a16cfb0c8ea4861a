#include "tools/CreateCode.h"

#include "core/OptionsDialog.h"
#include "core/Settings.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <exception>
#include <memory>

TfmCreateCode *fmCreateCode = nullptr;

namespace {

const QString kToUpper = QStringLiteral("ToUpper");
const QString kToLower = QStringLiteral("ToLower");
const QString kSelection = QStringLiteral("SELECT");

} // namespace

// ---- the one-line edits ----

CodeLineEdit::CodeLineEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
    setFixedHeight(fontMetrics().height() + 2 * (frameWidth() + 4));
}

QString CodeLineEdit::code() const
{
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void CodeLineEdit::setCode(const QString &code)
{
    QString text = code;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    setPlainText(text);
}

void CodeLineEdit::keyPressEvent(QKeyEvent *event)
{
    // One line: Enter starts none (the Crlf buttons put a break in on purpose).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- the dialog ----

TfmCreateCode::TfmCreateCode(QsciScintilla *editor, QWidget *parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("fmCreateCode"));
    setWindowTitle(QStringLiteral("コード生成"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
    FormCreate();
}

TfmCreateCode::~TfmCreateCode()
{
    if (fmCreateCode == this)
        fmCreateCode = nullptr;
}

void TfmCreateCode::showFor(TfmSQLChild *worksheet)
{
    if (!worksheet)
        return;
    TfmCreateCode dialog(worksheet->currentEditor(), worksheet->window());
    fmCreateCode = &dialog;
    dialog.exec();
}

void TfmCreateCode::buildControls()
{
    setFixedSize(475, 412);
    auto *layout = new QVBoxLayout(this);

    auto *edits = new QGridLayout;
    auto addEdit = [&](int row, const QString &label, CodeLineEdit *&edit, const QString &editName,
                       QPushButton *&tab, const QString &tabName, QPushButton *&crlf,
                       const QString &crlfName) {
        edits->addWidget(new QLabel(label, this), row, 0);
        edit = new CodeLineEdit(this);
        edit->setObjectName(editName);
        edits->addWidget(edit, row, 1);
        tab = new QPushButton(QStringLiteral("Tab"), this);
        tab->setObjectName(tabName);
        tab->setAutoDefault(false);
        tab->setFixedWidth(44);
        edits->addWidget(tab, row, 2);
        crlf = new QPushButton(QStringLiteral("Crlf"), this);
        crlf->setObjectName(crlfName);
        crlf->setAutoDefault(false);
        crlf->setFixedWidth(44);
        edits->addWidget(crlf, row, 3);
    };
    addEdit(0, QStringLiteral("文字列（左側） ： "), edtLeftCode, QStringLiteral("edtLeftCode"), btnTab1,
            QStringLiteral("btnTab1"), btnCrlf1, QStringLiteral("btnCrlf1"));
    addEdit(1, QStringLiteral("文字列（右側） ： "), edtRightCode, QStringLiteral("edtRightCode"), btnTab2,
            QStringLiteral("btnTab2"), btnCrlf2, QStringLiteral("btnCrlf2"));
    layout->addLayout(edits);

    // The group box stands beside the three short boxes; the two long ones take the
    // whole width below them.
    auto *middle = new QGridLayout;
    auto addBox = [&](QCheckBox *&box, const QString &name, const QString &caption, int row, int span) {
        box = new QCheckBox(caption, this);
        box->setObjectName(name);
        middle->addWidget(box, row, 0, 1, span);
    };
    addBox(cbReverse, QStringLiteral("cbReverse"), QStringLiteral("逆コード生成"), 0, 1);
    addBox(cbToUpper, QStringLiteral("cbToUpper"), QStringLiteral("大文字に変換"), 1, 1);
    addBox(cbToLower, QStringLiteral("cbToLower"), QStringLiteral("小文字に変換"), 2, 1);
    addBox(cbChangeQuote, QStringLiteral("cbChangeQuote"),
           QStringLiteral("シングルクォーテーションをシングルクォーテーションx2に置換する"), 3, 2);
    addBox(cbLeftSpace, QStringLiteral("cbLeftSpace"),
           QStringLiteral("逆コード生成時、文字列（左側）の前のインデント、スペースは無視する"), 4, 2);
    cbChangeQuote->setChecked(true);
    cbLeftSpace->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral(" 対象範囲 "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *range = new QVBoxLayout(GroupBox1);
    rbRange1 = new QRadioButton(QStringLiteral("すべて"), GroupBox1);
    rbRange1->setObjectName(QStringLiteral("rbRange1"));
    rbRange2 = new QRadioButton(QStringLiteral("選択領域のみ"), GroupBox1);
    rbRange2->setObjectName(QStringLiteral("rbRange2"));
    rbRange1->setChecked(true);
    range->addWidget(rbRange1);
    range->addWidget(rbRange2);
    middle->addWidget(GroupBox1, 0, 1, 3, 1);
    middle->setColumnStretch(0, 1);
    layout->addLayout(middle);

    memCode = new QPlainTextEdit(this);
    memCode->setObjectName(QStringLiteral("memCode"));
    memCode->setReadOnly(true);
    memCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    memCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memCode, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCreate = new QPushButton(QStringLiteral("作成"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCreate->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(edtLeftCode, &QPlainTextEdit::textChanged, this, &TfmCreateCode::edtLeftCodeChange);
    connect(edtRightCode, &QPlainTextEdit::textChanged, this, &TfmCreateCode::edtLeftCodeChange);
    connect(rbRange1, &QRadioButton::clicked, this, &TfmCreateCode::rbRange1Click);
    connect(rbRange2, &QRadioButton::clicked, this, &TfmCreateCode::rbRange1Click);
    connect(cbReverse, &QCheckBox::clicked, this, &TfmCreateCode::cbReverseClick);
    connect(cbLeftSpace, &QCheckBox::clicked, this, &TfmCreateCode::cbLeftSpaceClick);
    for (QCheckBox *box : {cbToUpper, cbToLower, cbChangeQuote})
        connect(box, &QCheckBox::clicked, this, [this, box] { cbToUpperClick(box); });
    for (QPushButton *button : {btnTab1, btnCrlf1, btnTab2, btnCrlf2})
        connect(button, &QPushButton::clicked, this, [this, button] { btnTab1Click(button); });
    connect(btnCreate, &QPushButton::clicked, this, &TfmCreateCode::btnCreateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmCreateCode::btnCancelClick);
}

void TfmCreateCode::FormCreate()
{
    Loading = true;
    Settings.loadCreateCodeOptions();
    if (!Settings.LeftCode.isEmpty())
        edtLeftCode->setCode(Settings.LeftCode);
    if (!Settings.RightCode.isEmpty())
        edtRightCode->setCode(Settings.RightCode);
    cbToUpper->setChecked(Settings.CharCase == kToUpper);
    cbToLower->setChecked(Settings.CharCase == kToLower);
    cbChangeQuote->setChecked(Settings.ChangeQuote);
    (Settings.CodeRange == kSelection ? rbRange2 : rbRange1)->setChecked(true);
    cbReverse->setChecked(Settings.Reverse);
    cbLeftSpace->setChecked(Settings.LeftSpace);
    Loading = false;
    MakeCode();
}

CreateCodeOptions TfmCreateCode::options() const
{
    CreateCodeOptions o;
    o.leftCode = edtLeftCode->code();
    o.rightCode = edtRightCode->code();
    o.reverse = cbReverse->isChecked();
    o.charCase = cbToUpper->isChecked()   ? CreateCodeOptions::CharCase::Upper
                 : cbToLower->isChecked() ? CreateCodeOptions::CharCase::Lower
                                          : CreateCodeOptions::CharCase::Keep;
    o.changeQuote = cbChangeQuote->isChecked();
    o.leftSpace = cbLeftSpace->isChecked();
    return o;
}

void TfmCreateCode::MakeCode()
{
    if (Loading || !m_editor || m_editor->text().isEmpty())
        return;
    try {
        const QString source = rbRange2->isChecked() ? m_editor->selectedText() : m_editor->text();
        m_code = CreateCodeText::MakeCode(source, options());
        QString shown = m_code;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memCode->setPlainText(shown);
    } catch (const std::exception &e) {
        MessageBoxes::warning(this, QString::fromUtf8(e.what()));
    }
}

void TfmCreateCode::edtLeftCodeChange()
{
    MakeCode();
}

void TfmCreateCode::rbRange1Click()
{
    MakeCode();
}

void TfmCreateCode::cbReverseClick()
{
    MakeCode();
}

void TfmCreateCode::cbLeftSpaceClick()
{
    MakeCode();
}

void TfmCreateCode::cbToUpperClick(QObject *sender)
{
    if (sender == cbToUpper) {
        if (cbToUpper->isChecked())
            cbToLower->setChecked(false);
    } else if (cbToLower->isChecked()) {
        cbToUpper->setChecked(false);
    }
    MakeCode();
}

void TfmCreateCode::btnTab1Click(QObject *sender)
{
    CodeLineEdit *edit = sender == btnTab1 || sender == btnCrlf1 ? edtLeftCode : edtRightCode;
    const bool tab = sender == btnTab1 || sender == btnTab2;
    // Put in at the caret (the selection's start); a selection is not replaced.
    QTextCursor cursor = edit->textCursor();
    const int at = cursor.selectionStart();
    cursor.clearSelection();
    cursor.setPosition(at);
    cursor.insertText(tab ? QStringLiteral("\t") : QStringLiteral("\n"));
    edit->setTextCursor(cursor);
    MakeCode();
}

void TfmCreateCode::btnCreateClick()
{
    if (!m_editor || m_editor->text().isEmpty())
        return;
    if (rbRange2->isChecked() && !m_editor->hasSelectedText()) {
        MessageBoxes::warning(this, QStringLiteral("対象範囲が選択されていません。"));
        return;
    }
    Settings.LeftCode = edtLeftCode->code();
    Settings.RightCode = edtRightCode->code();
    Settings.CharCase = cbToUpper->isChecked() ? kToUpper : cbToLower->isChecked() ? kToLower : QString();
    Settings.ChangeQuote = cbChangeQuote->isChecked();
    Settings.CodeRange = rbRange2->isChecked() ? kSelection : QString();
    Settings.Reverse = cbReverse->isChecked();
    Settings.LeftSpace = cbLeftSpace->isChecked();
    // Options that did not reach the file must not pass for stored: the dialog stays
    // open, nothing is copied.
    if (!writeSettingsChecked(this, [] { Settings.saveCreateCodeOptions(); }))
        return;
    MakeCode();
    QApplication::clipboard()->setText(m_code);
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, QStringLiteral("クリップボードにコピーしました。"));
    accept();
}

void TfmCreateCode::btnCancelClick()
{
    reject();
}
