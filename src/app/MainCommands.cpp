#include "app/MainCommands.h"

#include <QHash>
#include <QRegularExpression>

#include <tuple>
#include <utility>

namespace MainCommands {

namespace {

const QString kSep = QStringLiteral("|");

// One object kind of the Object and Security menus.
struct ObjectKind
{
    QString stem;    // "Table"
    QString caption; // "テーブル"
    QString submenu; // "dxObjTable"
    bool security = false;
    bool hasEdit = true;
    bool plainLetterHints = false; // hints "作成(C)" rather than "作成"
    bool hasDependency = true;
    bool hasCopyName = true;
    QString saveName; // the save-names item
    bool compile = false;
    bool debug = false;
    QString rename;        // item name of the rename command
    QString renameCaption; // its caption
};

QList<ObjectKind> objectKinds()
{
    auto kind = [](const char *stem, const QString &caption, const char *saveName) {
        ObjectKind k;
        k.stem = QString::fromLatin1(stem);
        k.caption = caption;
        k.submenu = QStringLiteral("dxObj") + k.stem;
        k.saveName = QString::fromLatin1(saveName);
        return k;
    };
    QList<ObjectKind> kinds;
    ObjectKind table = kind("Table", QStringLiteral("テーブル"), "dxSaveTblName");
    table.rename = QStringLiteral("dxChgTableName");
    table.renameCaption = QStringLiteral("テーブル名変更");
    kinds << table;
    ObjectKind index = kind("Index", QStringLiteral("インデックス"), "dxSaveIdxName");
    index.hasEdit = false;
    index.rename = QStringLiteral("dxChgIndexName");
    index.renameCaption = QStringLiteral("インデックス名変更");
    kinds << index;
    kinds << kind("Sequence", QStringLiteral("順序"), "dxSaveSeqName");
    ObjectKind view = kind("View", QStringLiteral("ビュー"), "dxSaveViewName");
    view.compile = true;
    view.rename = QStringLiteral("dxChgViewName");
    view.renameCaption = QStringLiteral("ビュー名変更");
    kinds << view;
    ObjectKind synonym = kind("Synonym", QStringLiteral("シノニム"), "dxSaveSynonymName");
    synonym.hasEdit = false;
    kinds << synonym;
    for (const auto &[stem, caption, save, debug] :
         {std::tuple{"Func", u"ファンクション", "dxSaveFuncName", true},
          std::tuple{"Proc", u"プロシージャ", "dxSaveProcName", true},
          std::tuple{"Trigger", u"トリガー", "dxSaveTriggerName", false},
          std::tuple{"Pkg", u"パッケージ", "dxSavePkgName", true},
          std::tuple{"PkgBody", u"パッケージ本体", "dxSavePkgBodyName", true}}) {
        ObjectKind k = kind(stem, QString::fromUtf16(caption), save);
        k.compile = true;
        k.debug = debug;
        kinds << k;
    }
    for (const auto &[stem, caption, save, plain] :
         {std::tuple{"VArray", u"VARRAY型", "dxSaveVArrayName", true},
          std::tuple{"NestTbl", u"ネストしたテーブル型", "dxSaveNestTblName", true},
          std::tuple{"UType", u"オブジェクト型", "dxSaveUTypeName", false},
          std::tuple{"Cluster", u"クラスタ", "dxSaveClusterName", false}}) {
        ObjectKind k = kind(stem, QString::fromUtf16(caption), save);
        k.plainLetterHints = plain;
        kinds << k;
    }
    ObjectKind dbLink = kind("DbLink", QStringLiteral("データベースリンク"), "dxSaveDbLinkName");
    dbLink.hasEdit = false;
    kinds << dbLink;
    for (const auto &[stem, caption, save, dependency] :
         {std::tuple{"User", u"ユーザー", "dxSaveUserName", true},
          std::tuple{"Role", u"ロール", "dxSaveRoleName", false},
          std::tuple{"Profile", u"プロファイル", "dxSaveProfileName", true}}) {
        ObjectKind k = kind(stem, QString::fromUtf16(caption), save);
        k.submenu = QStringLiteral("dx") + k.stem;
        k.security = true;
        k.plainLetterHints = true;
        k.hasCopyName = false;
        k.hasDependency = dependency;
        kinds << k;
    }
    return kinds;
}

struct Tables
{
    QList<Command> commands;
    QHash<QString, qsizetype> index;
    QList<Container> menus;
    QList<Container> popups;
    QList<Bar> bars;
};

class Builder
{
public:
    explicit Builder(Tables &t) : m_t(t) {}

    Command &add(const QString &name, const QString &caption, Kind kind = Kind::Command)
    {
        Q_ASSERT(!m_t.index.contains(name));
        Command c;
        c.name = name;
        c.caption = caption;
        c.hint = plainCaption(caption);
        c.kind = kind;
        c.needsWorksheet = m_needsWorksheet;
        m_t.index.insert(name, m_t.commands.size());
        m_t.commands.append(c);
        return m_t.commands.last();
    }
    Command &submenu(const QString &name, const QString &caption)
    {
        return add(name, caption, Kind::Submenu);
    }
    Command &get(const QString &name) { return m_t.commands[m_t.index.value(name)]; }

    void setNeedsWorksheet(bool on) { m_needsWorksheet = on; }

private:
    Tables &m_t;
    bool m_needsWorksheet = false;
};

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

void buildFileMenu(Builder &b, Tables &t)
{
    b.setNeedsWorksheet(false);
    b.submenu(QStringLiteral("dxFile"), s(u"ファイル(&F)"));
    b.add(QStringLiteral("dxConnect"), s(u"接続(&C)"));
    b.setNeedsWorksheet(true);
    b.add(QStringLiteral("dxDisConnect"), s(u"切断(&D)"));
    b.add(QStringLiteral("dxDbInfo"), s(u"データベース情報"));
    b.add(QStringLiteral("dxOpen"), s(u"開く(&O)"));
    b.add(QStringLiteral("dxSave"), s(u"上書き保存(&S)"));
    b.add(QStringLiteral("dxSaveAs"), s(u"名前を付けて保存(&A)")).hint = s(u"名前を付けて保存(A)");
    b.add(QStringLiteral("dxPreview"), s(u"印刷プレビュー(&V)"));
    b.add(QStringLiteral("dxPrint"), s(u"印刷(&P)"));
    b.add(QStringLiteral("dxUseFile"), s(u"最近使用したファイル"), Kind::List);
    b.setNeedsWorksheet(false);
    b.add(QStringLiteral("dxEnd"), s(u"アプリケーションの終了(&X)"));
    t.menus << Container{QStringLiteral("dxFile"),
                         {QStringLiteral("dxConnect"), QStringLiteral("dxDisConnect"), kSep,
                          QStringLiteral("dxDbInfo"), kSep, QStringLiteral("dxOpen"),
                          QStringLiteral("dxSave"), QStringLiteral("dxSaveAs"), kSep,
                          QStringLiteral("dxPreview"), QStringLiteral("dxPrint"), kSep,
                          QStringLiteral("dxUseFile"), kSep, QStringLiteral("dxEnd")}};
}

void buildEditMenu(Builder &b, Tables &t)
{
    b.setNeedsWorksheet(true);
    b.submenu(QStringLiteral("dxEdit"), s(u"編集(&E)"));
    b.add(QStringLiteral("dxUndo"), s(u"元に戻す")).shortcut = QStringLiteral("Ctrl+Z");
    b.add(QStringLiteral("dxRedo"), s(u"やり直し")).shortcut = QStringLiteral("Ctrl+Shift+Z");
    b.add(QStringLiteral("dxCut"), s(u"切り取り(&T)") + QString(17, u' '));
    b.add(QStringLiteral("dxCopy"), s(u"コピー(&C)"));
    b.add(QStringLiteral("dxPaste"), s(u"貼り付け(&P)"));
    b.add(QStringLiteral("dxDelete"), s(u"削除(&D)"));
    b.add(QStringLiteral("dxSelectAll"), s(u"すべて選択(&A)"));
    b.submenu(QStringLiteral("dxAdvOperation"), s(u"高度な操作"));
    b.add(QStringLiteral("dxComment"), s(u"コメント"));
    b.add(QStringLiteral("dxCommentOut"), s(u"コメントを外す"));
    b.add(QStringLiteral("dxToUpper"), s(u"大文字に変換"));
    b.add(QStringLiteral("dxToLower"), s(u"小文字に変換"));
    b.add(QStringLiteral("dxToFullWidth"), s(u"全角文字に変換"));
    b.add(QStringLiteral("dxToHalfWidth"), s(u"半角文字に変換"));
    b.add(QStringLiteral("dxAddIndent"), s(u"インデント挿入"));
    b.add(QStringLiteral("dxDelIndent"), s(u"インデント削除"));
    Command &search = b.add(QStringLiteral("dxSearch"), s(u"検索(&F)"));
    search.shortcut = QStringLiteral("Ctrl+F");
    search.tag = 0;
    Command &replace = b.add(QStringLiteral("dxReplace"), s(u"置換"));
    replace.shortcut = QStringLiteral("Ctrl+H");
    replace.tag = 1;
    b.add(QStringLiteral("dxCreateCode"), s(u"コード生成"));
    b.add(QStringLiteral("dxSQLAnalysis"), s(u"SQL整形")).shortcut = QStringLiteral("F4");
    t.menus << Container{QStringLiteral("dxEdit"),
                         {QStringLiteral("dxUndo"), QStringLiteral("dxRedo"), kSep, QStringLiteral("dxCut"),
                          QStringLiteral("dxCopy"), QStringLiteral("dxPaste"), QStringLiteral("dxDelete"),
                          QStringLiteral("dxSelectAll"), kSep, QStringLiteral("dxAdvOperation"), kSep,
                          QStringLiteral("dxSearch"), QStringLiteral("dxReplace"), kSep,
                          QStringLiteral("dxCreateCode"), kSep, QStringLiteral("dxSQLAnalysis")}};
    t.menus << Container{QStringLiteral("dxAdvOperation"),
                         {QStringLiteral("dxComment"), QStringLiteral("dxCommentOut"), kSep,
                          QStringLiteral("dxToUpper"), QStringLiteral("dxToLower"), kSep,
                          QStringLiteral("dxToFullWidth"), QStringLiteral("dxToHalfWidth"), kSep,
                          QStringLiteral("dxAddIndent"), QStringLiteral("dxDelIndent")}};
}

void buildViewMenu(Builder &b, Tables &t)
{
    b.setNeedsWorksheet(true);
    b.submenu(QStringLiteral("dxView"), s(u"表示(&V)"));
    b.submenu(QStringLiteral("dxToolBar"), s(u"ツールバー"));
    const std::pair<const char *, const char16_t *> barItems[] = {
        {"dxStandardBar", u"標準"},  {"dxObjectBar", u"オブジェクト"}, {"dxQueryBar", u"クエリー"},
        {"dxSQLToolBar", u"ツール"}, {"dxFormatBar", u"書式設定"},     {"dxSessionBar", u"接続先"},
    };
    QStringList toolbarEntries;
    int tag = 1;
    for (const auto &[name, caption] : barItems) {
        b.add(QString::fromLatin1(name), s(caption), Kind::Check).tag = tag++;
        toolbarEntries << QString::fromLatin1(name);
    }
    b.submenu(QStringLiteral("dxMenuStyle"), s(u"メニュースタイル"));
    const char16_t *styles[] = {u"拡張スタイル", u"フラットスタイル", u"Office11スタイル", u"標準スタイル",
                                u"XPスタイル"};
    QStringList styleEntries;
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("dxMenuStyle") + QString::number(i + 1);
        b.add(name, s(styles[i]), Kind::Check).tag = i + 1;
        styleEntries << name;
    }
    b.add(QStringLiteral("dxFont"), s(u"フォント設定"));
    b.add(QStringLiteral("dxResultFont"), s(u"フォント設定（結果グリッド）"));
    b.add(QStringLiteral("dxObjFont"), s(u"フォント設定（オブジェクトリスト）"));
    t.menus << Container{QStringLiteral("dxView"),
                         {QStringLiteral("dxToolBar"), kSep, QStringLiteral("dxMenuStyle"), kSep,
                          QStringLiteral("dxFont"), QStringLiteral("dxResultFont"),
                          QStringLiteral("dxObjFont")}};
    t.menus << Container{QStringLiteral("dxToolBar"), toolbarEntries};
    t.menus << Container{QStringLiteral("dxMenuStyle"), styleEntries};
}

void buildQueryMenu(Builder &b, Tables &t)
{
    b.setNeedsWorksheet(true);
    b.submenu(QStringLiteral("dxQuery"), s(u"クエリー(&Q)"));
    b.add(QStringLiteral("dxExecute"), s(u"実行")).shortcut = QStringLiteral("F8");
    b.add(QStringLiteral("dxCancel"), s(u"キャンセル")).createdEnabled = false;
    b.add(QStringLiteral("dxCommit"), s(u"コミット")).createdEnabled = false;
    b.add(QStringLiteral("dxRollback"), s(u"ロールバック")).createdEnabled = false;
    b.add(QStringLiteral("dxReQuery"), s(u"再実行")).hint = s(u"SQLを再実行します");
    b.setNeedsWorksheet(false);
    b.add(QStringLiteral("dxRtnCondition"), s(u"条件指定画面へ戻る"));
    b.setNeedsWorksheet(true);
    b.add(QStringLiteral("dxPrnSelRslt"), s(u"実行結果を出力")).createdEnabled = false;
    b.setNeedsWorksheet(false);
    b.add(QStringLiteral("dxSaveBinary"), s(u"バイナリ型フィールドの書き出し")).createdEnabled = false;
    b.add(QStringLiteral("dxWriteBinary"), s(u"バイナリ型フィールドへ書き込み")).createdEnabled = false;
    b.setNeedsWorksheet(true);
    {
        Command &c = b.add(QStringLiteral("dxCopyRsltAll"), s(u"実行結果をまとめてコピー"));
        c.createdEnabled = false;
        c.visible = false;
    }
    for (const char *name : {"dxApplyGrid1", "dxApplyGrid2"}) {
        Command &c = b.add(QString::fromLatin1(name), s(u"結果グリッドの編集を反映"));
        if (c.name == QLatin1String("dxApplyGrid1")) {
            c.createdEnabled = false;
            c.visible = false;
        }
    }
    for (const auto &[name, caption, hidden] :
         {std::tuple{"dxAddRec", u"新規レコードを追加", true},
          std::tuple{"dxDelRec", u"選択レコードを削除", true},
          std::tuple{"dxAddCopyRec", u"選択レコードをコピーして追加", false}}) {
        Command &c = b.add(QString::fromLatin1(name), s(caption));
        c.createdEnabled = false;
        c.visible = !hidden;
    }
    b.add(QStringLiteral("dxChangeView"), s(u"結果タブの切り替え")).shortcut = QStringLiteral("Ctrl+W");
    b.add(QStringLiteral("dxExecPlan"), s(u"実行計画(&P)")).hint = s(u"実行計画を取得");
    b.add(QStringLiteral("dxFieldWidth"), s(u"結果グリッドの幅を調整")).createdEnabled = false;
    b.add(QStringLiteral("dxAddTab"), s(u"クエリータブを追加"));
    b.add(QStringLiteral("dxDelTab"), s(u"クエリータブを削除"));
    b.add(QStringLiteral("dxClearTab"), s(u"クエリータブをクリア"));
    b.add(QStringLiteral("dxDelAllTab"), s(u"クエリータブをすべて削除"));
    b.add(QStringLiteral("dxToFavorite"), s(u"お気に入りへ移動"));
    b.add(QStringLiteral("dxExecHistory"), s(u"実行履歴"));
    b.add(QStringLiteral("dxPrevSQL"), s(u"前の履歴"));
    b.add(QStringLiteral("dxNextSQL"), s(u"次の履歴"));
    for (const auto &[name, caption] :
         {std::pair{"dxFixedCol", u"フィールドを固定する"}, std::pair{"dxResultClose", u"結果タブを閉じる"},
          std::pair{"dxResultAllClose", u"結果タブをすべて閉じる"}, std::pair{"dxSelAllGrid", u"すべて選択"},
          std::pair{"dxCopySelRec", u"コピー"}})
        b.add(QString::fromLatin1(name), s(caption)).createdEnabled = false;
    b.add(QStringLiteral("dxColSelectAll"), s(u"すべてのフィールドを選択"));
    b.add(QStringLiteral("dxColSearchChk"), s(u"選択フィールドをチェックする"));
    b.add(QStringLiteral("dxColSearchChkOut"), s(u"選択フィールドのチェックをはずす"));
    b.add(QStringLiteral("dxResultToView"), s(u"検索結果からビューを作成")).createdEnabled = false;
    b.add(QStringLiteral("dxResultToTbl"), s(u"検索結果からテーブルを作成")).createdEnabled = false;
    b.add(QStringLiteral("dxDebug"), s(u"デバッグ実行")).visible = false;
    t.menus << Container{QStringLiteral("dxQuery"),
                         {QStringLiteral("dxExecute"),
                          QStringLiteral("dxCancel"),
                          QStringLiteral("dxCommit"),
                          QStringLiteral("dxRollback"),
                          kSep,
                          QStringLiteral("dxPrnSelRslt"),
                          QStringLiteral("dxSaveBinary"),
                          QStringLiteral("dxWriteBinary"),
                          QStringLiteral("dxCopyRsltAll"),
                          kSep,
                          QStringLiteral("dxChangeView"),
                          kSep,
                          QStringLiteral("dxDebug"),
                          kSep,
                          QStringLiteral("dxExecPlan"),
                          kSep,
                          QStringLiteral("dxFieldWidth"),
                          kSep,
                          QStringLiteral("dxAddTab"),
                          QStringLiteral("dxDelTab"),
                          QStringLiteral("dxClearTab"),
                          kSep,
                          QStringLiteral("dxDelAllTab"),
                          kSep,
                          QStringLiteral("dxToFavorite"),
                          kSep,
                          QStringLiteral("dxExecHistory"),
                          QStringLiteral("dxPrevSQL"),
                          QStringLiteral("dxNextSQL")}};
}

// The per-kind items and their submenu, object popup and folder popup.
void buildObjectKinds(Builder &b, Tables &t)
{
    b.setNeedsWorksheet(true);
    b.submenu(QStringLiteral("dxObject"), s(u"オブジェクト(&O)"));
    b.submenu(QStringLiteral("dxSecurity"), s(u"セキュリティ(&S)"));

    QStringList objectMenu, securityMenu, schemaPopup, securityPopup;
    for (const ObjectKind &k : objectKinds()) {
        const QString st = k.stem;
        auto n = [&st](const char *prefix, const char *suffix = "") -> QString {
            return QString::fromLatin1(prefix) + st + QString::fromLatin1(suffix);
        };
        auto letterHint = [&k](Command &c, const char16_t *plain) {
            if (k.plainLetterHints)
                c.hint = s(plain);
        };
        b.submenu(k.submenu, k.caption);
        (k.security ? securityMenu : objectMenu) << k.submenu;

        const QString create = n("dxNew"), like = n("dxLike"), edit = n("dxEdit"), ref = n("dxRef"),
                      del = n("dxDel"), twin = n("dxCreate"), copyName = n("dxCopyN"),
                      dependency = n("dxDependency"), ddl = n("dxDdl"), compile = n("dxCompile"),
                      debug = n("dxDebug");

        QStringList items; // the submenu
        QStringList extrasBeforeCreate;
        if (st == QLatin1String("Table")) {
            b.add(QStringLiteral("dxOpenAll"), s(u"テーブルを開く(&A)"));
            b.add(QStringLiteral("dxAddCondition"), s(u"条件を指定してテーブルを開く(&S)"));
            b.add(QStringLiteral("dxTruncateTbl"), s(u"テーブルを空にする"));
            b.setNeedsWorksheet(false);
            b.add(QStringLiteral("dxTblExpand"), s(u"インデックス、フィールドを展開"));
            b.setNeedsWorksheet(true);
            items << QStringLiteral("dxOpenAll") << QStringLiteral("dxAddCondition")
                  << QStringLiteral("dxTruncateTbl") << kSep << QStringLiteral("dxTblExpand") << kSep;
        } else if (st == QLatin1String("View")) {
            b.add(QStringLiteral("dxViewExecute"), s(u"内容の表示"));
            b.add(QStringLiteral("dxViewCondition"), s(u"条件を指定して内容を表示"));
            items << QStringLiteral("dxViewExecute") << QStringLiteral("dxViewCondition") << kSep;
        }

        letterHint(b.add(create, s(u"作成(&C)")), u"作成(C)");
        letterHint(b.add(like, s(u"類似作成(&L)")), u"類似作成(L)");
        items << create << like;
        if (k.hasEdit) {
            letterHint(b.add(edit, s(u"編集(&E)")), u"編集(E)");
            items << edit;
        }
        b.add(ref, s(u"参照"));
        b.add(del, k.caption + s(u"を削除(&D)"));
        items << ref << del;
        if (!k.rename.isEmpty()) {
            b.add(k.rename, k.renameCaption);
            items << k.rename;
        }
        b.add(twin, k.caption + s(u" - 作成"));
        (k.security ? securityPopup : schemaPopup) << twin;

        if (k.hasCopyName) {
            b.add(copyName, k.caption + s(u"名をコピー"));
            items << kSep << copyName;
        }
        if (st == QLatin1String("Table")) {
            b.add(QStringLiteral("dxCopyFieldName"), s(u"フィールド名をコピー"));
            b.add(QStringLiteral("dxAnalyzeTable"), s(u"統計情報"));
            b.add(QStringLiteral("dxTblIdxMonitoring"), s(u"インデックス利用状況"));
            b.add(QStringLiteral("dxConstEffective"), s(u"制約の有効化"));
            b.add(QStringLiteral("dxConstInvalidity"), s(u"制約の無効化"));
            b.submenu(QStringLiteral("dxDataManage"), s(u"データ管理"));
            b.add(QStringLiteral("dxTableImport"), s(u"インポート(&I)"));
            b.add(QStringLiteral("dxTableExport"), s(u"エクスポート(&X)"));
            b.add(QStringLiteral("dxExportDmp"), s(u"エクスポート(DMPファイル)")).visible = false;
            b.add(QStringLiteral("dxTableTeigi"), s(u"テーブル定義書を出力"));
            b.add(QStringLiteral("dxTeigiBlank"), s(u"テーブル定義書を出力 （空シート）"));
            items << QStringLiteral("dxCopyFieldName") << kSep << QStringLiteral("dxAnalyzeTable") << kSep
                  << QStringLiteral("dxTblIdxMonitoring") << kSep << QStringLiteral("dxConstEffective")
                  << QStringLiteral("dxConstInvalidity") << kSep << QStringLiteral("dxDataManage") << kSep
                  << QStringLiteral("dxTableTeigi") << QStringLiteral("dxTeigiBlank");
            t.menus << Container{QStringLiteral("dxDataManage"),
                                 {QStringLiteral("dxTableImport"), QStringLiteral("dxTableExport"), kSep,
                                  QStringLiteral("dxExportDmp")}};
        } else if (st == QLatin1String("Index")) {
            b.add(QStringLiteral("dxAnalyzeIndex"), s(u"統計情報"));
            b.add(QStringLiteral("dxRebuildIndex"), s(u"インデックス再構築"));
            b.add(QStringLiteral("dxIndexMonitoring"), s(u"インデックス利用状況"));
            b.setNeedsWorksheet(false);
            b.add(QStringLiteral("dxRefTableIdx"), s(u"参照"));
            b.setNeedsWorksheet(true);
            items << kSep << QStringLiteral("dxAnalyzeIndex") << kSep << QStringLiteral("dxRebuildIndex")
                  << kSep << QStringLiteral("dxIndexMonitoring");
        } else if (st == QLatin1String("View")) {
            b.add(QStringLiteral("dxCopyVFieldName"), s(u"フィールド名をコピー"));
            items << QStringLiteral("dxCopyVFieldName");
        } else if (st == QLatin1String("User")) {
            b.add(QStringLiteral("dxLockOff"), s(u"ロック解除"));
            b.add(QStringLiteral("dxLockOn"), s(u"ロック"));
            b.add(QStringLiteral("dxPassInvalidity"), s(u"パスワード期限切れ"));
            b.add(QStringLiteral("dxUserTeigi"), s(u"ユーザー定義を出力"));
            items << kSep << QStringLiteral("dxLockOff") << QStringLiteral("dxLockOn") << kSep
                  << QStringLiteral("dxPassInvalidity") << kSep << QStringLiteral("dxUserTeigi");
        }
        if (k.compile) {
            b.add(compile, s(u"コンパイル"));
            items << kSep << compile;
        }
        if (k.debug) {
            b.setNeedsWorksheet(false);
            b.add(debug, s(u"デバッグ実行")).visible = false;
            b.setNeedsWorksheet(true);
            items << kSep << debug;
        }
        QStringList tail;
        if (k.hasDependency) {
            b.add(dependency, s(u"オブジェクト間の依存関係"));
            tail << dependency;
        }
        b.add(ddl, s(u"オブジェクトソースを取得"));
        tail << ddl;
        b.add(k.saveName,
              k.caption + (st == QLatin1String("Role") ? s(u"名一覧を保存する") : s(u"名一覧を保存")));
        items << kSep << tail;
        t.menus << Container{k.submenu, items};

        // The object popup holds the submenu's items, the table's without the blank form.
        QStringList objectPopup = items;
        objectPopup.removeAll(QStringLiteral("dxTeigiBlank"));
        t.popups << Container{n("dx", "Popup"), objectPopup};

        // A folder's own popup leads with the kind's New command: it works on the folder
        // node, where the schema-level twin needs the schema's node.
        QStringList folder{create};
        if (st == QLatin1String("Table"))
            folder << kSep << QStringLiteral("dxAnalyzeTable") << kSep << QStringLiteral("dxTableTeigi")
                   << kSep << k.saveName << kSep << ddl;
        else if (st == QLatin1String("Index"))
            folder << kSep << QStringLiteral("dxAnalyzeIndex") << kSep << QStringLiteral("dxRebuildIndex")
                   << kSep << QStringLiteral("dxIndexMonitoring") << kSep << k.saveName << kSep << ddl;
        else if (k.compile)
            folder << kSep << compile << kSep << k.saveName << kSep << ddl;
        else
            folder << kSep << k.saveName << kSep << ddl;
        t.popups << Container{n("dx", "FPopup"), folder};
    }
    b.add(QStringLiteral("dxObjSearch"), s(u"オブジェクト検索"));
    b.add(QStringLiteral("dxRefresh"), s(u"リフレッシュ")).shortcut = QStringLiteral("F5");
    objectMenu << kSep << QStringLiteral("dxObjSearch") << kSep << QStringLiteral("dxRefresh");
    t.menus << Container{QStringLiteral("dxObject"), objectMenu};
    t.menus << Container{QStringLiteral("dxSecurity"), securityMenu};
    t.popups << Container{QStringLiteral("dxSchemaPopup"), schemaPopup};
    t.popups << Container{QStringLiteral("dxSecurityPopup"), securityPopup};
    t.popups << Container{QStringLiteral("dxTableIdxPopup"), {QStringLiteral("dxRefTableIdx")}};
}

void buildToolWindowHelpMenus(Builder &b, Tables &t)
{
    b.setNeedsWorksheet(true);
    b.submenu(QStringLiteral("dxTool"), s(u"ツール(&T)"));
    b.add(QStringLiteral("dxOption"), s(u"オプション(&O)"));
    b.add(QStringLiteral("dxMyFavorite"), s(u"お気に入り(&F)"));
    b.add(QStringLiteral("dxQueryBuilder"), s(u"クエリービルダー(&Q)"));
    t.menus << Container{
        QStringLiteral("dxTool"),
        {QStringLiteral("dxQueryBuilder"), QStringLiteral("dxMyFavorite"), kSep, QStringLiteral("dxOption")}};

    b.submenu(QStringLiteral("dxWindow"), s(u"ウィンドウ(&W)"));
    b.add(QStringLiteral("dxSelectWindow"), s(u"ウィンドウを指定"), Kind::List);
    b.add(QStringLiteral("dxArrangeH"), s(u"上下に並べて表示"));
    b.add(QStringLiteral("dxArrangeV"), s(u"左右に並べて表示"));
    b.add(QStringLiteral("dxCascade"), s(u"重ねて表示"));
    t.menus << Container{QStringLiteral("dxWindow"),
                         {QStringLiteral("dxArrangeH"), QStringLiteral("dxArrangeV"),
                          QStringLiteral("dxCascade"), kSep, QStringLiteral("dxSelectWindow")}};

    b.setNeedsWorksheet(false);
    b.submenu(QStringLiteral("dxHelp"), s(u"ヘルプ(&H)"));
    b.add(QStringLiteral("dxHelpFile"), s(u"Quarnel ヘルプ"));
    b.add(QStringLiteral("dxNewVersion"), s(u"最新バージョンの確認"));
    b.add(QStringLiteral("dxVersion"), s(u"バージョン情報(&A)"));
    t.menus << Container{QStringLiteral("dxHelp"),
                         {QStringLiteral("dxHelpFile"), kSep, QStringLiteral("dxNewVersion"), kSep,
                          QStringLiteral("dxVersion")}};
}

void buildFormatBarItems(Builder &b)
{
    b.setNeedsWorksheet(true);
    b.add(QStringLiteral("dxFontName"), s(u"フォント名"), Kind::FontName);
    b.add(QStringLiteral("dxFontSize"), s(u"フォントサイズ"), Kind::FontSize);
    b.add(QStringLiteral("dxEditorMode"), s(u"挿入"), Kind::Static).hint = s(u"クエリーエディタ入力：挿入");
    b.add(QStringLiteral("dxStatic"), s(u"1 行、 1桁"), Kind::Static);
    b.add(QStringLiteral("dxBold"), s(u"太字"), Kind::Check);
    b.add(QStringLiteral("dxItalic"), s(u"斜体"), Kind::Check);
    b.add(QStringLiteral("dxCapsLock"), QStringLiteral("Caps Lock"));
    b.add(QStringLiteral("dxCapsLock1"), QStringLiteral("Caps Lock"));
    b.add(QStringLiteral("dxCapsLock2"), QStringLiteral("Caps Lock"));
}

void buildPopupsAndBars(Tables &t)
{
    const QString sep = kSep;
    auto L = [](std::initializer_list<const char *> names) {
        QStringList list;
        for (const char *n : names)
            list << QString::fromLatin1(n);
        return list;
    };
    t.popups << Container{
        QStringLiteral("dxEditorPopup"),
        L({"dxExecute", "|",           "dxToFavorite", "|", "dxCut",         "dxCopy",
           "dxPaste",   "dxDelete",    "dxSelectAll",  "|", "dxComment",     "dxCommentOut",
           "|",         "dxToUpper",   "dxToLower",    "|", "dxToFullWidth", "dxToHalfWidth",
           "|",         "dxAddIndent", "dxDelIndent"})};
    t.popups << Container{QStringLiteral("dxRGridPopup"), L({"dxFieldWidth",
                                                             "|",
                                                             "dxAddRec",
                                                             "dxDelRec",
                                                             "dxAddCopyRec",
                                                             "|",
                                                             "dxApplyGrid1",
                                                             "|",
                                                             "dxApplyGrid2",
                                                             "|",
                                                             "dxPrnSelRslt",
                                                             "|",
                                                             "dxSaveBinary",
                                                             "dxWriteBinary",
                                                             "|",
                                                             "dxRtnCondition",
                                                             "|",
                                                             "dxResultToTbl",
                                                             "dxResultToView",
                                                             "|",
                                                             "dxSelAllGrid",
                                                             "|",
                                                             "dxCopySelRec",
                                                             "|",
                                                             "dxFixedCol"})};
    t.popups << Container{QStringLiteral("dxQueryTabPopup"),
                          L({"dxAddTab", "dxDelTab", "dxClearTab", "|", "dxDelAllTab"})};
    t.popups << Container{QStringLiteral("dxResultTabPopup"), L({"dxResultClose", "|", "dxResultAllClose"})};
    t.popups << Container{QStringLiteral("dxColSearchPopup"),
                          L({"dxColSelectAll", "|", "dxColSearchChk", "dxColSearchChkOut"})};

    t.bars << Bar{0, QStringLiteral("dxMainMenuBar"), QString::fromUtf16(u"メインメニュー"), QString(), {}};
    t.bars << Bar{1, QStringLiteral("dxBarStandard"), QString::fromUtf16(u"標準"),
                  QStringLiteral("dxStandardBar"),
                  L({"dxConnect", "|",         "dxOpen",  "dxSave",       "|", "dxPrint", "dxPreview", "|",
                     "dxCut",     "dxCopy",    "dxPaste", "dxDelete",     "|", "dxUndo",  "dxRedo",    "|",
                     "dxSearch",  "dxReplace", "|",       "dxSQLAnalysis"})};
    t.bars << Bar{2, QStringLiteral("dxBarObject"), QString::fromUtf16(u"オブジェクト"),
                  QStringLiteral("dxObjectBar"), L({"dxObjSearch", "dxRefresh"})};
    t.bars << Bar{
        3, QStringLiteral("dxBarQuery"), QString::fromUtf16(u"クエリー"), QStringLiteral("dxQueryBar"),
        L({"dxExecute", "dxCancel", "dxCommit", "dxRollback", "|", "dxDebug", "|", "dxExecPlan", "|",
           "dxAddTab", "dxDelTab", "dxClearTab", "|", "dxExecHistory", "dxPrevSQL", "dxNextSQL"})};
    t.bars << Bar{4, QStringLiteral("dxBarTool"), QString::fromUtf16(u"ツール"),
                  QStringLiteral("dxSQLToolBar"), L({"dxQueryBuilder", "dxMyFavorite"})};
    t.bars << Bar{5, QStringLiteral("dxBarFormat"), QString::fromUtf16(u"書式"),
                  QStringLiteral("dxFormatBar"),
                  L({"dxFontName", "dxFontSize", "|", "dxBold", "dxItalic", "|", "dxCapsLock", "|",
                     "dxEditorMode", "|", "dxStatic"})};
    t.bars << Bar{
        6, QStringLiteral("dxBarSession"), QString::fromUtf16(u"接続"), QStringLiteral("dxSessionBar"), {}};
    Q_UNUSED(sep);
}

const Tables &tables()
{
    static const Tables t = [] {
        Tables tables;
        Builder b(tables);
        buildFileMenu(b, tables);
        buildEditMenu(b, tables);
        buildViewMenu(b, tables);
        buildQueryMenu(b, tables);
        buildObjectKinds(b, tables);
        buildToolWindowHelpMenus(b, tables);
        buildFormatBarItems(b);
        buildPopupsAndBars(tables);
        // The menu bar's menus come first, in the menu bar's order.
        const QStringList order{
            QStringLiteral("dxFile"),  QStringLiteral("dxEdit"),   QStringLiteral("dxView"),
            QStringLiteral("dxQuery"), QStringLiteral("dxObject"), QStringLiteral("dxSecurity"),
            QStringLiteral("dxTool"),  QStringLiteral("dxWindow"), QStringLiteral("dxHelp")};
        QList<Container> sorted;
        for (const QString &name : order) {
            for (const Container &c : std::as_const(tables.menus)) {
                if (c.name == name)
                    sorted << c;
            }
        }
        for (const Container &c : std::as_const(tables.menus)) {
            if (!order.contains(c.name))
                sorted << c;
        }
        tables.menus = sorted;
        return tables;
    }();
    return t;
}

} // namespace

const QList<Command> &commands()
{
    return tables().commands;
}

const Command *find(const QString &name)
{
    const Tables &t = tables();
    const auto it = t.index.constFind(name);
    return it == t.index.constEnd() ? nullptr : &t.commands.at(*it);
}

const QList<Container> &menus()
{
    return tables().menus;
}

const QList<Container> &popups()
{
    return tables().popups;
}

const QList<Bar> &bars()
{
    return tables().bars;
}

QStringList worksheetCommandNames()
{
    QStringList names;
    for (const Command &c : commands()) {
        if (c.needsWorksheet)
            names << c.name;
    }
    return names;
}

QString plainCaption(const QString &caption)
{
    QString text = caption;
    // "作成(&C)" loses its access key in parentheses; a bare "&" loses only itself.
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    text.remove(accessKey);
    text.remove(u'&');
    return text.trimmed();
}

} // namespace MainCommands
