#include "definition/UserDefinitionWriter.h"

#include "core/AccountTexts.h"
#include "dictionary/DefinitionStatements.h"
#include "oradb/OraQuery.h"

#include <exception>

namespace definition {

using xlsx::CellRange;
using xlsx::Edge;
using xlsx::HAlign;
using xlsx::LineStyle;
using xlsx::LineWeight;
using xlsx::Sheet;

namespace {

// 1-based rows and columns, as the document is described.
CellRange box(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return {firstRow - 1, firstColumn - 1, lastRow - 1, lastColumn - 1};
}

void put(Sheet &sheet, int row, int column, const QString &text)
{
    sheet.setText(row - 1, column - 1, text);
}

void headerFormat(Sheet &sheet, const CellRange &range)
{
    sheet.setHorizontalAlignment(range, HAlign::Centre);
    sheet.setGreyFill(range);
    sheet.frame(range, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Right, LineWeight::Thin);
    sheet.setEdgeWeight(range, Edge::Bottom, LineWeight::Thin);
}

void dataFormat(Sheet &sheet, int firstRow, int lastRow, int lastColumn, bool insideLines)
{
    sheet.setHorizontalAlignment(box(firstRow, 1, lastRow, 1), HAlign::Centre);
    const CellRange rows = box(firstRow, 1, lastRow, lastColumn);
    sheet.frame(rows, LineWeight::Thin);
    sheet.setEdgeWeight(rows, Edge::Right, LineWeight::Thin);
    sheet.setEdgeWeight(rows, Edge::Bottom, LineWeight::Thin);
    if (insideLines)
        sheet.setEdgeStyle(rows, Edge::InsideHorizontal, LineStyle::Dash);
}

struct Block
{
    QString title; // empty: no title row
    int lastColumn;
    QList<QPair<int, QString>> headers;
    QList<QPair<int, int>> merges;
    QList<QStringList> rows; // values at the header columns, without the number
};

// Writes a list block whose title row is t; returns its last row.
int writeBlock(Sheet &sheet, int t, const Block &block)
{
    if (!block.title.isEmpty()) {
        put(sheet, t, 1, block.title);
        sheet.setBold(box(t, 1, t, 1));
    }
    const int h = t + 1;
    for (const auto &[column, text] : block.headers)
        put(sheet, h, column, text);
    for (const auto &[from, to] : block.merges)
        sheet.merge(box(h, from, h, to));
    headerFormat(sheet, box(h, 1, h, block.lastColumn));
    int row = h;
    for (const QStringList &values : block.rows) {
        ++row;
        put(sheet, row, 1, QString::number(row - h));
        for (int i = 1; i < block.headers.size() && i - 1 < values.size(); ++i)
            put(sheet, row, block.headers[i].first, values[i - 1]);
        for (const auto &[from, to] : block.merges)
            sheet.merge(box(row, from, row, to));
    }
    if (row > h)
        dataFormat(sheet, h + 1, row, block.lastColumn, block.rows.size() > 1);
    sheet.frame(box(h, 1, row, block.lastColumn), LineWeight::Medium);
    return row;
}

const QStringList kAttributeLabels = {
    QStringLiteral("名前"),
    QStringLiteral("ユーザーID"),
    QStringLiteral("暗号化されたパスワード"),
    QStringLiteral("アカウントステータス"),
    QStringLiteral("ロック日時"),
    QStringLiteral("満了日"),
    QStringLiteral("デフォルト表領域"),
    QStringLiteral("一時表領域"),
    QStringLiteral("作成日"),
    QStringLiteral("プロファイル"),
    QStringLiteral("初期リソース消費グループ"),
    QStringLiteral("ユーザー外部名"),
};

} // namespace

void writeUserSheet(Sheet &sheet, const UserAttributes &attributes, const security::UserGrants &g,
                    const QDateTime &written)
{
    sheet.setSheetFontSize(9);
    sheet.setDefaultRowHeight(12.75);
    put(sheet, 1, 1, QStringLiteral("詳細情報"));
    sheet.setBold(box(1, 1, 1, 1));
    put(sheet, 2, 1, QStringLiteral("No."));
    put(sheet, 2, 2, QStringLiteral("項目名"));
    put(sheet, 2, 3, QStringLiteral("値"));
    headerFormat(sheet, box(2, 1, 2, 5));
    sheet.merge(box(2, 3, 2, 5));
    for (int row = 3; row <= 14; ++row)
        sheet.merge(box(row, 3, row, 5));
    for (int i = 0; i < kAttributeLabels.size() && i < attributes.values.size(); ++i) {
        const int row = 3 + i;
        put(sheet, row, 1, QString::number(i + 1));
        put(sheet, row, 2, kAttributeLabels[i]);
        const QVariant &value = attributes.values[i];
        if (i == 2) {
            // The verifier is as good as the password: never written.
            put(sheet, row, 3, shownPasswordVerifier(value.toString()));
        } else if (i == 8 && value.toDateTime().isValid()) {
            sheet.setDateTime(row - 1, 2, value.toDateTime());
        } else {
            put(sheet, row, 3, value.toString());
        }
    }
    dataFormat(sheet, 3, 14, 5, true);
    sheet.frame(box(2, 1, 14, 5), LineWeight::Medium);
    sheet.setNumberFormat(box(3, 3, 14, 5), QStringLiteral("@"));
    for (const CellRange &dates : {box(7, 3, 8, 5), box(11, 3, 11, 5)}) {
        sheet.setNumberFormat(dates, QStringLiteral("yyyy/m/d h:mm"));
        sheet.setHorizontalAlignment(dates, HAlign::Left);
    }
    sheet.setColumnWidth(0, 4);
    sheet.setColumnWidth(1, 18);
    sheet.setColumnWidth(3, 12);
    sheet.setColumnWidth(4, 12);
    sheet.setColumnWidth(7, 12);

    int last = 14;
    Block roles{QStringLiteral("ロール"),
                5,
                {{1, QStringLiteral("No.")},
                 {2, QStringLiteral("ロール名")},
                 {4, QStringLiteral("ADMINオプション")},
                 {5, QStringLiteral("デフォルトロール")}},
                {{2, 3}},
                {}};
    for (const security::RoleGrant &r : g.roles)
        roles.rows.append({r.role, r.adminOption, r.defaultRole});
    last = writeBlock(sheet, last + 2, roles);

    Block system{
        QStringLiteral("システム権限"),
        4,
        {{1, QStringLiteral("No.")}, {2, QStringLiteral("権限名")}, {4, QStringLiteral("ADMINオプション")}},
        {{2, 3}},
        {}};
    for (const security::SystemGrant &s : g.systemPrivileges)
        system.rows.append({s.privilege, s.adminOption});
    last = writeBlock(sheet, last + 2, system);

    Block objects{QStringLiteral("オブジェクト権限"),
                  8,
                  {{1, QStringLiteral("No.")},
                   {2, QStringLiteral("権限名")},
                   {4, QStringLiteral("スキーマ")},
                   {6, QStringLiteral("オブジェクト")},
                   {8, QStringLiteral("GRANTオプション")}},
                  {{2, 3}, {4, 5}, {6, 7}},
                  {}};
    for (const security::ObjectGrant &o : g.objectPrivileges)
        objects.rows.append({o.privilege, o.owner, o.object, o.grantable});
    last = writeBlock(sheet, last + 2, objects);

    // Quotas: the tablespaces with a quota, or the sentence for a user who needs none.
    const int t = last + 2;
    put(sheet, t, 1, QStringLiteral("割当て制限"));
    sheet.setBold(box(t, 1, t, 1));
    if (!g.quotaShown) {
        put(sheet, t + 1, 1,
            QStringLiteral("リソース・ロールまたはUNLIMITED TABLESPACE権限が付与されています。"));
        last = t + 1;
    } else {
        const int h = t + 1;
        put(sheet, h, 1, QStringLiteral("No."));
        put(sheet, h, 2, QStringLiteral("表領域"));
        put(sheet, h, 4, QStringLiteral("割当て制限サイズ"));
        sheet.merge(box(h, 2, h, 3));
        headerFormat(sheet, box(h, 1, h, 4));
        int row = h;
        for (const security::Quota &q : g.quotas) {
            if (q.size == QStringLiteral("<なし>"))
                continue;
            ++row;
            put(sheet, row, 1, QString::number(row - h));
            put(sheet, row, 2, q.tablespace);
            put(sheet, row, 4, q.size == QStringLiteral("<無制限>") ? QStringLiteral("無制限") : q.size);
            sheet.merge(box(row, 2, row, 3));
        }
        if (row > h)
            dataFormat(sheet, h + 1, row, 4, g.quotas.size() > 1);
        sheet.frame(box(h, 1, row, 4), LineWeight::Medium);
        last = row;
    }

    Block consumers{QStringLiteral("コンシューマ・グループ"),
                    5,
                    {{1, QStringLiteral("No.")},
                     {2, QStringLiteral("コンシューマ・グループ")},
                     {4, QStringLiteral("ADMINオプション")},
                     {5, QStringLiteral("デフォルト")}},
                    {{2, 3}},
                    {}};
    for (const security::ConsumerGroupGrant &c : g.consumerGroups)
        consumers.rows.append({c.group, c.grantOption, c.initialGroup});
    last = writeBlock(sheet, last + 2, consumers);

    Block proxies{QStringLiteral("プロキシ・ユーザー"),
                  3,
                  {{1, QStringLiteral("No.")}, {2, QStringLiteral("このユーザーのプロキシとなるユーザー")}},
                  {{2, 3}},
                  {}};
    for (const QString &p : g.proxies)
        proxies.rows.append({p});
    last = writeBlock(sheet, last + 2, proxies);

    Block clients{QString(),
                  3,
                  {{1, QStringLiteral("No.")}, {2, QStringLiteral("このユーザーをプロキシとするユーザー")}},
                  {{2, 3}},
                  {}};
    for (const QString &c : g.proxyClients)
        clients.rows.append({c});
    writeBlock(sheet, last + 1, clients);

    xlsx::SheetView &view = sheet.view();
    view.zoom = 90;
    view.fitPagesWide = 1;
    view.rightHeader = written.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

DocumentResult writeUserDocument(OraQuery *query, const QString &user, const QString &path,
                                 const QDateTime &written, bool *loaded)
{
    if (const QString error = sheetNameError(user); !error.isEmpty())
        return {DocumentOutcome::Failed, error};
    xlsx::Workbook book;
    try {
        query->close();
        query->setSql(dict::definitionUserAttributes(user));
        query->open();
        query->fetchRemaining();
        if (query->recordCount() == 0) {
            query->close();
            // Dropped since the tree was read: nothing to document.
            return {DocumentOutcome::Failed, QStringLiteral("ユーザー\"%1\"は存在しません。").arg(user)};
        }
        UserAttributes attributes;
        for (int c = 0; c < 12 && c < query->fields().size(); ++c)
            attributes.values.append(c == 8 ? query->value(0, c) : QVariant(query->displayText(0, c)));
        query->close();
        const security::UserGrants grants = security::loadUserGrants(query, user);
        if (loaded)
            *loaded = true;
        writeUserSheet(book.addSheet(user), attributes, grants, written);
    } catch (const std::exception &e) {
        query->close();
        return {DocumentOutcome::Failed, QString::fromUtf8(e.what())};
    }
    QString error;
    if (!book.save(path, &error))
        return {DocumentOutcome::Failed, error};
    return {};
}

} // namespace definition
