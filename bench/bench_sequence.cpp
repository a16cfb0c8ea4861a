// Advancing a NOCACHE sequence by 10,000 values through the current-value dialog's
// "指定した値で更新", against 10,000 "SELECT s.NEXTVAL FROM DUAL" through OraQuery on the
// same session. Prints the ratio (the promise: at most 1.3).
// Usage: bench_sequence [VALUES]   (default 10000; figures from a Release build)
#include "app/Connect.h"
#include "app/SQLMain.h"
#include "designers/schema/Sequence.h"
#include "designers/schema/SequenceEdit.h"
#include "designers/schema/ValueEdit.h"
#include "engine/security/PasswordHash.h"
#include "objcmd/DesignerFactory.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "saved/SQLHistory.h"
#include "worksheet/SQLChild.h"

#include "BenchWorksheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kSid = QStringLiteral("SEQBENCH");

QString lastNumber(OraSession *session)
{
    OraQuery q(session);
    q.setSql(QStringLiteral("SELECT LAST_NUMBER FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'SQ'"));
    q.open();
    return q.fieldText(0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    const int values = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    engine::PasswordHash::setIterations(1000);

    {
        OraSession system;
        system.setUsername(QStringLiteral("system"));
        system.setPassword(QStringLiteral("manager"));
        system.setServer(QStringLiteral("embedded:1521:") + kSid);
        system.open();
        system.executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system.executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO benchu"));
        system.executeDirect(QStringLiteral("CREATE SEQUENCE benchu.sq NOCACHE"));
    }

    bench::showMainWindow();
    TfmSequence::registerDesigner();

    TfmSQLChild *ws = bench::openWorksheet(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    if (!ws)
        return 1;
    ws->SelectedSchema = QStringLiteral("BENCHU");
    ws->SelectedObject = QStringLiteral("SQ");
    ws->EditorMode = 2;
    auto *designer =
        static_cast<TfmSequence *>(objcmd::createDesigner(objcmd::DesignerKind::Sequence, ws, ws));
    if (!designer || designer->edtSequenceName->text() != QLatin1String("SQ")) {
        std::fprintf(stderr, "the designer did not load the sequence\n");
        return 1;
    }

    QList<double> statement, dialog;
    bool exact = true;
    for (int round = 0; round < 5; ++round) {
        {
            QElapsedTimer t;
            t.start();
            OraQuery q(ws->Session);
            q.setSql(QStringLiteral("SELECT SQ.NEXTVAL FROM DUAL"));
            for (int i = 0; i < values; ++i) {
                q.open();
                q.fieldText(0);
                q.close();
            }
            statement << double(t.nsecsElapsed()) / 1e6;
        }
        {
            const qint64 from = lastNumber(ws->Session).toLongLong();
            auto *edit = new TfmSequenceEdit(designer, ws);
            edit->FormCreate();
            edit->rbSequence2->setChecked(true);
            edit->dxSequenceVal->setText(QString::number(from + values));
            QElapsedTimer t;
            t.start();
            edit->btnOKClick();
            dialog << double(t.nsecsElapsed()) / 1e6;
            exact = exact && edit->lastRunDraws() == values &&
                    lastNumber(ws->Session).toLongLong() == from + values;
            delete edit;
        }
    }
    const double base = bench::median(statement);
    const double loop = bench::median(dialog);
    std::printf("%d NEXTVAL through OraQuery: %.1f ms\n", values, base);
    std::printf("%d values through \"指定した値で更新\": %.1f ms\n", values, loop);
    std::printf("ratio: %.2f (promise: at most 1.3)%s\n", loop / base, exact ? "" : "  [WRONG COUNT]");
    designer->Modified = false;
    designer->close();
    return exact ? 0 : 1;
}
