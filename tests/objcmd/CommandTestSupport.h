#pragma once

// What the object command tests share: a database with the schema S for each case, the
// case's worksheet opened on it as a user, the main window's commands run as the menu
// runs them, and the boxes shown.

#include "../worksheet/WorksheetFixture.h"

#include "oradb/OraDbError.h"

namespace commandtest {

struct CommandTestState : worksheettest::WorksheetTestState
{
    // The boxes shown, in turn.
    QList<MessageBoxes::Request> m_requests;
    // How many questions answerQuestions() answers Yes before the default is taken.
    int m_yesAnswers = 100;

    void sql(const QString &text) { m_system->executeDirect(text); }
    QString one(const QString &text) { return worksheettest::scalar(*m_system, text); }

    // A new database with the schema S and what setup adds there, committed, in place of
    // the case's worksheet and database.
    void newDatabase(const QStringList &setup = {})
    {
        closeCaseWorksheet();
        m_sid = worksheettest::newDatabaseWithScott();
        m_system = worksheettest::session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        sql(QStringLiteral("CREATE USER s IDENTIFIED BY s"));
        sql(QStringLiteral("GRANT CONNECT, RESOURCE TO s"));
        for (const QString &text : setup)
            sql(text);
        m_system->commit();
    }

    // The case's worksheet opened anew as user; false when it did not connect.
    bool openAs(const QString &user = QStringLiteral("SYSTEM"),
                const QString &password = QStringLiteral("manager"))
    {
        closeCaseWorksheet();
        m_ws = worksheettest::openWorksheet(m_sid, user, password);
        return m_ws;
    }

    // Runs the main window's command as its menu does: only when it is enabled.
    static void run(const char *command)
    {
        QVERIFY2(worksheettest::commandEnabled(command), command);
        fmSQLMain->command(QString::fromLatin1(command))->trigger();
    }

    // Keeps every box shown from now on in m_requests (none kept yet): a message is
    // acknowledged, the first m_yesAnswers questions are answered Yes, later ones by
    // their default.
    void answerQuestions()
    {
        m_requests.clear();
        m_yesAnswers = 100;
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_requests << r;
            if (r.buttons == MessageBoxes::Buttons::Ok)
                return MessageBoxes::Answer::Ok;
            if (m_yesAnswers > 0) {
                --m_yesAnswers;
                return MessageBoxes::Answer::Yes;
            }
            return r.defaultAnswer;
        });
    }

    // After a case.
    void endCase()
    {
        closeCaseWorksheet();
        MessageBoxes::setResponder({});
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MessageBoxes::Request &r : m_requests)
            texts << r.text;
        return texts;
    }

    // The message the engine gives the worksheet's session for the statement now.
    QString engineMessage(const QString &statement)
    {
        try {
            m_ws->DictQuery->close();
            m_ws->DictQuery->setSql(statement);
            m_ws->DictQuery->execute();
        } catch (const OraDbException &e) {
            return e.message();
        }
        return QString();
    }
};

} // namespace commandtest
