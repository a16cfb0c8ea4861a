#pragma once

// A designer made for the tests of the frame and the openers: a name edit in its
// input panel, a save of steps the test chooses, a definition read the test can make
// fail, and a record of what it saw at its creation and which steps the frame
// reported done.

#include "objcmd/Designer.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "worksheet/SQLChild.h"

#include <QLineEdit>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace designertest {

struct Seen
{
    int mode = -1;
    QString schema;
    QString object;
    QString user;
    QString role;
    QString profile;
    QString caption;
    int created = 0;
};

class TestDesigner : public TfmDesigner
{
public:
    // The steps the save would send with nothing run yet, and what the frame reported
    // done, in order.
    DesignerSteps steps;
    QList<DesignerStep> done;
    // The definition read of modes 1 to 3; empty: none.
    dict::DictStatement definitionRead;
    // The existence check of the save: refused as existing unless the frame says this
    // designer created the object itself.
    QString existsSql;
    QLineEdit *edtName = nullptr;
    // The size key chosen while loading (empty: the frame's), with its default size.
    QString loadedSizeKey;
    QSize loadedDefaultSize;
    // Runs when a statement of a save fails, before the frame's upkeep.
    std::function<void(TestDesigner *, const DesignerStep &, int)> onStepFailed;

    TestDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner, Seen *seen)
        : TfmDesigner(worksheet, frame, owner)
    {
        auto *layout = new QVBoxLayout(pnlInput);
        edtName = new QLineEdit(pnlInput);
        edtName->setObjectName(QStringLiteral("edtName"));
        layout->addWidget(edtName);
        setNameEdit(edtName);
        connect(edtName, &QLineEdit::textChanged, this, [this] { inputChanged(edtName); });
        if (seen && worksheet) {
            seen->mode = worksheet->EditorMode;
            seen->schema = worksheet->SelectedSchema;
            seen->object = worksheet->SelectedObject;
            seen->user = worksheet->SelectedUser;
            seen->role = worksheet->SelectedRole;
            seen->profile = worksheet->SelectedProfile;
            ++seen->created;
        }
    }

    void MakeSQL() override { setPreview(previewOfSteps(saveSteps())); }

    DesignerSteps saveSteps() override
    {
        DesignerSteps left;
        for (const DesignerStep &step : std::as_const(steps))
            if (!done.contains(step))
                left << step;
        return left;
    }

protected:
    void loadDefinition(int mode) override
    {
        if (mode != 0 && !definitionRead.dba.isEmpty())
            readDefinitionRows(definitionRead);
        if (!loadedSizeKey.isEmpty())
            setSizeKey(loadedSizeKey, loadedDefaultSize.height(), loadedDefaultSize.width());
    }
    void saveStepFailed(const DesignerStep &failed, int ran) override
    {
        if (onStepFailed)
            onStepFailed(this, failed, ran);
    }

public:
    // The created object is gone again (what a designer's saveStepFailed tells the frame).
    void forgetCreated() { forgetCreatedObject(); }

protected:
    bool checkSave(const QString &name) override
    {
        if (name.isEmpty())
            return refuse(objmsg::kNameEmpty, edtName);
        if (!checkBytes(edtName, objcmd::kNameBytes, objmsg::kNameTooLong))
            return false;
        if (!existsSql.isEmpty() && !objectCreated() &&
            !objcmd::readDictionary(worksheet()->DictQuery, existsSql).isEmpty())
            return refuse(objmsg::nameExists(kindWord(), name), edtName);
        return true;
    }
    void stepDone(const DesignerStep &step) override { done << step; }
};

// Registers a test designer for the kind; each creation records into seen and hands
// the designer to configure before its FormCreate.
inline void registerTestDesigner(objcmd::DesignerKind kind, Seen *seen, const DesignerFrame &frame,
                                 std::function<void(TestDesigner *)> configure = {})
{
    DesignerFrame f = frame;
    f.kind = kind;
    objcmd::registerDesigner(kind, [seen, f, configure](TfmSQLChild *worksheet, QWidget *owner) {
        auto *d = new TestDesigner(worksheet, f, owner, seen);
        if (configure)
            configure(d);
        return d;
    });
}

// The watches of whenShown that have not fired yet.
inline QList<QPointer<QTimer>> &watches()
{
    static QList<QPointer<QTimer>> all;
    return all;
}

// Runs action on the kind's designer once the modal call shows it; the action
// must end by closing it (or leave that to the test's own later steps).
inline void whenShown(objcmd::DesignerKind kind, std::function<void(TestDesigner *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, kind, action] {
        TfmDesigner *d = designerGlobal(kind);
        if (!d || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(static_cast<TestDesigner *>(d));
    });
    watches() << timer;
    timer->start();
}

// Ends the watches that never saw their designer.
inline void stopWatching()
{
    for (const QPointer<QTimer> &timer : std::as_const(watches()))
        delete timer.data();
    watches().clear();
}

} // namespace designertest
