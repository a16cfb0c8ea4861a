// The object-name lists: the names of every object of one kind in the focused schema
// (or every user, role or profile) saved to a text file the user chooses, and the
// main window's handlers of the account and name-list commands.

#include "objcmd/AccountAndListCommands.h"

#include "app/FileChooser.h"
#include "app/SQLMain.h"
#include "dictionary/NameListStatements.h"
#include "objcmd/AccountNameListRules.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/ToolWindows.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "platform/TextFile.h"
#include "worksheet/SQLChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <iterator>

namespace {

void saveNames(TfmSQLChild *w, int kind)
{
    const int typeKind = w->TypeKind;
    const QString word = objcmd::nameListKindWord(kind, typeKind);
    if (word.isEmpty())
        return;
    FileChooser::Request request;
    request.save = true;
    request.title = objcmd::nameListTitle(word);
    request.filter = objcmd::kNameListFilter;
    request.defaultSuffix = QStringLiteral("txt");
    request.fileName = objcmd::nameListProposedName(w->SelectedSchema, kind, typeKind);
    const QString path = FileChooser::choose(w, request);
    if (path.isEmpty())
        return;

    objcmd::HourglassCursor cursor;
    // A file that cannot even be read will not be written either: say so before the
    // dictionary is asked.
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            cursor.release();
            MessageBoxes::warning(w, objcmd::nameListFailure(word) + file.errorString());
            return;
        }
    }

    const dict::DictStatement statement = dict::objectNameList(kind, typeKind, w->SelectedSchema);
    const objcmd::DictRows rows = statement.all.isEmpty()
                                      ? objcmd::readDictionary(w->DictQuery, statement.dba)
                                      : objcmd::readDictionary(w->DictQuery, statement);
    QStringList names;
    names.reserve(rows.size());
    for (const QStringList &row : rows.rows)
        names.append(row.value(0));
    if (names.isEmpty()) {
        cursor.release();
        MessageBoxes::warning(w, objcmd::nameListEmpty(word));
        return;
    }
    QString error;
    if (!TextFile::writeCp932(path, objcmd::nameListText(names), &error)) {
        cursor.release();
        MessageBoxes::warning(w, objcmd::nameListFailure(word) + error);
        return;
    }
    objcmd::beepAfterSuccess();
    cursor.release();
    MessageBoxes::information(w, objcmd::nameListSaved(word, QDir::toNativeSeparators(path)));
}

} // namespace

void TfmSQLChild::SaveObjectNames(int kind)
{
    try {
        saveNames(this, kind);
    } catch (const std::exception &error) {
        if (DictQuery)
            DictQuery->close();
        AppException(error);
    }
}

namespace objcmd {

void registerAccountAndNameListCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    const auto set = [](const char *name, std::function<void()> handler) {
        fmSQLMain->setCommandHandler(QString::fromLatin1(name), std::move(handler));
    };
    set("dxLockOff", on([](TfmSQLChild *c) { c->UnlockUserAccount(); }));
    set("dxLockOn", on([](TfmSQLChild *c) { c->LockUserAccount(); }));
    set("dxPassInvalidity", on([](TfmSQLChild *c) { c->ExpireUserPassword(); }));

    // The name-list commands in the order of their kinds; the three type lists share
    // kind 10 and tell it apart by TypeKind.
    const char *const lists[] = {
        "dxSaveTblName",     "dxSaveIdxName",     "dxSaveSeqName",  "dxSaveViewName",
        "dxSaveSynonymName", "dxSaveFuncName",    "dxSaveProcName", "dxSaveTriggerName",
        "dxSavePkgName",     "dxSavePkgBodyName", nullptr,          "dxSaveClusterName",
        "dxSaveDbLinkName",  "dxSaveUserName",    "dxSaveRoleName", "dxSaveProfileName"};
    static_assert(std::size(lists) == kNameListKindCount, "a name list command for each kind of the list");
    for (int kind = 0; kind < kNameListKindCount; ++kind) {
        if (!lists[kind])
            continue;
        set(lists[kind], [kind] {
            if (TfmSQLChild *child = activeSQLChild())
                child->SaveObjectNames(kind);
        });
    }
    const char *const typeLists[] = {"dxSaveVArrayName", "dxSaveNestTblName", "dxSaveUTypeName"};
    static_assert(std::size(typeLists) == objkind::kTypeKindCount);
    for (int typeKind = 0; typeKind < objkind::kTypeKindCount; ++typeKind) {
        set(typeLists[typeKind], [typeKind] {
            if (TfmSQLChild *child = activeSQLChild()) {
                child->TypeKind = typeKind;
                child->SaveObjectNames(kTypeNameList);
            }
        });
    }
    // The handlers are there now: the focused node decides again what is offered.
    if (TfmSQLChild *active = activeSQLChild())
        active->SetObjMenuEnabled();
}

} // namespace objcmd
