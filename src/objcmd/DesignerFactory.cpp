#include "objcmd/DesignerFactory.h"

#include "app/SQLMain.h"
#include "objcmd/Designer.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QPointer>

#include <array>
#include <exception>

namespace objcmd {

namespace {

std::array<DesignerMaker, kDesignerKindCount> &makers()
{
    static std::array<DesignerMaker, kDesignerKindCount> all;
    return all;
}

// The worksheet field a designer of the kind takes its object's name from.
QString &nameField(TfmSQLChild *worksheet, DesignerKind kind)
{
    switch (kind) {
    case DesignerKind::User:
        return worksheet->SelectedUser;
    case DesignerKind::Role:
        return worksheet->SelectedRole;
    case DesignerKind::Profile:
        return worksheet->SelectedProfile;
    default:
        return worksheet->SelectedObject;
    }
}

} // namespace

void registerDesigner(DesignerKind kind, DesignerMaker maker)
{
    makers()[static_cast<int>(kind)] = std::move(maker);
}

bool hasDesigner(DesignerKind kind)
{
    return static_cast<bool>(makers()[static_cast<int>(kind)]);
}

TfmDesigner *createDesigner(DesignerKind kind, TfmSQLChild *worksheet, QWidget *owner)
{
    const DesignerMaker &maker = makers()[static_cast<int>(kind)];
    if (!maker)
        return nullptr;
    TfmDesigner *designer = maker(worksheet, owner);
    if (!designer)
        return nullptr;
    designerGlobal(kind) = designer;
    try {
        designer->FormCreate();
    } catch (...) {
        // A failure outside the guarded reads leaves no half-made window behind.
        delete designer;
        throw;
    }
    return designer;
}

std::optional<HiddenSource> readHiddenDesigner(DesignerKind kind, TfmSQLChild *worksheet, QWidget *owner,
                                               const QString &name, const HiddenSource &request)
{
    if (!worksheet || !hasDesigner(kind))
        return std::nullopt;
    nameField(worksheet, kind) = name;
    worksheet->EditorMode = ReferenceMode;
    HiddenSource source = request;
    QPointer<TfmDesigner> designer;
    try {
        designer = createDesigner(kind, worksheet, owner);
        if (!designer)
            return std::nullopt;
        designer->hiddenSourceStep(source);
        source.text = designer->edtSQL->text();
        source.halfLoaded = designer->HalfLoaded;
    } catch (const std::exception &error) {
        // The designer is gone already (createDesigner) or closed below; its text is
        // not taken.
        source.text.clear();
        source.halfLoaded = true;
        worksheet->AppException(error);
    }
    if (designer) {
        designer->close();
        // Released now: a run over a folder would otherwise keep every designer until
        // the event loop it was started from takes over again.
        delete designer.data();
    }
    return source;
}

void registerDesignerCommands(const QString &word, DesignerOpener opener, bool withEdit)
{
    if (!fmSQLMain)
        return;
    const auto wire = [&](const QString &command, int mode) {
        fmSQLMain->setCommandHandler(command, [opener, mode] {
            if (TfmSQLChild *child = activeSQLChild())
                (child->*opener)(mode);
        });
    };
    wire(QStringLiteral("dxNew") + word, CreateMode);
    wire(QStringLiteral("dxCreate") + word, CreateMode);
    wire(QStringLiteral("dxLike") + word, CreateLikeMode);
    if (withEdit)
        wire(QStringLiteral("dxEdit") + word, EditMode);
    wire(QStringLiteral("dxRef") + word, ReferenceMode);
}

} // namespace objcmd
