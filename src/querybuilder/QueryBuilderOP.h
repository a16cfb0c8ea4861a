#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// The query builder's two options: whether a WHERE sub-row copies its parent's
// field, and whether a statement over one table is written without qualifiers.
class TfmQueryBuilderOP : public QDialog
{
    Q_OBJECT
public:
    explicit TfmQueryBuilderOP(QWidget *parent = nullptr);
    ~TfmQueryBuilderOP() override;

    // btnOK: the check boxes into the settings and Option\QueryBuilder, then closes.
    // A write that fails is shown and the dialog stays open with its changes; false
    // then.
    bool SaveQueryBuilderOptions();
    // Asks "オプションが変更されています。保存しますか？" after a click on a box.
    void done(int result) override;

    QCheckBox *cbQBuilder1 = nullptr;
    QCheckBox *cbQBuilder2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    bool OptionsLoading = false;
    bool OptionsModified = false;

private:
    void rbQBuilder1Click();
};

extern TfmQueryBuilderOP *fmQueryBuilderOP;
