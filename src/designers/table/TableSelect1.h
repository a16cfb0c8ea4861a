#pragma once

// The sheet picker of the table definition import: one radio button per table sheet
// of the workbook. It leaves its answer in the designer's SheetIndex (the chosen
// entry of SheetNames, -1 for a cancel, however the picker was closed) and releases
// itself when it closes.

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TfmTable;

class TfmTableSelect1 : public QDialog
{
    Q_OBJECT
public:
    explicit TfmTableSelect1(TfmTable *table);
    ~TfmTableSelect1() override;

    QLabel *Label1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOKClick();
    void btnCancelClick();

    // Esc and the close box cancel.
    void reject() override;
    void done(int result) override;

    const QList<QRadioButton *> &sheetButtons() const { return SheetButtons; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    // The buttons' places follow ScrollBox1's width.
    void placeButtons();

    TfmTable *m_table;
    QWidget *m_box = nullptr;
    QList<QRadioButton *> SheetButtons;
};

extern TfmTableSelect1 *fmTableSelect1;
