#pragma once

#include <QMainWindow>

// The visual query builder. It is created at start-up, hidden, and lives for the
// whole run; the Tool menu shows it.
class TfmQueryBuilder : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmQueryBuilder(QWidget *parent = nullptr);

    // Panels whose sizes shut-down keeps.
    QWidget *pnlObject = nullptr;
    QWidget *pnlLeftTree = nullptr;
    QWidget *pnlFrom1 = nullptr;
};

extern TfmQueryBuilder *fmQueryBuilder;
