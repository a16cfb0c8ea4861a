#pragma once

// The code generation dialog: the SQL of the active SQL tab wrapped as program source
// (or unwrapped again), previewed as the options change and copied to the clipboard.

#include "tools/CreateCodeText.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QsciScintilla;
class TfmSQLChild;

// A one-line text that can still hold line breaks (put in by the dialog's Crlf
// buttons): a line break of the text is a CR LF of the code.
class CodeLineEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CodeLineEdit(QWidget *parent = nullptr);
    QString code() const;
    void setCode(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TfmCreateCode : public QDialog
{
    Q_OBJECT
public:
    // editor: the SQL editor whose text (or selection) is wrapped.
    explicit TfmCreateCode(QsciScintilla *editor, QWidget *parent = nullptr);
    ~TfmCreateCode() override;

    // The main-window command: the dialog for the worksheet's current SQL tab, modal.
    static void showFor(TfmSQLChild *worksheet);

    // The options as the controls hold them.
    CreateCodeOptions options() const;
    // The generated code, CR LF line ends; the preview shows it.
    QString code() const { return m_code; }

    void MakeCode();
    void edtLeftCodeChange();
    void rbRange1Click();
    void cbReverseClick();
    void cbLeftSpaceClick();
    void cbToUpperClick(QObject *sender);
    void btnTab1Click(QObject *sender);
    void btnCreateClick();
    void btnCancelClick();

    bool Loading = false;

    CodeLineEdit *edtLeftCode = nullptr;
    CodeLineEdit *edtRightCode = nullptr;
    QPushButton *btnTab1 = nullptr;
    QPushButton *btnCrlf1 = nullptr;
    QPushButton *btnTab2 = nullptr;
    QPushButton *btnCrlf2 = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnCancel = nullptr;
    QCheckBox *cbReverse = nullptr;
    QCheckBox *cbToUpper = nullptr;
    QCheckBox *cbToLower = nullptr;
    QCheckBox *cbChangeQuote = nullptr;
    QCheckBox *cbLeftSpace = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rbRange1 = nullptr;
    QRadioButton *rbRange2 = nullptr;
    QPlainTextEdit *memCode = nullptr;

private:
    void buildControls();
    void FormCreate();

    QPointer<QsciScintilla> m_editor;
    QString m_code;
};

// The dialog while it is shown by its command; nullptr otherwise.
extern TfmCreateCode *fmCreateCode;
