#pragma once

// The parameter entry of a debug run of a stored unit: the user gives the values of the unit's
// parameters (for a package, of the chosen subprogram); デバッグ開始 lets the server check them,
// hands the debug block to the worksheet and ends the dialog with OK.

#include "debugger/DebugParams.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class OraQuery;
class QAction;
class QComboBox;
class QLabel;
class QTableWidget;
class QToolBar;
class TfmSQLChild;

// The argument rows of an opened ALL_ARGUMENTS query, from its first row.
QList<debugger::ArgumentRow> readArgumentRows(OraQuery *query);

class TfmInputParam : public QDialog
{
    Q_OBJECT
public:
    // Copies the worksheet's selected owner and name and the kind of the focused tree node.
    explicit TfmInputParam(TfmSQLChild *worksheet);
    ~TfmInputParam() override;

    // The grid's columns; the last four are hidden.
    enum Column
    {
        dxName1,
        dxType,
        dxValue,
        dxInOut,
        dxName2,
        dxDataLevel,
        dxPosition,
        dxPlsType
    };

    // The grid's rows, values as the cells hold them now (an open editor's text included).
    QList<debugger::ParamRow> rows() const;
    void setRows(const QList<debugger::ParamRow> &rows);
    // A package's subprograms into cmbSubProgram, the first chosen (the grid is not reloaded).
    void setSubprograms(const QList<debugger::Subprogram> &subprograms);
    // For a procedure or function: no subprogram choice, the grid moves up.
    void hideSubprogramChoice();
    // The chosen subprogram; empty for a procedure or function.
    debugger::Subprogram chosenSubprogram() const;
    bool isPackage() const;

    // Reloads the grid for the chosen subprogram.
    void cmbSubProgramChange();
    // The check, the block to the worksheet, OK.
    void dxStartClick();
    void dxCloseClick();
    QString RandomVariableName() const;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbSubProgram = nullptr;
    QTableWidget *dxParameter = nullptr;
    QToolBar *dxToolBar = nullptr;
    QAction *dxStart = nullptr;
    QAction *dxClose = nullptr;

    std::unique_ptr<OraQuery> ParamQuery;
    QString ParamOwner;
    QString ParamObject;
    QString ParamObjectKind;
    bool Loading = false;

private:
    void commitOpenEditor() const;

    QPointer<TfmSQLChild> m_worksheet;
};

extern TfmInputParam *fmInputParam;
