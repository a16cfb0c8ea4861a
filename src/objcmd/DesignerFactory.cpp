#include "objcmd/DesignerFactory.h"

#include "app/SQLMain.h"
#include "objcmd/Designer.h"
#include "worksheet/SQLChild.h"

#include <QPointer>

#include <array>

namespace objcmd {

namespace {

std::array<DesignerMaker, kDesignerKindCount> &makers()
{
    static std::array<DesignerMaker, kDesignerKindCount> all;
    return all;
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
