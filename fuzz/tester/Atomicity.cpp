// The tester's relation of what a table holds after ROLLBACK TO SAVEPOINT or a statement that failed under a
// handler: the rows are read before and after as lists of text, so that what is compared is what a client
// sees, not a summary the engine computes. The DML it runs (UPDATE, DELETE, INSERT ... SELECT, INSERT ALL,
// MERGE, RETURNING INTO) is judged on the way by what can be told without running it.
#include "Common.h"
#include "Tester.h"

#include <QHash>

namespace tester {

namespace {

enum Form
{
    Nested,    // SAVEPOINT, DML, SAVEPOINT, DML, ROLLBACK TO the inner one, then to the outer one
    Handled,   // a block whose statement fails and whose handler catches it
    Returning, // RETURNING INTO against what a query reads after
};

enum Kind
{
    Update,
    Delete,
    InsertSelect,
    InsertValues,
    Merge,       // WHEN MATCHED only
    MergeInsert, // WHEN MATCHED and WHEN NOT MATCHED
    MergeDelete, // WHEN MATCHED with DELETE WHERE
    MergeAll,    // WHEN MATCHED with DELETE WHERE, and WHEN NOT MATCHED
    UpdateOne,   // a single row, for RETURNING INTO a scalar
};

enum Fault
{
    ManyRows,    // RETURNING INTO a scalar from many rows
    SmallTarget, // RETURNING BULK COLLECT INTO elements too short for a value
    RaisingRow,  // a later row divides by zero
    TooLarge,    // a value too large for the column
    Constraint,  // a CHECK, NOT NULL or UNIQUE constraint of a copy, broken by a later row
    Trigger,     // a row trigger that raises
    Function,    // a function called by the statement that raises
    Forall,      // FORALL without SAVE EXCEPTIONS: the iterations before the failing one stay
    ForallSave,  // FORALL SAVE EXCEPTIONS: every iteration but the failing ones stays, which
                 // SQL%BULK_EXCEPTIONS names in order, and ORA-24381 follows
};

// A flag on the form: the block does some work of its own before the failing statement.
constexpr int kWorkFirst = 0x100;

const QString kCopy = QStringLiteral("FZ_AC");

// The second condition is drawn over this alias and shown over whichever the statement needs.
const QString kAlias = QStringLiteral("FZQ");

QString over(const NodePtr &n, const QString &alias)
{
    return n->render().replace(kAlias + u'.', alias + u'.');
}

bool hasId(const Check &c)
{
    return !c.src.cols.empty() && c.src.cols.front().column.name == QLatin1String("ID");
}

QString columnList(const Check &c, const QString &qualifier, int idOffset)
{
    QStringList out;
    for (const ColRef &col : c.src.cols) {
        QString e = qualifier.isEmpty() ? col.column.name : qualifier + u'.' + col.column.name;
        if (idOffset && col.column.name == QLatin1String("ID"))
            e = QStringLiteral("%1 + %2").arg(e).arg(idOffset);
        out << e;
    }
    return out.join(QStringLiteral(", "));
}

// Rows where p is not true: false or unknown.
QString notTrue(const QString &p)
{
    const QStringList three = parts(p);
    return three[1] + QStringLiteral(" OR ") + three[2];
}

// A condition that divides by zero on the rows where q holds.
QString raising(const QString &p, const QString &q)
{
    return QStringLiteral("(%1) AND 1 / (CASE WHEN %2 THEN 0 ELSE 1 END) = 1").arg(p, q);
}

// The text of one DML statement of `kind` on `table` over the rows where `cond` holds (alias a); `set` is
// the value the changed column gets, over a; inserted keys are moved by `offset`.
QString dmlText(const Check &c, int kind, const QString &table, const QString &cond, const QString &set,
                int offset)
{
    const QString col = c.keyColumn.column.name;
    switch (kind) {
    case Update:
        return QStringLiteral("UPDATE %1 a SET %2 = %3 WHERE %4").arg(table, col, set, cond);
    case UpdateOne:
        return QStringLiteral("UPDATE %1 a SET %2 = %3 WHERE (%4) AND ROWNUM = 1").arg(table, col, set, cond);
    case Delete:
        return QStringLiteral("DELETE FROM %1 a WHERE %2").arg(table, cond);
    case InsertSelect:
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 a WHERE %5")
            .arg(table, columnList(c, {}, 0), columnList(c, QStringLiteral("a"), offset), c.table, cond);
    case InsertValues: {
        if (c.drawn.size() == 1)
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columnList(c, {}, 0),
                     hasId(c) ? QStringLiteral("%1, %2").arg(offset).arg(c.drawn.front()) : c.drawn.front());
        QString out = QStringLiteral("INSERT ALL");
        for (qsizetype i = 0; i < c.drawn.size(); ++i)
            out += QStringLiteral(" INTO %1 (%2) VALUES (%3)")
                       .arg(table, columnList(c, {}, 0),
                            hasId(c) ? QStringLiteral("%1, %2").arg(offset + i).arg(c.drawn[i]) : c.drawn[i]);
        return out + QStringLiteral(" SELECT * FROM DUAL");
    }
    default:
        break;
    }
    // MERGE: the source is the table itself, matched by ROWID, so each target row is matched at most once
    const QString update = QStringLiteral(" WHEN MATCHED THEN UPDATE SET t.%1 = s.FZ_V").arg(col);
    const QString deleted = QStringLiteral(" DELETE WHERE ") + over(c.key, QStringLiteral("t"));
    if (kind == MergeInsert || kind == MergeAll) {
        QStringList values;
        for (const ColRef &ref : c.src.cols)
            values << (ref.column.name == QLatin1String("ID") ? QStringLiteral("s.ID + %1").arg(offset)
                                                              : QStringLiteral("s.") + ref.column.name);
        return QStringLiteral("MERGE INTO %1 t USING (SELECT a.ROWID FZ_RID, CASE WHEN %2 THEN 1 ELSE 0 END "
                              "FZ_M, %3 FZ_V, a.* FROM %1 a) s ON (t.ROWID = s.FZ_RID AND s.FZ_M = 1)")
                   .arg(table, cond, set) +
               update + (kind == MergeAll ? deleted : QString()) +
               (c.bareMergeInsert ? QStringLiteral(" WHEN NOT MATCHED THEN INSERT VALUES (%1)")
                                        .arg(values.join(QStringLiteral(", ")))
                                  : QStringLiteral(" WHEN NOT MATCHED THEN INSERT (%1) VALUES (%2)")
                                        .arg(columnList(c, {}, 0), values.join(QStringLiteral(", "))));
    }
    QString out =
        QStringLiteral("MERGE INTO %1 t USING (SELECT a.ROWID FZ_RID, %2 FZ_V FROM %1 a WHERE %3) s "
                       "ON (t.ROWID = s.FZ_RID)")
            .arg(table, set, cond) +
        update;
    if (kind == MergeDelete)
        out += deleted;
    return out;
}

} // namespace

Tester::Answer Tester::control(engine::Session &s, const QString &sql, Verdict &v)
{
    v.statements << sql;
    const Answer a = guarded(s, sql, [&](Answer &) {
        std::unique_ptr<engine::Statement> st = s.prepare(sql);
        st->execute();
        st->close();
    });
    // a refusal of the check's own statement does not hide that this one broke
    if (!a.ok && v.status != Verdict::Differs && v.status != Verdict::Internal) {
        v.status = Verdict::Agrees;
        judge(a, sql, v, Verdict::Differs);
    }
    return a;
}

void Tester::makeAtomicity(Generator &g, const Schema &schema, Check &c)
{
    const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
    c.table = table.name;
    c.src = g.tableSource(table);
    c.keyColumn = c.src.cols[std::size_t(m_rng.below(int(c.src.cols.size())))];
    c.pred = g.predicate(c.src.cols, m_rng.between(0, 2));
    // the second condition runs in triggers and FORALL too: no subquery, nothing only SQL knows
    c.key = g.plsqlExpr(Ty::Bool, g.tableSource(table, kAlias).cols, m_rng.between(0, 2));
    const int form = m_rng.below(100);
    c.form = form < 35 ? Nested : form < 80 ? Handled : Returning;
    // the column list left out reaches the same columns and must fire the same triggers
    c.bareMergeInsert = m_rng.below(2) == 0;
    c.value = c.form == Nested ? g.expr(c.keyColumn.column.ty, c.src.cols, m_rng.between(0, 2))
                               : g.plsqlExpr(c.keyColumn.column.ty, c.src.cols, m_rng.between(0, 2));
    const int rows = c.form == Returning ? 1 : m_rng.between(1, 3);
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (const ColRef &col : c.src.cols)
            if (col.column.name != QLatin1String("ID"))
                values << (m_rng.chance(col.column.notNull ? 0 : 15) ? QStringLiteral("NULL")
                                                                     : g.literal(col.column.ty));
        c.drawn << values.join(QStringLiteral(", "));
    }
    switch (c.form) {
    case Nested:
        c.dml = m_rng.below(MergeAll + 1);
        c.fault = m_rng.below(MergeAll + 1); // the inner statement's kind
        break;
    case Returning:
        c.dml = m_rng.pick(std::vector<int>{Update, Update, Delete, InsertValues, UpdateOne});
        break;
    default: {
        c.fault = m_rng.below(ForallSave + 1);
        const Ty ty = c.keyColumn.column.ty;
        if (c.fault == TooLarge && ty != Ty::Num && ty != Ty::Str)
            c.fault = RaisingRow;
        switch (c.fault) {
        case ManyRows:
        case SmallTarget:
            c.dml = m_rng.chance(70) ? Update : Delete;
            break;
        case TooLarge:
        case Forall:
        case ForallSave:
            c.dml = Update;
            break;
        case Constraint: {
            c.dml = m_rng.pick(std::vector<int>{Update, Update, InsertSelect, Merge, MergeInsert});
            // the constraint on the changed column, as a kind and a condition
            const QString col = c.keyColumn.column.name;
            const int k = ty == Ty::Clob ? 1 : m_rng.below(3);
            if (k == 0) {
                static const std::vector<QString> ops = {QStringLiteral("<"), QStringLiteral("<="),
                                                         QStringLiteral(">"), QStringLiteral(">="),
                                                         QStringLiteral("<>")};
                c.drawn.prepend(QStringLiteral("%1 %2 %3").arg(col, m_rng.pick(ops), g.literal(ty)));
            } else {
                c.drawn.prepend(k == 1 ? QStringLiteral("NOT NULL") : QStringLiteral("UNIQUE"));
            }
            break;
        }
        case Trigger:
            c.dml = m_rng.below(MergeAll + 1);
            break;
        default:
            c.dml = m_rng.pick(
                std::vector<int>{Update, Delete, InsertSelect, Merge, MergeInsert, MergeDelete, MergeAll});
        }
        c.immediate = c.fault != ManyRows && c.fault != SmallTarget && c.fault != Forall &&
                      c.fault != ForallSave && m_rng.chance(20);
        // a statement before the failing one, whose work stays: a DELETE of the rows the second
        // condition is false for
        if (m_rng.chance(50))
            c.form |= kWorkFirst;
    }
    }
}

Verdict Tester::evaluateAtomicity(engine::Session &s, const Check &c)
{
    Verdict v;
    // a value as text the same way in SQL and in the RETURNING clause
    auto shown = [](const ColRef &col) { return plsqlShown(col.sql(), col.column.ty); };
    const QString p = c.pred->render();
    const QString q = over(c.key, QStringLiteral("a"));
    const QString value = c.value->render();
    const int form = c.form & ~kWorkFirst;
    const bool first = c.form & kWorkFirst;
    const bool copy = form == Handled && c.fault == Constraint;
    const QString table = copy ? kCopy : c.table;
    // the constraint's condition or kind, ahead of the rows drawn
    Check shifted = c;
    if (copy)
        shifted.drawn.removeFirst();
    const Check &d = shifted;

    auto differs = [&](const QStringList &expected, const QStringList &got, const QString &what) {
        if (v.status == Verdict::Differs || v.status == Verdict::Internal)
            return;
        v.wrong(shownRows(sorted(got)), shownRows(sorted(expected)),
                QStringLiteral("the tester's model of the rows: a statement that failed or was rolled back "
                               "leaves them as they were, one that succeeded as it says"),
                describeDifference(expected, got, QStringLiteral("expected"), what));
    };
    auto snapshot = [&](QStringList &rows) {
        const Answer a = ask(
            s, QStringLiteral("SELECT %1 FROM %2 a").arg(columnList(c, QStringLiteral("a"), 0), table), v);
        rows = sorted(a.rows);
        return a.ok;
    };
    auto same = [&](const QStringList &expected, const QString &what) {
        QStringList now;
        if (!snapshot(now))
            return false;
        if (now != expected) {
            differs(expected, now, what);
            return false;
        }
        return true;
    };
    auto number = [&](const QString &sql, qint64 &n) {
        bool ok = false;
        n = pluck(s, sql, v, &ok).toLongLong();
        return ok;
    };
    // A block whose :R says what happened.
    auto block = [&](const QString &body) {
        const QString run = QString(body).replace(QLatin1String("%OUT%"), QLatin1String(":R := fz_r;"));
        const QString r = runBlock(s, run, v, false);
        v.statements << run;
        return r;
    };

    // a copy is made further down; its rows are read then
    QStringList before;
    if (!copy && !snapshot(before))
        return v;

    if (form == Nested) {
        // what the outer statement must do, read before it runs
        qint64 counted = 0;
        QStringList expected;
        const int kind = c.dml;
        if (kind == Delete) {
            expected = sorted(ask(s,
                                  QStringLiteral("SELECT %1 FROM %2 a WHERE %3")
                                      .arg(columnList(c, QStringLiteral("a"), 0), c.table, notTrue(p)),
                                  v)
                                  .rows);
        } else if (kind == InsertSelect) {
            const Answer a = ask(s,
                                 QStringLiteral("SELECT %1 FROM %2 a WHERE %3")
                                     .arg(columnList(c, QStringLiteral("a"), 1000), c.table, p),
                                 v);
            expected = sorted(before + a.rows);
            counted = a.rows.size();
        } else if (kind != InsertValues &&
                   !number(QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE %2").arg(c.table, p), counted)) {
            return v;
        }
        if (v.status != Verdict::Agrees)
            return v;
        if (!control(s, QStringLiteral("SAVEPOINT FZ_A1"), v).ok)
            return v;
        const Answer outer = ask(s, dmlText(c, kind, c.table, p, value, 1000), v);
        if (!outer.ok) {
            // refused: it leaves nothing behind
            if (same(before, QStringLiteral("after the failed statement")))
                control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_A1"), v);
            return v;
        }
        QStringList middle;
        if (!snapshot(middle))
            return v;
        const qint64 n = before.size();
        qint64 rows = -1, changed = -1;
        switch (kind) {
        case Update:
        case Merge:
            rows = n;
            changed = counted;
            break;
        case Delete:
            if (middle != expected)
                differs(expected, middle, QStringLiteral("after DELETE"));
            changed = n - expected.size();
            break;
        case InsertSelect:
            if (middle != expected)
                differs(expected, middle, QStringLiteral("after INSERT ... SELECT"));
            changed = counted;
            break;
        case InsertValues:
            rows = n + c.drawn.size();
            changed = c.drawn.size();
            break;
        case MergeInsert:
            rows = n + (n - counted);
            changed = n;
            break;
        case MergeDelete:
        case MergeAll: {
            // a row updated and then deleted counts once; the rows deleted are among those updated
            const qint64 added = kind == MergeAll ? n - counted : 0;
            changed = kind == MergeDelete ? counted : n;
            if (middle.size() > n + added || middle.size() < n - counted + added)
                differs({QStringLiteral("%1 to %2").arg(n - counted + added).arg(n + added)},
                        {QString::number(middle.size())}, QStringLiteral("rows after MERGE ... DELETE"));
            break;
        }
        default:
            break;
        }
        if (rows >= 0 && middle.size() != rows)
            differs({QString::number(rows)}, {QString::number(middle.size())}, QStringLiteral("rows after"));
        if (changed >= 0 && outer.affected != changed)
            differs({QString::number(changed)}, {QString::number(outer.affected)},
                    QStringLiteral("rows the statement counted"));
        if (v.status != Verdict::Agrees || !control(s, QStringLiteral("SAVEPOINT FZ_A2"), v).ok)
            return v;
        const Answer inner = ask(s, dmlText(c, c.fault, c.table, q, value, 2000), v);
        if (!inner.ok) {
            // judged here: a failed statement leaves the rows as they were
            if (v.status == Verdict::Refused)
                v.status = Verdict::Agrees;
            if (!same(middle, QStringLiteral("after the failed statement")))
                return v;
        }
        if (!control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_A2"), v).ok ||
            !same(middle, QStringLiteral("after ROLLBACK TO the inner savepoint")) ||
            !control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_A1"), v).ok ||
            !same(before, QStringLiteral("after ROLLBACK TO the outer savepoint")))
            return v;
        control(s, QStringLiteral("ROLLBACK"), v);
        return v;
    }

    if (form == Returning) {
        const ColRef col{QString(), c.keyColumn.column};
        const bool many = c.dml == Update || c.dml == Delete;
        QStringList deleted;
        if (c.dml == Delete)
            deleted = ask(s,
                          QStringLiteral("SELECT %1 FROM %2 a WHERE %3")
                              .arg(shown({QStringLiteral("a"), col.column}), c.table, p),
                          v)
                          .rows;
        if (v.status != Verdict::Agrees || !control(s, QStringLiteral("SAVEPOINT FZ_A1"), v).ok)
            return v;
        const QString returning =
            c.dml == Delete ? QStringLiteral(" RETURNING %1 BULK COLLECT INTO fz_v").arg(shown(col))
            : many ? QStringLiteral(" RETURNING ROWID, %1 BULK COLLECT INTO fz_w, fz_v").arg(shown(col))
                   : QStringLiteral(" RETURNING ROWID, %1 INTO fz_w1, fz_v1").arg(shown(col));
        const QString gather =
            c.dml == Delete
                ? QStringLiteral("FOR i IN 1 .. fz_v.COUNT LOOP fz_r := fz_r || '|' || fz_v(i); END LOOP;")
            : many ? QStringLiteral(
                         "FOR i IN 1 .. fz_w.COUNT LOOP fz_r := fz_r || '|' || ROWIDTOCHAR(fz_w(i)) || "
                         "'=' || fz_v(i); END LOOP;")
                   : QStringLiteral(
                         "IF fz_w1 IS NOT NULL THEN fz_r := fz_r || '|' || ROWIDTOCHAR(fz_w1) || '=' || "
                         "fz_v1; END IF;");
        const QString r = block(
            QStringLiteral(
                "DECLARE TYPE fz_wt IS TABLE OF ROWID; TYPE fz_vt IS TABLE OF VARCHAR2(32767); fz_w "
                "fz_wt; fz_v fz_vt; fz_w1 ROWID; fz_v1 VARCHAR2(32767); fz_n NUMBER; fz_r "
                "VARCHAR2(32767); BEGIN %1%2; fz_n := SQL%ROWCOUNT; fz_r := fz_n || ':' || COUNT_PLACE; "
                "%3 %OUT% END;")
                .replace(QLatin1String("COUNT_PLACE"), c.dml == Delete ? QStringLiteral("fz_v.COUNT")
                                                       : many          ? QStringLiteral("fz_w.COUNT")
                                                                       : QStringLiteral("0"))
                .arg(dmlText(d, c.dml, c.table, p, value, 1000), returning, gather));
        if (v.status != Verdict::Agrees) {
            control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_A1"), v);
            return v;
        }
        QStringList got = r.split(u'|');
        const QString head = got.takeFirst();
        const qint64 n = head.section(u':', 0, 0).toLongLong();
        if (c.dml != InsertValues && c.dml != UpdateOne && head.section(u':', 1) != QString::number(n))
            differs({QString::number(n)}, {head.section(u':', 1)}, QStringLiteral("rows returned"));
        if (c.dml == Delete) {
            // the values returned are those of the rows gone
            QStringList gone;
            for (const QString &row : deleted)
                gone << (row == kNull ? QString() : row);
            if (sorted(gone) != sorted(got))
                differs(gone, got, QStringLiteral("values DELETE returned"));
            QStringList after;
            if (snapshot(after) && after.size() != before.size() - n)
                differs({QString::number(before.size() - n)}, {QString::number(after.size())},
                        QStringLiteral("rows after DELETE"));
        } else {
            // the values returned are what a query reads from those rows after
            const Answer now = ask(
                s, QStringLiteral("SELECT ROWIDTOCHAR(ROWID) || '=' || %1 FROM %2").arg(shown(col), c.table),
                v);
            QHash<QString, QString> byRow;
            for (const QString &row : now.rows)
                byRow.insert(row.section(u'=', 0, 0), row == kNull ? QString() : row);
            QStringList read;
            for (const QString &row : got)
                read << byRow.value(row.section(u'=', 0, 0), QStringLiteral("(no such row)"));
            if (now.ok && read != got)
                differs(read, got, QStringLiteral("values RETURNING gave"));
        }
        if (v.status == Verdict::Agrees &&
            (!control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_A1"), v).ok ||
             !same(before, QStringLiteral("after ROLLBACK TO SAVEPOINT"))))
            return v;
        control(s, QStringLiteral("ROLLBACK"), v);
        return v;
    }

    // Handled: what the table holds before the failing statement, from the same statements run bare
    const QString col = c.keyColumn.column.name;
    QStringList setup, teardown;
    if (copy) {
        const QString &rule = c.drawn.front();
        QString rows;
        if (rule == QLatin1String("NOT NULL")) {
            rows = QStringLiteral("a.%1 IS NOT NULL").arg(col);
            setup << QStringLiteral("ALTER TABLE %1 MODIFY (%2 NOT NULL)").arg(kCopy, col);
        } else if (rule == QLatin1String("UNIQUE")) {
            rows =
                QStringLiteral("a.ROWID IN (SELECT MIN(b.ROWID) FROM %1 b GROUP BY b.%2)").arg(c.table, col);
            setup << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT FZ_AC_K UNIQUE (%2)").arg(kCopy, col);
        } else {
            // the rows the check lets in: true or unknown
            rows = QStringLiteral("(CASE WHEN a.%1 THEN 1 WHEN NOT (a.%1) THEN 0 END) IS NULL OR a.%1")
                       .arg(rule);
            setup << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT FZ_AC_K CHECK (%2)").arg(kCopy, rule);
        }
        setup.prepend(
            QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 a WHERE %3").arg(kCopy, c.table, rows));
        teardown << QStringLiteral("DROP TABLE %1 PURGE").arg(kCopy);
    } else if (c.fault == Trigger) {
        setup << QStringLiteral(
                     "CREATE OR REPLACE TRIGGER FZ_TR BEFORE INSERT OR UPDATE OR DELETE ON %1 FOR EACH "
                     "ROW BEGIN IF (%2) OR (%3) THEN RAISE_APPLICATION_ERROR(-20001, 'fz'); END IF; END;")
                     .arg(c.table, over(c.key, QStringLiteral(":NEW")), over(c.key, QStringLiteral(":OLD")));
        teardown << QStringLiteral("DROP TRIGGER FZ_TR");
    } else if (c.fault == Function) {
        setup << QStringLiteral(
            "CREATE OR REPLACE FUNCTION FZ_F(x NUMBER) RETURN NUMBER IS BEGIN IF x = 1 THEN "
            "RAISE_APPLICATION_ERROR(-20002, 'fz'); END IF; RETURN 1; END;");
        teardown << QStringLiteral("DROP FUNCTION FZ_F");
    }
    for (const QString &sql : setup) {
        if (!ask(s, sql, v).ok) {
            for (const QString &undo : teardown)
                control(s, undo, v);
            return v;
        }
    }
    if (copy && !snapshot(before)) {
        for (const QString &undo : teardown)
            control(s, undo, v);
        return v;
    }

    // the failing statement and the condition it fails by
    QString failing;
    QString set = value;
    switch (c.fault) {
    case ManyRows:
    case SmallTarget:
        failing = dmlText(d, c.dml, table, p, value, 1000) +
                  QStringLiteral(" RETURNING %1 %2")
                      .arg(shown({QString(), c.keyColumn.column}),
                           c.fault == ManyRows ? QStringLiteral("INTO fz_v1")
                                               : QStringLiteral("BULK COLLECT INTO fz_s"));
        break;
    case TooLarge:
        set =
            QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                .arg(q,
                     c.keyColumn.column.ty == Ty::Str
                         ? QStringLiteral("RPAD(a.%1, 4000, 'x') || 'x'").arg(col)
                     : c.keyColumn.column.sqlType == QLatin1String("NUMBER") ? QStringLiteral("1E125 * 1000")
                                                                             : QStringLiteral("1E40"),
                     value);
        failing = dmlText(d, c.dml, table, p, set, 1000);
        break;
    case Constraint: {
        // where the second condition holds, a value the constraint refuses, so that a later row breaks it
        const QString &rule = c.drawn.front();
        const QString op = rule.section(u' ', 1, 1);
        QString refused;
        if (rule == QLatin1String("NOT NULL"))
            refused = QStringLiteral("NULL");
        else if (rule == QLatin1String("UNIQUE"))
            refused = QStringLiteral("(SELECT MAX(b.%1) FROM %2 b)").arg(col, kCopy);
        else if (op != QLatin1String("<=") && op != QLatin1String(">="))
            refused = rule.section(u' ', 2);
        if (!refused.isEmpty())
            set = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(q, refused, value);
        failing = dmlText(d, c.dml, table, p, set, 1000);
        break;
    }
    case Trigger:
        failing = dmlText(d, c.dml, table, p, value, 1000);
        break;
    case Function:
        failing = dmlText(d, c.dml, table,
                          QStringLiteral("(%1) AND FZ_F(CASE WHEN %2 THEN 1 ELSE 0 END) = 1").arg(p, q),
                          value, 1000);
        break;
    case Forall:
    case ForallSave:
        set = QStringLiteral("CASE WHEN 1 / (CASE WHEN %1 THEN 0 ELSE 1 END) = 1 THEN %2 END").arg(q, value);
        failing =
            QStringLiteral("FORALL i IN 1 .. fz_w.COUNT %1UPDATE %2 a SET %3 = %4 WHERE a.ROWID = fz_w(i)")
                .arg(c.fault == ForallSave ? QStringLiteral("SAVE EXCEPTIONS ") : QString(), table, col, set);
        break;
    default:
        failing = dmlText(d, c.dml, table, raising(p, q), value, 1000);
    }
    if (c.immediate)
        failing = QStringLiteral("EXECUTE IMMEDIATE '%1'")
                      .arg(QString(failing).replace(u'\'', QLatin1String("''")));
    // rows the second condition does not hold for, so that the failing statement still meets the others
    const QString work = QStringLiteral("DELETE FROM %1 a WHERE NOT (%2)").arg(table, q);

    QStringList expected = before;
    QStringList kept;
    const bool savepoint = control(s, QStringLiteral("SAVEPOINT FZ_A1"), v).ok;
    if (savepoint && first && ask(s, work, v).ok)
        snapshot(expected);
    if (savepoint && c.fault == Forall && v.status == Verdict::Agrees) {
        // the rows of the iterations before the first failing one, in the order the block takes them
        ask(s,
            QStringLiteral("UPDATE %1 a SET %2 = %3 WHERE a.ROWID IN (SELECT a.ROWID FROM %1 a WHERE %4) AND "
                           "a.ROWID < (SELECT MIN(a.ROWID) FROM %1 a WHERE (%4) AND (%5))")
                .arg(table, col, value, p, q),
            v);
        snapshot(kept);
    }
    // SQL%BULK_EXCEPTIONS as the model has it: each failing iteration and its error. The model
    // runs each iteration as a statement of its own, as FORALL does, so that an iteration a
    // constraint refuses only for the rows an earlier one left (which one UPDATE of them all
    // would not) fails in both.
    QStringList saved;
    if (savepoint && c.fault == ForallSave && v.status == Verdict::Agrees) {
        const Answer iterations =
            ask(s,
                QStringLiteral("SELECT ROWIDTOCHAR(a.ROWID), CASE WHEN %1 THEN 1 ELSE 0 "
                               "END FROM %2 a WHERE %3 ORDER BY a.ROWID")
                    .arg(q, table, p),
                v);
        for (qsizetype i = 0; i < iterations.rows.size() && v.status == Verdict::Agrees; ++i) {
            const QStringList f = iterations.rows[i].split(kSep);
            if (f.value(1) == QLatin1String("1")) {
                saved << QStringLiteral("%1:1476").arg(i + 1);
                continue;
            }
            const QString one = QStringLiteral("UPDATE %1 a SET %2 = %3 WHERE a.ROWID = CHARTOROWID('%4')")
                                    .arg(table, col, value, f.value(0));
            Verdict scratch;
            v.statements << one;
            const Answer a = ask(s, one, scratch);
            if (!a.ok && !judgeInternal(a, one, v))
                saved << QStringLiteral("%1:%2").arg(i + 1).arg(a.code);
        }
        snapshot(kept);
    }
    if (savepoint && (first || c.fault == Forall || c.fault == ForallSave) && v.status == Verdict::Agrees)
        if (control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_A1"), v).ok)
            same(before, QStringLiteral("after ROLLBACK TO SAVEPOINT"));
    if (v.status == Verdict::Agrees) {
        const QString r = block(
            QStringLiteral(
                "DECLARE TYPE fz_wt IS TABLE OF ROWID; TYPE fz_st IS TABLE OF VARCHAR2(2); fz_w fz_wt; "
                "fz_s fz_st; fz_v1 VARCHAR2(32767); fz_r VARCHAR2(32767); BEGIN %1%2BEGIN %3; fz_r := "
                "'ok'; EXCEPTION WHEN OTHERS THEN fz_r := SQLERRM;%4 END; %OUT% END;")
                .arg(first ? work + QStringLiteral("; ") : QString(),
                     c.fault == Forall || c.fault == ForallSave
                         ? QStringLiteral("SELECT a.ROWID BULK COLLECT INTO fz_w FROM %1 a WHERE %2 "
                                          "ORDER BY a.ROWID; ")
                               .arg(table, p)
                         : QString(),
                     failing,
                     c.fault == ForallSave
                         ? QStringLiteral(" FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP fz_r := fz_r || '|' "
                                          "|| SQL%BULK_EXCEPTIONS(j).ERROR_INDEX || ':' || "
                                          "SQL%BULK_EXCEPTIONS(j).ERROR_CODE; END LOOP;")
                         : QString()));
        if (c.fault == ForallSave && v.status == Verdict::Agrees) {
            // ORA-24381 after the iterations when one failed, nothing when none did
            QStringList got = r.split(u'|');
            got.first() = got.first().section(u':', 0, 0);
            const QStringList want =
                QStringList{saved.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ORA-24381")} + saved;
            if (got != want)
                differs(want, got,
                        QStringLiteral("what FORALL SAVE EXCEPTIONS raised, then SQL%BULK_EXCEPTIONS"));
            else
                same(kept, QStringLiteral("after FORALL SAVE EXCEPTIONS"));
        }
        // FORALL's prefix is known only when the row the condition picks is the one that failed
        if (v.status == Verdict::Agrees && c.fault != ForallSave && r.startsWith(QLatin1String("ORA-")) &&
            (c.fault != Forall || r.startsWith(QLatin1String("ORA-01476"))))
            same(c.fault == Forall ? kept : expected,
                 QStringLiteral("after the handled failure (%1)").arg(r.section(u':', 0, 0)));
    }
    control(s, QStringLiteral("ROLLBACK"), v);
    for (const QString &undo : teardown)
        control(s, undo, v);
    return v;
}

} // namespace tester
