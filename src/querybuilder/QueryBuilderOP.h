#pragma once

#include "core/OptionsDialog.h"

class QCheckBox;

// The query builder's two options: whether a WHERE sub-row copies its parent's
// field, and whether a statement over one table is written without qualifiers.
class TfmQueryBuilderOP : public OptionsDialog
{
    Q_OBJECT
public:
    explicit TfmQueryBuilderOP(QWidget *parent = nullptr);
    ~TfmQueryBuilderOP() override;

    // btnOK: the check boxes into the settings and Option\QueryBuilder, then closes.
    // A write that fails is shown and the dialog stays open with its changes; false
    // then.
    bool SaveQueryBuilderOptions();

    QCheckBox *cbQBuilder1 = nullptr;
    QCheckBox *cbQBuilder2 = nullptr;

    // The frame's flags under the names this dialog knows them by.
    bool &OptionsLoading = Loading;
    bool &OptionsModified = Modified;

protected:
    bool saveOptions() override { return SaveQueryBuilderOptions(); }

private:
    void rbQBuilder1Click();
};

extern TfmQueryBuilderOP *fmQueryBuilderOP;
