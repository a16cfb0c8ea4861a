#pragma once

// What the window benchmarks share: a scratch home, plain sessions on an embedded database,
// the main window on the offscreen platform with one worksheet connected as a given user,
// and the median of the rounds.

#include "app/Connect.h"
#include "app/SQLMain.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "saved/SQLHistory.h"
#include "worksheet/SQLChild.h"

#include "../tests/app/FakePasswordStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace bench {

// Settings and databases go to home; boxes are printed and answered OK.
inline void useScratchHome(const QTemporaryDir &home)
{
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    OraSession::setDefaultDataFolder(home.path());
    MessageBoxes::setResponder([](const MessageBoxes::Request &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return MessageBoxes::Answer::Ok;
    });
}

inline std::unique_ptr<OraSession> connectAs(const QString &sid, const QString &user, const QString &password)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->setAutoCommit(false);
    s->open();
    return s;
}

inline void showMainWindow()
{
    QApplication::setQuitOnLastWindowClosed(false);
    TfmConnect::setPasswordStore(std::make_shared<FakePasswordStore>());
    fmSQLMain = new TfmSQLMain;
    fmSQLHistory = new TfmSQLHistory(fmSQLMain);
    TfmSQLChild::registerWithShell();
    fmSQLMain->resize(1200, 800);
    fmSQLMain->show();
}

// The worksheet the connection dialog opens, or nullptr (said on stderr) when it did not connect.
inline TfmSQLChild *openWorksheet(const QString &sid, const QString &user, const QString &password)
{
    TfmConnect dialog(fmSQLMain);
    dialog.dxOraName->setText(QStringLiteral("bench"));
    dialog.dxOraUser->setText(user);
    dialog.dxOraPass->setText(password);
    dialog.dxOraHost->setText(QStringLiteral("embedded"));
    dialog.cmbOraPort->setEditText(QStringLiteral("1521"));
    dialog.dxOraSID->setText(sid);
    dialog.cmbConnectMode->setCurrentIndex(0);
    TfmSQLChild *ws = TfmSQLChild::openFor(dialog);
    if (!ws)
        std::fprintf(stderr, "the worksheet did not connect\n");
    return ws;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
