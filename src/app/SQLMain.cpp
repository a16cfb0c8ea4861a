/*
 * Runs the main window: an MDI frame whose menus, toolbars and popups are filled from the tables
 * in MainCommands. A command's name is the key to its action, its submenu and its handler, and a
 * command can be enabled only while a handler is registered under that name. The constructor makes
 * the actions first, then the menus and bars that hold them, then the handlers, and applies the
 * stored settings last. Edit and file commands work on the current worksheet, while font changes
 * go out as signals and into Settings. On closing, the worksheets are asked before transactions
 * are rolled back and sizes are saved.
 */
#include "app/SQLMain.h"

#include "app/CommandGlyphs.h"
#include "app/Connect.h"
#include "app/FileChooser.h"
#include "app/FontChooser.h"
#include "app/MainCommands.h"
#include "app/Option.h"
#include "app/RecentFiles.h"
#include "app/SqlTabFiles.h"
#include "app/UpdateCheck.h"
#include "app/Version.h"
#include "app/WorksheetWindow.h"
#include "core/Settings.h"
#include "editor/EditorCommands.h"
#include "editor/EditorHost.h"
#include "editor/SqlLexer.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "querybuilder/QueryBuilder.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"

#include <Qsci/qsciscintilla.h>

#include <QActionGroup>
#include <QApplication>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWidgetAction>
#include <functional>

// The destructor sets this back to null when it points to the window being destroyed, so other
// code must test it before use.
TfmSQLMain *fmSQLMain = nullptr;
bool EditorInsertMode = true;

namespace {

using MainCommands::Kind;

const QString kSqlFilter = QString::fromUtf16(u"SQL ファイル (*.sql)|*.sql|すべてのファイル (*.*)|*.*");

// Commands that UpdateSessionMenus leaves off: the worksheet enables them when
// they apply.
bool enabledByWorksheetOnly(const QString &name)
{
    // Built once, on the first call. setCommandHandler() asks this list too, so registering a
    // handler for dxCommit while a worksheet is open does not switch the command on by itself.
    static const QStringList names{QStringLiteral("dxCancel"), QStringLiteral("dxCommit"),
                                   QStringLiteral("dxRollback"), QStringLiteral("dxPrnSelRslt"),
                                   QStringLiteral("dxCopyRsltAll")};
    return names.contains(name);
}

// A box or label of a toolbar, made by the toolbar as its child when the command is added to it:
// one made beforehand and handed over is styled anew by the bar's sheet, and the font box lays out
// its list of every family once more.
class BarWidgetAction final : public QWidgetAction
{
public:
    // The factory is only stored here. It runs when the action is added to a toolbar, which is why
    // m_fontName, m_fontSize and the two status labels get their widgets in buildBars() and not in
    // buildCommands().
    BarWidgetAction(QObject *parent, std::function<QWidget *(QWidget *)> make)
        : QWidgetAction(parent), m_make(std::move(make))
    {
    }

protected:
    QWidget *createWidget(QWidget *parent) override
    {
        QWidget *widget = m_make(parent);
        // The action disables the widgets it has made when it is disabled, but not one made later.
        widget->setEnabled(isEnabled());
        return widget;
    }

private:
    std::function<QWidget *(QWidget *)> m_make;
};

// The two Caps Lock pictures: a lit and an unlit key, each drawn when first shown: drawing a letter
// (its font matched, shaped and rasterised) is work the first window need not wait for.
QIcon capsLockIcon(bool on)
{
    // The drawing function runs after this one has returned, so it holds its own copy of the flag
    // instead of a reference.
    return Desktop::deferredIcon(
        [on] {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setPen(Qt::darkGray);
            painter.setBrush(on ? QColor(0x3c, 0xb3, 0x71) : QColor(0xd8, 0xd8, 0xd8));
            // The outline runs through the centres of pixels 1 and 14 (1.5 + 13 = 14.5), which
            // leaves a margin of one pixel around the key in the 16-pixel picture.
            painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
            painter.setPen(on ? Qt::white : Qt::darkGray);
            painter.drawText(pixmap.rect(), Qt::AlignCenter, on ? QStringLiteral("A") : QStringLiteral("a"));
            return QIcon(pixmap);
        },
        true);
}

// Stores one number below the product's key. When the key cannot be opened the value is skipped
// without a message, so a pane size that cannot be stored does not hold up the closing of the
// program.
void writeIntegerValue(const QString &subKey, const QString &name, int value)
{
    Registry reg;
    if (!reg.openKey(Registry::ProductKey + u'\\' + subKey, true))
        return;
    reg.writeInteger(name, value);
    reg.closeKey();
}

WindowSize sizeOf(const QWidget *window)
{
    // The order is maximized, height, width. The height comes before the width here, as in the
    // default sizes given to readWindowSize() and writeWindowSize().
    return WindowSize{window->isMaximized(), window->height(), window->width()};
}

// Each widget parses its own style sheet, and the main window and the tool windows made at start
// hold some sixty menus that the user mostly never opens: a menu that has not been shown yet takes
// the look as it opens, before it measures its items.
void setMenuSheet(QMenu *menu, const QString &sheet)
{
    // Name of the dynamic property that keeps the sheet until the menu opens. Setting it to an
    // invalid QVariant removes it, so isValid() tells whether a sheet is waiting.
    static const char *const pending = "quarnelPendingSheet";
    // A menu that has been polished already takes the sheet at once. The waiting sheet is dropped
    // first, since the aboutToShow handler would otherwise put that older look back the next time
    // the menu opens.
    if (menu->testAttribute(Qt::WA_WState_Polished)) {
        menu->setProperty(pending, QVariant());
        menu->setStyleSheet(sheet);
        return;
    }
    // Only the first waiting sheet connects the handler. Three style changes before the menu is
    // first opened leave one connection and the third sheet, because the handler reads the
    // property when it runs and not when it is connected.
    const bool waiting = menu->property(pending).isValid();
    menu->setProperty(pending, sheet);
    if (waiting)
        return;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const QVariant value = menu->property(pending);
        if (!value.isValid())
            return;
        menu->setProperty(pending, QVariant());
        if (menu->styleSheet() != value.toString())
            menu->setStyleSheet(value.toString());
    });
}

} // namespace

TfmSQLMain::TfmSQLMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmSQLMain"));
    // Paired with unregisterWindow() in the destructor.
    ShellWindow::registerWindow(this);
    setWindowTitle(QStringLiteral("Quarnel"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdiArea);
    resize(732, 579);
    m_tabFiles = new SqlTabFiles(this);
    // The bars take the stored look as they are made, before their buttons and boxes: a sheet or a
    // font set on a filled bar restyles and measures every widget in it once more.
    Settings.loadAtMainWindowCreation();
    // applyBarLook() reads m_menuStyle while the bars are made, so it must be set before
    // buildMenus(). The matching menu item is checked only later, by setMenuStyle() in
    // FormCreate().
    m_menuStyle = MenuStyle::fromStored(Settings.MenuStyle);

    // This order is required. Menus and bars look up the actions by name, wireShellCommands()
    // connects the font boxes that exist only once the bars are filled, and FormCreate() shows or
    // hides finished bars and checks their items.
    buildCommands();
    buildMenus();
    buildBars();
    wireShellCommands();
    FormCreate();
}

TfmSQLMain::~TfmSQLMain()
{
    // The worksheets go first, while the window list and the session bar they
    // leave on their way out still exist.
    delete m_mdiArea;
    // activeWorksheet() and worksheets() test this pointer, so a call that comes after this point
    // finds no worksheet instead of reading freed memory.
    m_mdiArea = nullptr;
    if (fmSQLMain == this)
        fmSQLMain = nullptr;
    ShellWindow::unregisterWindow(this);
}

void TfmSQLMain::bringToFront()
{
    // raise() does not restore a minimized window. showNormal() is kept to that case because it
    // would also shrink a maximized window to its normal size.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- building ----

void TfmSQLMain::buildCommands()
{
    for (const MainCommands::Command &c : MainCommands::commands()) {
        QAction *action = nullptr;
        switch (c.kind) {
        case Kind::Submenu:
        case Kind::List: {
            // A submenu is represented by its own menuAction(), so its name stands in both m_menus
            // and m_actions. That lets setCommandEnabled() grey out a whole submenu such as
            // dxUseFile like a single command.
            auto *menu = new QMenu(c.caption, this);
            menu->setObjectName(c.name);
            m_menus.insert(c.name, menu);
            action = menu->menuAction();
            break;
        }
        case Kind::FontName:
            // The command is copied into the lambda because the box is made later, after this loop
            // has ended. The same holds for the size box and the labels below.
            action = new BarWidgetAction(this, [this, c](QWidget *bar) {
                m_fontName = new QFontComboBox(bar);
                m_fontName->setObjectName(c.name);
                m_fontName->setFixedWidth(140);
                m_fontName->setMaxVisibleItems(12);
                m_fontName->setToolTip(c.hint);
                return m_fontName;
            });
            break;
        case Kind::FontSize:
            action = new BarWidgetAction(this, [this, c](QWidget *bar) {
                m_fontSize = new QComboBox(bar);
                m_fontSize->setObjectName(c.name);
                m_fontSize->setEditable(true);
                m_fontSize->setInsertPolicy(QComboBox::NoInsert);
                m_fontSize->addItems(
                    {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                     QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                     QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                     QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
                // Adding entries to an empty combo box selects the first one, so the box would
                // start with 8. With -1 it stays blank until a size is set from code or by the
                // user.
                m_fontSize->setCurrentIndex(-1);
                m_fontSize->setMinimumContentsLength(2);
                m_fontSize->setToolTip(c.hint);
                return m_fontSize;
            });
            break;
        case Kind::Static:
            action = new BarWidgetAction(this, [this, c](QWidget *bar) {
                auto *label = new QLabel(c.caption, bar);
                label->setObjectName(c.name + QStringLiteral("Label"));
                label->setToolTip(c.hint);
                label->setContentsMargins(4, 0, 4, 0);
                // Only dxEditorMode is told apart by name; a Static command with another name
                // becomes the caret label. A third status field would need its own branch, or it
                // would take over the pointer that setCaretPosition() writes to.
                if (c.name == QLatin1String("dxEditorMode"))
                    m_editorModeLabel = label;
                else
                    m_caretLabel = label;
                return label;
            });
            break;
        case Kind::Check:
            action = new QAction(this);
            action->setCheckable(true);
            break;
        case Kind::Command:
            action = new QAction(this);
            break;
        }
        action->setObjectName(c.name);
        action->setText(c.caption);
        // Toolbar buttons without a picture show the caption without its access key.
        action->setIconText(MainCommands::plainCaption(c.caption));
        action->setToolTip(c.hint);
        action->setStatusTip(c.hint);
        // The tag carries the number behind the item: dxMenuStyle1Click() reads the menu style
        // from it and dxStandardBarClick() the number of the bar.
        action->setData(c.tag);
        if (!c.shortcut.isEmpty())
            action->setShortcut(QKeySequence(c.shortcut, QKeySequence::PortableText));
        action->setVisible(c.visible);
        action->setEnabled(false); // until the commands are wired
        m_actions.insert(c.name, action);
        // The handler is looked up at each trigger instead of being bound here, so
        // setCommandHandler() can add or replace one at any later time without a new connection. A
        // name whose handler is an empty function, as wireShellCommands() registers for check
        // items, does nothing here.
        if (c.kind == Kind::Command || c.kind == Kind::Check) {
            const QString name = c.name;
            connect(action, &QAction::triggered, this, [this, name] {
                const auto handler = m_handlers.constFind(name);
                if (handler != m_handlers.constEnd() && *handler)
                    (*handler)();
            });
        }
    }
    // These two actions serve as holders for the two pictures. updateCapsLockImage() copies the
    // icon of one of them onto the visible dxCapsLock button.
    command(QStringLiteral("dxCapsLock1"))->setIcon(capsLockIcon(true));
    command(QStringLiteral("dxCapsLock2"))->setIcon(capsLockIcon(false));
    // Toolbar buttons with a glyph show only the glyph and take the caption as hint;
    // the result tabs' tool buttons borrow the same glyphs.
    for (const CommandGlyphs::Entry &glyph : CommandGlyphs::table())
        if (QAction *action = command(glyph.command))
            action->setIcon(CommandGlyphs::icon(glyph.command));
}

void TfmSQLMain::fillMenu(QMenu *target, const QStringList &entries)
{
    // Menus are tried before actions because the name of a submenu is found in both maps. An entry
    // found in neither is passed over, so a wrong name in the tables shows up only as a missing
    // item.
    for (const QString &entry : entries) {
        if (entry == QLatin1String("|"))
            target->addSeparator();
        else if (QMenu *sub = m_menus.value(entry))
            target->addMenu(sub);
        else if (QAction *action = m_actions.value(entry))
            target->addAction(action);
    }
}

void TfmSQLMain::buildMenus()
{
    // The menus are filled first: a hidden menu measures nothing, so they need no font and are
    // made while the font configuration still loads.
    for (const MainCommands::Container &c : MainCommands::menus())
        fillMenu(m_menus.value(c.name), c.entries);
    for (const MainCommands::Container &c : MainCommands::popups()) {
        auto *popupMenu = new QMenu(this);
        popupMenu->setObjectName(c.name);
        fillMenu(popupMenu, c.entries);
        m_popups.insert(c.name, popupMenu);
    }

    // The menu bar is the first to take a font.
    InstalledFonts::awaitLoading();
    menuBar()->setObjectName(QStringLiteral("dxMainMenu"));
    applyBarLook(menuBar());
    static const QStringList barMenus{
        QStringLiteral("dxFile"),  QStringLiteral("dxEdit"),   QStringLiteral("dxView"),
        QStringLiteral("dxQuery"), QStringLiteral("dxObject"), QStringLiteral("dxSecurity"),
        QStringLiteral("dxTool"),  QStringLiteral("dxWindow"), QStringLiteral("dxHelp")};
    for (const QString &name : barMenus)
        menuBar()->addMenu(m_menus.value(name));

    // An action group is exclusive unless told otherwise, so checking one of the five styles
    // unchecks the one before.
    m_styleGroup = new QActionGroup(this);
    for (int i = 1; i <= 5; ++i)
        m_styleGroup->addAction(command(QStringLiteral("dxMenuStyle") + QString::number(i)));
    m_windowGroup = new QActionGroup(this);
    // Optional exclusion allows a state with no entry checked, which dxSelectWindowPopup() needs
    // when no child window is active. The session buttons keep the strict kind, on which
    // selectWindowListEntry() relies.
    m_windowGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_sessionGroup = new QActionGroup(this);
    // The check mark is worked out each time the list opens, so nothing has to keep it up to date
    // while the user changes windows.
    connect(menu(QStringLiteral("dxSelectWindow")), &QMenu::aboutToShow, this,
            &TfmSQLMain::dxSelectWindowPopup);
}

void TfmSQLMain::buildBars()
{
    // Seven places for six bars: index 0 stays null, so that the bar numbers 1 to 6 can be used as
    // indexes directly. The table's entry with number 0 gets no toolbar.
    m_bars.fill(nullptr, 7);
    for (const MainCommands::Bar &b : MainCommands::bars()) {
        if (b.number == 0)
            continue;
        auto *toolBar = new QToolBar(b.caption, this);
        toolBar->setObjectName(b.objectName);
        applyBarLook(toolBar);
        for (const QString &entry : b.entries) {
            if (entry == QLatin1String("|"))
                toolBar->addSeparator();
            else
                toolBar->addAction(command(entry));
        }
        toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        toolBar->setIconSize(QSize(16, 16));
        // Bar 5 starts a second row. arrangeBarRows() takes this break out again while bars 1 to 4
        // are all hidden.
        if (b.number == 5)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, toolBar);
        m_bars[b.number] = toolBar;
        connect(toolBar, &QToolBar::visibilityChanged, this,
                [this, toolBar] { dxMainMenuBarVisibleChange(toolBar); });
    }
}

void TfmSQLMain::wireShellCommands()
{
    // Wraps a member function without parameters as a handler. setCommandHandler() ignores a name
    // that is not in the command table, so a misspelt name here leaves its command disabled
    // without any message.
    auto on = [this](const char *name, void (TfmSQLMain::*handler)()) {
        setCommandHandler(QString::fromLatin1(name), [this, handler] { (this->*handler)(); });
    };
    on("dxConnect", &TfmSQLMain::dxConnectClick);
    on("dxDisConnect", &TfmSQLMain::dxDisConnectClick);
    on("dxOpen", &TfmSQLMain::dxOpenClick);
    on("dxSave", &TfmSQLMain::dxSaveClick);
    on("dxSaveAs", &TfmSQLMain::dxSaveAsClick);
    on("dxPreview", &TfmSQLMain::dxPreviewClick);
    on("dxPrint", &TfmSQLMain::dxPrintClick);
    on("dxEnd", &TfmSQLMain::dxEndClick);
    on("dxBold", &TfmSQLMain::dxBoldClick);
    on("dxItalic", &TfmSQLMain::dxItalicClick);
    on("dxCapsLock", &TfmSQLMain::dxCapsLockClick);
    on("dxHelpFile", &TfmSQLMain::dxHelpFileClick);
    on("dxArrangeH", &TfmSQLMain::dxArrangeHClick);
    on("dxArrangeV", &TfmSQLMain::dxArrangeVClick);
    on("dxCascade", &TfmSQLMain::dxCascadeClick);
    on("dxExecHistory", &TfmSQLMain::dxExecHistoryClick);
    on("dxQueryBuilder", &TfmSQLMain::dxQueryBuilderClick);
    on("dxMyFavorite", &TfmSQLMain::dxMyFavoriteClick);
    on("dxOption", &TfmSQLMain::dxOptionClick);
    on("dxVersion", &TfmSQLMain::dxVersionClick);
    on("dxUndo", &TfmSQLMain::dxUndoClick);
    on("dxRedo", &TfmSQLMain::dxRedoClick);
    on("dxCut", &TfmSQLMain::dxCutClick);
    on("dxCopy", &TfmSQLMain::dxCopyClick);
    on("dxPaste", &TfmSQLMain::dxPasteClick);
    on("dxDelete", &TfmSQLMain::dxDeleteClick);
    on("dxSelectAll", &TfmSQLMain::dxSelectAllClick);
    on("dxToUpper", &TfmSQLMain::dxToUpperClick);
    on("dxToLower", &TfmSQLMain::dxToLowerClick);
    on("dxToFullWidth", &TfmSQLMain::dxToFullWidthClick);
    on("dxToHalfWidth", &TfmSQLMain::dxToHalfWidthClick);
    on("dxAddIndent", &TfmSQLMain::dxAddIndentClick);
    on("dxDelIndent", &TfmSQLMain::dxDelIndentClick);
    on("dxNewVersion", &TfmSQLMain::dxNewVersionClick);
    // The three font items share one function, which tells them apart by object name.
    for (const char *name : {"dxFont", "dxResultFont", "dxObjFont"}) {
        QAction *item = command(QString::fromLatin1(name));
        setCommandHandler(item->objectName(), [this, item] { dxFontClick(item); });
    }

    // Check buttons, lists, the format boxes and the status fields are the main
    // window's own: they work from the start.
    for (const MainCommands::Command &c : MainCommands::commands()) {
        // An empty function counts as a registered handler, and that is all setCommandEnabled()
        // asks for. Items of Kind::Command are left out on purpose: one without a handler stays
        // grey until some other part of the program registers it.
        if (c.kind != Kind::Command && !m_handlers.contains(c.name))
            m_handlers.insert(c.name, {});
    }
    for (const char *name :
         {"dxStandardBar", "dxObjectBar", "dxQueryBar", "dxSQLToolBar", "dxFormatBar", "dxSessionBar"}) {
        // Qt flips a checkable action before it emits triggered, so dxStandardBarClick() finds the
        // new state in isChecked().
        QAction *item = command(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, [this, item] { dxStandardBarClick(item); });
    }
    for (QAction *item : m_styleGroup->actions())
        connect(item, &QAction::triggered, this, [this, item] { dxMenuStyle1Click(item); });
    // Setting a box's text from code runs its change handler, as the user's change does.
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this] { dxFontNameChange(); });
    connect(m_fontSize, &QComboBox::currentTextChanged, this, [this] {
        // While the user types, the size applies when the typing ends.
        if (!m_fontSize->lineEdit() || !m_fontSize->lineEdit()->hasFocus())
            dxFontSizeChange();
    });
    connect(m_fontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { dxFontSizeChange(); });
    // A size picked from the list while the box has the focus is passed over by the connection to
    // currentTextChanged, so it is taken here. If more than one of the three signals reports the
    // same text, dxFontSizeChange() acts on the first and ignores the rest.
    connect(m_fontSize, &QComboBox::textActivated, this, [this] { dxFontSizeChange(); });

    // This comes last because setCommandEnabled() refuses any command that has no handler yet,
    // whatever createdEnabled says.
    for (const MainCommands::Command &c : MainCommands::commands())
        setCommandEnabled(c.name, c.createdEnabled);
}

void TfmSQLMain::FormCreate()
{
    // Both highlighting definitions take the stored colours, now and whenever the
    // options change them; the editor font's style goes to the worksheets' one.
    optionTargets().applyEditorColors = [] {
        // The hook captures nothing of this window, so the options hold no pointer to it that
        // could outlive it.
        SQLParser()->applyColorsFromSettings();
        SQLParserDef()->applyColorsFromSettings();
    };
    optionTargets().applyEditorColors();
    connect(this, &TfmSQLMain::editorFontStyleChanged, SQLParser(), &SqlLexer::applyFontStyle);

    // The bars have this look already and are skipped by the comparison in applyMenuLookTo(). The
    // call is still needed to check the item of the stored style and to give the menus their
    // sheet.
    setMenuStyle(MenuStyle::fromStored(Settings.MenuStyle));
    // The first value is only a filler, so that the index equals the bar number. SessionBar is
    // kept as text, and any text other than "False" counts as shown.
    const bool shown[7] = {true,
                           Settings.StandardBar,
                           Settings.ObjectBar,
                           Settings.QueryBar,
                           Settings.SQLToolBar,
                           Settings.FormatBar,
                           Settings.SessionBar != QLatin1String("False")};
    for (int n = 1; n <= 6; ++n) {
        m_bars[n]->setVisible(shown[n]);
        command(MainCommands::bars().at(n).checkItem)->setChecked(shown[n]);
    }
    // Has to follow the loop, because it decides about the second row from which bars are hidden.
    arrangeBarRows();

    rebuildRecentFileList();

    const WindowSize size = readWindowSize(QStringLiteral("SQLMain"), QStringLiteral("fmSQLMain"), 579, 732);
    if (size.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // A size saved on a larger screen opens within this one, as the designers do: the
        // status bar and the bottom of the worksheets would otherwise lie off the screen.
        QSize restored(size.width, size.height);
        // boundedTo() takes the smaller value of each dimension separately: a stored 1600 by 900
        // on a free area of 1280 by 1000 opens as 1280 by 900.
        if (const QScreen *display = screen())
            restored = restored.boundedTo(display->availableGeometry().size());
        resize(restored);
    }

    Paths::makeFolder(Paths::dataFolder() + QStringLiteral("/Connection"));

    if (CodePage::isNotJapaneseCodePage()) {
        // The bars received this font from applyBarLook() as they were made. The menus were filled
        // before the fonts had loaded, so they take theirs here.
        const QFont font = barFont();
        for (QMenu *m : std::as_const(m_menus))
            m->setFont(font);
        for (QMenu *m : std::as_const(m_popups))
            m->setFont(font);
    }

    updateCapsLockImage();
    setInsertMode(true);
    // A value other than 0 means that no worksheet can take commands, so the worksheet commands
    // start disabled, even those that wireShellCommands() has just enabled.
    UpdateSessionMenus(1);
}

// ---- commands ----

QAction *TfmSQLMain::command(const QString &name) const
{
    // An unknown name gives null. Many callers use the result without a test, so the names they
    // pass must exist in MainCommands.
    return m_actions.value(name);
}

QMenu *TfmSQLMain::menu(const QString &name) const
{
    return m_menus.value(name);
}

QMenu *TfmSQLMain::popup(const QString &name) const
{
    return m_popups.value(name);
}

QToolBar *TfmSQLMain::bar(int number) const
{
    return number >= 1 && number <= 6 ? m_bars.at(number) : nullptr;
}

void TfmSQLMain::setCommandHandler(const QString &name, std::function<void()> handler)
{
    // Registers or replaces a handler and then works out the enabled state afresh, as the command
    // could not be enabled before it had one. A worksheet command follows the current session
    // state, any other its createdEnabled flag. A name outside the table is dropped.
    const MainCommands::Command *c = MainCommands::find(name);
    if (!c)
        return;
    m_handlers.insert(name, std::move(handler));
    if (c->needsWorksheet)
        setCommandEnabled(name, m_sessionEnabled && !enabledByWorksheetOnly(name));
    else
        setCommandEnabled(name, c->createdEnabled);
}

bool TfmSQLMain::hasCommandHandler(const QString &name) const
{
    return m_handlers.contains(name);
}

void TfmSQLMain::setCommandEnabled(const QString &name, bool enabled)
{
    // Enabling is a request: without a registered handler the action stays disabled. Disabling
    // always takes effect.
    if (QAction *action = command(name))
        action->setEnabled(enabled && hasCommandHandler(name));
}

void TfmSQLMain::UpdateSessionMenus(int Disable)
{
    // The parameter asks for disabling, so 0 switches the worksheet commands on and any other
    // value switches them off.
    m_sessionEnabled = Disable == 0;
    for (const QString &name : MainCommands::worksheetCommandNames()) {
        // Even with a worksheet, two kinds stay off: commands such as dxCommit, which wait for the
        // worksheet's own call, and dxUseFile while the recent-file list has no entry.
        bool enabled = m_sessionEnabled;
        if (enabled && enabledByWorksheetOnly(name))
            enabled = false;
        else if (enabled && name == QLatin1String("dxUseFile"))
            enabled = m_recentFilesListed;
        setCommandEnabled(name, enabled);
    }
    // The builder outlives the worksheets: its hand-over commands follow them.
    if (fmQueryBuilder)
        fmQueryBuilder->UpdateWorksheetCommands();
}

// ---- worksheets ----

WorksheetWindow *TfmSQLMain::activeWorksheet() const
{
    // The child that was active last also while a tool window of the program (the
    // query builder, the history) is the active window, which leaves the MDI area
    // without an active child.
    QMdiSubWindow *sub = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    // The cast gives null when the child's content is something other than a worksheet, so callers
    // get one answer for both no child and a foreign child.
    return sub ? dynamic_cast<WorksheetWindow *>(sub->widget()) : nullptr;
}

QWidget *TfmSQLMain::activeWorksheetWidget() const
{
    // Casts across from the worksheet interface to the widget that implements it. A null pointer
    // passes through as null.
    return dynamic_cast<QWidget *>(activeWorksheet());
}

QList<WorksheetWindow *> TfmSQLMain::worksheets() const
{
    QList<WorksheetWindow *> list;
    if (!m_mdiArea)
        return list;
    // Creation order does not change when the user switches windows, unlike the stacking order, so
    // callers see the worksheets in a steady sequence.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *worksheet = dynamic_cast<WorksheetWindow *>(sub->widget()))
            list << worksheet;
    }
    return list;
}

void TfmSQLMain::addWorksheetEntry(QMdiSubWindow *window, const QString &caption)
{
    // The frame's own keys of a child window (Ctrl+W closes it on this desktop) would
    // make the program's commands on the same keys ambiguous, and then neither runs.
    if (QMenu *system = window->systemMenu()) {
        for (QAction *item : system->actions()) {
            // Only the keys that the program's own commands use are taken from the system menu's
            // items. The other keys of the frame keep working.
            QList<QKeySequence> keys = item->shortcuts();
            for (const QAction *own : std::as_const(m_actions)) {
                if (!own->shortcut().isEmpty())
                    keys.removeAll(own->shortcut());
            }
            item->setShortcuts(keys);
        }
    }
    // Turns null by itself when the window is destroyed, so the session button below cannot
    // activate a window that is gone.
    QPointer<QMdiSubWindow> target(window);
    // An action created with a group as its parent joins that group by itself. Each window gets
    // one action here and one for the session bar, added in the same call, so both have the same
    // position in their lists. selectWindowListEntry() depends on this.
    auto *entry = new QAction(caption, m_windowGroup);
    entry->setCheckable(true);
    entry->setData(QVariant::fromValue<QObject *>(window));
    menu(QStringLiteral("dxSelectWindow"))->addAction(entry);
    connect(entry, &QAction::triggered, this, [this, entry] {
        // The position is looked up when the entry is clicked, since it shifts as windows close:
        // with three windows open, closing the first moves the third from index 2 to index 1.
        selectWindowListEntry(int(menu(QStringLiteral("dxSelectWindow"))->actions().indexOf(entry)));
    });

    auto *button = new QAction(caption, m_sessionGroup);
    button->setCheckable(true);
    button->setData(QVariant::fromValue<QObject *>(window));
    m_bars[6]->addAction(button);
    connect(button, &QAction::triggered, this, [this, target] {
        if (target)
            m_mdiArea->setActiveSubWindow(target);
    });
    // When destroyed() arrives, the window is already down to its QObject part and can no longer
    // be asked for its title, so the caption is kept in the lambda.
    connect(window, &QObject::destroyed, this, [this, caption] { removeWorksheetEntry(caption); });
}

void TfmSQLMain::removeWorksheetEntry(const QString &caption)
{
    for (QActionGroup *group : {m_windowGroup, m_sessionGroup}) {
        // actions() returns a copy of the list, so entries can be deleted during the loop.
        // Deleting an action also takes it out of the menu or toolbar that shows it.
        for (QAction *action : group->actions()) {
            // The caption is the only key, so each worksheet's caption must be unique and must
            // stay as it was given to addWorksheetEntry().
            if (action->text() == caption) {
                group->removeAction(action);
                delete action;
            }
        }
    }
}

QStringList TfmSQLMain::windowListCaptions() const
{
    QStringList captions;
    for (QAction *action : menu(QStringLiteral("dxSelectWindow"))->actions())
        captions << action->text();
    return captions;
}

void TfmSQLMain::dxSelectWindowPopup()
{
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    // With no active child every comparison fails and all entries end up unchecked.
    for (QAction *entry : m_windowGroup->actions())
        entry->setChecked(active && entry->data().value<QObject *>() == active);
}

void TfmSQLMain::selectWindowListEntry(int index)
{
    const QList<QAction *> entries = menu(QStringLiteral("dxSelectWindow"))->actions();
    if (index < 0 || index >= entries.size())
        return;
    // The stored QObject pointer is cast back to the child window, which is shown first because a
    // hidden child could not be activated.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(entries[index]->data().value<QObject *>()))
        sub->show();
    const QList<QAction *> buttons = m_sessionGroup->actions();
    if (index < buttons.size()) {
        // Triggering a checked action of an exclusive group leaves it checked, so trigger() only
        // runs the activation connected in addWorksheetEntry(). Without this line the trigger
        // itself would flip the button.
        buttons[index]->setChecked(true);
        buttons[index]->trigger();
        buttons[index]->setChecked(true);
    }
}

// ---- status items ----

void TfmSQLMain::setCaretPosition(int line, int column)
{
    // Line and column arrive counted from zero and are shown counted from one: 0 and 4 become "1
    // 行, 5 列".
    const QString text = QString::number(line + 1) + QStringLiteral(" 行, ") + QString::number(column + 1) +
                         QStringLiteral(" 列");
    command(QStringLiteral("dxStatic"))->setText(text);
    // The label is a separate widget made for the toolbar and does not follow the text of its
    // action, so both are set.
    m_caretLabel->setText(text);
}

void TfmSQLMain::setInsertMode(bool insert)
{
    // Records and shows the mode only; no editor is switched here.
    EditorInsertMode = insert;
    const QString caption = insert ? QStringLiteral("挿入") : QStringLiteral("上書き");
    const QString hint = QStringLiteral("クエリーエディタ入力：") + caption;
    QAction *item = command(QStringLiteral("dxEditorMode"));
    item->setText(caption);
    item->setToolTip(hint);
    m_editorModeLabel->setText(caption);
    m_editorModeLabel->setToolTip(hint);
}

void TfmSQLMain::updateCapsLockImage()
{
    // Keeps the state that was read, so capsLockImageShowsOn() reports what the button shows, even
    // if the key has been pressed since.
    m_capsLockShownOn = Desktop::capsLockOn();
    command(QStringLiteral("dxCapsLock"))
        ->setIcon(command(m_capsLockShownOn ? QStringLiteral("dxCapsLock1") : QStringLiteral("dxCapsLock2"))
                      ->icon());
}

bool TfmSQLMain::capsLockImageShowsOn() const
{
    return m_capsLockShownOn;
}

void TfmSQLMain::dxCapsLockClick()
{
    // No desktop this program runs on lets a program press Caps Lock for the
    // user, so the button shows the key's real state instead of toggling it.
    QCoreApplication::processEvents();
    updateCapsLockImage();
}

// ---- view menu ----

void TfmSQLMain::setMenuStyle(MenuStyle::Style style)
{
    m_menuStyle = style;
    // The item's name is built from the number of the style, so the Style values must match
    // dxMenuStyle1 to dxMenuStyle5. For another number command() would return null.
    command(QStringLiteral("dxMenuStyle") + QString::number(int(style)))->setChecked(true);
    applyMenuLookTo(this);
}

QFont TfmSQLMain::menuFont() const
{
    return menuBar()->font();
}

QFont TfmSQLMain::barFont()
{
    return InstalledFonts::font(QStringLiteral("MS UI Gothic"), 9);
}

void TfmSQLMain::applyBarLook(QWidget *bar) const
{
    bar->setStyleSheet(MenuStyle::styleSheet(m_menuStyle));
    if (CodePage::isNotJapaneseCodePage())
        bar->setFont(barFont());
}

void TfmSQLMain::applyMenuLookTo(QWidget *window) const
{
    // dxMenuStyle1Click() passes the tool windows without testing them, and one that does not
    // exist arrives here as null.
    if (!window)
        return;
    const QString sheet = MenuStyle::styleSheet(m_menuStyle);
    const bool ownFont = CodePage::isNotJapaneseCodePage();
    // Only other windows get their font here. The main window's bars and menus took theirs in
    // applyBarLook() and FormCreate(), and menuFont() reads it from the main menu bar, so this
    // window is the source.
    auto ownFontTo = [&](QWidget *w) {
        if (ownFont && window != this)
            w->setFont(menuFont());
    };
    // Setting a sheet again restyles the whole bar although nothing changes.
    auto sheetTo = [&](QWidget *w) {
        if (w->styleSheet() != sheet)
            w->setStyleSheet(sheet);
    };
    for (QMenuBar *m : window->findChildren<QMenuBar *>()) {
        sheetTo(m);
        ownFontTo(m);
    }
    for (QToolBar *t : window->findChildren<QToolBar *>()) {
        sheetTo(t);
        ownFontTo(t);
    }
    for (QMenu *m : window->findChildren<QMenu *>()) {
        // Menus go through setMenuSheet() instead of sheetTo(), so one that has never been opened
        // only remembers the sheet.
        setMenuSheet(m, sheet);
        ownFontTo(m);
    }
}

void TfmSQLMain::dxMenuStyle1Click(QAction *item)
{
    const auto style = MenuStyle::Style(item->data().toInt());
    Settings.MenuStyle = MenuStyle::storedValue(style);
    Settings.saveMenuStyle();
    // Must come before the three calls below, because applyMenuLookTo() takes the style from
    // m_menuStyle, which is set in here.
    setMenuStyle(style);
    applyMenuLookTo(fmSQLHistory);
    applyMenuLookTo(fmMyFavorite);
    applyMenuLookTo(fmQueryBuilder);
}

void TfmSQLMain::dxStandardBarClick(QAction *item)
{
    const int number = item->data().toInt();
    const bool pressed = item->isChecked();
    // Making bars 1 to 5 visible or hidden also saves them: the visibility signal reaches
    // dxMainMenuBarVisibleChange(), which writes their flags. Bar 6 is not among those flags, so
    // its setting is written at the end of this function. It shows the open worksheets and
    // therefore stays hidden while there are none, even with its item checked.
    if (number >= 1 && number <= 5)
        m_bars[number]->setVisible(pressed);
    else if (number == 6)
        m_bars[6]->setVisible(pressed && !m_mdiArea->subWindowList().isEmpty());
    arrangeBarRows();
    if (number == 6)
        Settings.saveSessionBar(command(QStringLiteral("dxSessionBar"))->isChecked());
}

void TfmSQLMain::dxMainMenuBarVisibleChange(QToolBar *toolBar)
{
    // The loading at creation and the window's own showing and hiding change no
    // setting: only a bar whose own visibility changed while the window is shown.
    if (!isVisible() || m_closing)
        return;
    // A toolbar that is not in the list gives -1 and is ignored, as is index 0, which belongs to
    // no bar.
    const int number = int(m_bars.indexOf(toolBar));
    if (number < 1)
        return;
    QAction *item = command(MainCommands::bars().at(number).checkItem);
    const bool shown = !toolBar->isHidden();
    // Two records of the old state are compared. After a click in the View menu the item is
    // already flipped, and only quarnelShown still holds the old value. After a bar is hidden
    // through the toolbars' own context menu, both differ. If neither differs, the signal brings
    // nothing new, and nothing is written.
    const bool changed = item->isChecked() != shown || toolBar->property("quarnelShown").toBool() != shown;
    toolBar->setProperty("quarnelShown", shown);
    if (!changed)
        return;
    item->setChecked(shown);
    arrangeBarRows();
    writeToolbarFlags();
}

void TfmSQLMain::arrangeBarRows()
{
    bool anyUpper = false;
    // isHidden() tells a bar's own state even before the main window is shown; isVisible() would
    // be false for each bar at that time.
    for (int n = 1; n <= 4; ++n)
        anyUpper = anyUpper || !m_bars[n]->isHidden();
    // The break in front of bar 5 is wanted only while a bar from 1 to 4 fills the row above it.
    // Comparing with the present state avoids inserting a second break or removing one that is not
    // there.
    const bool hasBreak = toolBarBreak(m_bars[5]);
    if (anyUpper && !hasBreak)
        insertToolBarBreak(m_bars[5]);
    else if (!anyUpper && hasBreak)
        removeToolBarBreak(m_bars[5]);
    // Notes the present state of each bar, so that a later visibility signal reporting the same
    // state counts as no change.
    for (int n = 1; n <= 6; ++n)
        m_bars[n]->setProperty("quarnelShown", !m_bars[n]->isHidden());
}

void TfmSQLMain::writeToolbarFlags()
{
    Settings.StandardBar = command(QStringLiteral("dxStandardBar"))->isChecked();
    Settings.ObjectBar = command(QStringLiteral("dxObjectBar"))->isChecked();
    Settings.QueryBar = command(QStringLiteral("dxQueryBar"))->isChecked();
    Settings.SQLToolBar = command(QStringLiteral("dxSQLToolBar"))->isChecked();
    Settings.FormatBar = command(QStringLiteral("dxFormatBar"))->isChecked();
    Settings.saveToolbarFlags();
}

void TfmSQLMain::dxFontClick(QAction *item)
{
    QFont initial;
    const QString name = item->objectName();
    if (name == QLatin1String("dxFont")) {
        // The editor font starts from what the toolbar boxes show, while its bold and italic come
        // from Settings, as does everything for the other two fonts.
        initial = QFont(m_fontName->currentFont().family());
        // toInt() gives 0 for a blank box or for text that is not a number, and setPointSize()
        // needs a size above zero, so 1 is the lowest value passed.
        initial.setPointSize(qMax(1, m_fontSize->currentText().toInt()));
        initial.setBold(FontStyleText::isBold(Settings.FontStyle));
        initial.setItalic(FontStyleText::isItalic(Settings.FontStyle));
    } else if (name == QLatin1String("dxResultFont")) {
        initial = QFont(InstalledFonts::family(Settings.ResultFontName));
        initial.setPointSize(qMax(1, Settings.ResultFontSize));
        initial.setBold(FontStyleText::isBold(Settings.ResultFontStyle));
        initial.setItalic(FontStyleText::isItalic(Settings.ResultFontStyle));
    } else {
        initial = QFont(InstalledFonts::family(Settings.ObjFontName));
        // This size is stored as text, like the editor's, whereas the result font's size is a
        // number.
        initial.setPointSize(qMax(1, Settings.ObjFontSize.toInt()));
        initial.setBold(FontStyleText::isBold(Settings.ObjFontStyle));
        initial.setItalic(FontStyleText::isItalic(Settings.ObjFontStyle));
    }
    bool ok = false;
    const QFont chosen = FontChooser::choose(this, initial, &ok);
    if (!ok)
        return;
    if (name == QLatin1String("dxFont"))
        applyChosenEditorFont(chosen);
    else if (name == QLatin1String("dxResultFont"))
        applyChosenResultFont(chosen);
    else
        applyChosenObjectFont(chosen);
}

void TfmSQLMain::applyChosenEditorFont(const QFont &font)
{
    // Changing the boxes runs their change handlers, which tell the worksheets and the saved-SQL
    // editors about family and size. The style has no box, so its signal is sent below.
    m_fontName->setCurrentFont(QFont(font.family()));
    m_fontSize->setCurrentText(QString::number(font.pointSize()));
    Settings.FontStyle =
        FontStyleText::fromChoice(font.bold(), font.italic(), font.underline(), font.strikeOut());
    emit editorFontStyleChanged(Settings.FontStyle);
    // Fonts here carry no character set: the stored one stays.
    Settings.FontName = font.family();
    // Written directly as well, because a box that already shows the chosen value emits no change
    // and its handler does not run.
    Settings.FontSize = QString::number(font.pointSize());
    Settings.saveEditorFont();
}

void TfmSQLMain::applyChosenResultFont(const QFont &font)
{
    Settings.ResultFontName = font.family();
    Settings.ResultFontSize = font.pointSize();
    Settings.ResultFontStyle =
        FontStyleText::fromChoice(font.bold(), font.italic(), font.underline(), font.strikeOut());
    // Settings are complete and saved before the signal goes out, so a receiver that reads them
    // finds the new font.
    Settings.saveResultFont();
    emit resultFontChanged(font);
}

void TfmSQLMain::applyChosenObjectFont(const QFont &font)
{
    Settings.ObjFontName = font.family();
    Settings.ObjFontSize = QString::number(font.pointSize());
    Settings.ObjFontStyle =
        FontStyleText::fromChoice(font.bold(), font.italic(), font.underline(), font.strikeOut());
    Settings.saveObjFont();
    emit objectListFontChanged(font);
}

// The favourites and history editors follow the format toolbar's font like the worksheets.
static void changeSavedEditorFonts(const std::function<void(QFont &)> &change)
{
    // The editor is found by its object name, edtSQL, in both windows; a missing window or editor
    // is passed over. The caller's function changes a copy of the present font, so setting the
    // family keeps the size and the other way round.
    for (QWidget *window : {static_cast<QWidget *>(fmSQLHistory), static_cast<QWidget *>(fmMyFavorite)}) {
        if (!window)
            continue;
        if (auto *editor = window->findChild<QsciScintilla *>(QStringLiteral("edtSQL"))) {
            QFont font = editor->font();
            change(font);
            editor->setFont(font);
        }
    }
}

void TfmSQLMain::dxFontNameChange()
{
    const QString name = m_fontName->currentFont().family();
    emit editorFontNameChanged(name);
    changeSavedEditorFonts([&name](QFont &font) { font.setFamily(name); });
    Settings.FontName = name;
    Settings.saveFontName();
}

void TfmSQLMain::dxFontSizeChange()
{
    const QString text = m_fontSize->currentText();
    // Picking 12 from the list can be reported by more than one signal. The text applied last is
    // remembered on the box, so the second report ends here and neither emits nor saves again.
    if (text == m_fontSize->property("quarnelApplied").toString())
        return;
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // Text that is not a positive whole number is reported and left in the box. Settings and
    // quarnelApplied keep the last good size, so going back to that size afterwards needs no new
    // saving.
    if (!ok || size <= 0) {
        MessageBoxes::error(this,
                            QStringLiteral("'") + text + QStringLiteral("' は有効な整数値ではありません。"));
        return;
    }
    m_fontSize->setProperty("quarnelApplied", text);
    emit editorFontSizeChanged(size);
    changeSavedEditorFonts([size](QFont &font) { font.setPointSize(size); });
    Settings.FontSize = text;
    Settings.saveFontSize();
}

void TfmSQLMain::dxBoldClick()
{
    Settings.FontStyle = FontStyleText::toggledBold(Settings.FontStyle);
    // The worksheets' lexer receives this through the connection made in FormCreate(). The toggle
    // starts from the stored style and not from an editor, so there is one state for all
    // worksheets.
    emit editorFontStyleChanged(Settings.FontStyle);
    Settings.saveFontStyle();
}

void TfmSQLMain::dxItalicClick()
{
    Settings.FontStyle = FontStyleText::toggledItalic(Settings.FontStyle);
    emit editorFontStyleChanged(Settings.FontStyle);
    Settings.saveFontStyle();
}

// ---- edit menu ----

// The Edit menu and the worksheet's popup run the shared editor commands on the
// active worksheet, so that they behave as every other editor window's popup and
// keys do, guards included.
EditorHost *TfmSQLMain::activeEditorHost() const
{
    WorksheetWindow *worksheet = activeWorksheet();
    // Null without a worksheet. Except for dxCopyClick(), the handlers below pass the result on
    // untested, so the functions in EditorCommands have to accept null.
    return worksheet ? worksheet->editorHost() : nullptr;
}

void TfmSQLMain::dxUndoClick()
{
    EditorCommands::undo(activeEditorHost());
}

void TfmSQLMain::dxRedoClick()
{
    EditorCommands::redo(activeEditorHost());
}

void TfmSQLMain::dxCutClick()
{
    EditorCommands::cut(activeEditorHost());
}

void TfmSQLMain::dxCopyClick()
{
    EditorHost *host = activeEditorHost();
    // Copy is also the result grid's key; it copies from the editor only when the
    // editor has the focus.
    if (!host || !host->mainEditor() || !host->mainEditor()->hasFocus())
        return;
    Desktop::WaitCursor wait;
    EditorCommands::copy(host);
}

void TfmSQLMain::dxPasteClick()
{
    Desktop::WaitCursor wait;
    EditorCommands::paste(activeEditorHost());
}

void TfmSQLMain::dxDeleteClick()
{
    EditorCommands::deleteSelection(activeEditorHost());
}

void TfmSQLMain::dxSelectAllClick()
{
    Desktop::WaitCursor wait;
    EditorCommands::selectAll(activeEditorHost());
}

void TfmSQLMain::dxToUpperClick()
{
    EditorCommands::toUpper(activeEditorHost());
}

void TfmSQLMain::dxToLowerClick()
{
    EditorCommands::toLower(activeEditorHost());
}

void TfmSQLMain::dxToFullWidthClick()
{
    EditorCommands::toFullWidth(activeEditorHost());
}

void TfmSQLMain::dxToHalfWidthClick()
{
    EditorCommands::toHalfWidth(activeEditorHost());
}

void TfmSQLMain::dxAddIndentClick()
{
    EditorCommands::addIndent(activeEditorHost());
}

void TfmSQLMain::dxDelIndentClick()
{
    EditorCommands::delIndent(activeEditorHost());
}

// ---- window and help menus ----

void TfmSQLMain::dxArrangeHClick()
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        // Hidden and minimized children get no share of the area and are left as they are.
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    }
    // Also keeps the division below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    // Whole-number division: 700 pixels for three windows give 233 each, at y = 0, 233 and 466,
    // and one pixel stays free at the bottom.
    const int height = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // Ends a maximized state first, so that the geometry set next applies to a normal window.
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * height, area.width(), height);
    }
}

void TfmSQLMain::dxArrangeVClick()
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    // The same division across the width: 1000 pixels for three windows give 333 each, at x = 0,
    // 333 and 666, each window as high as the area.
    const int width = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(i * width, 0, width, area.height());
    }
}

void TfmSQLMain::dxCascadeClick()
{
    m_mdiArea->cascadeSubWindows();
}

QString TfmSQLMain::helpFilePath()
{
    // An HTML help that the desktop's browser shows, beside the program.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quarnel.html"));
}

void TfmSQLMain::dxHelpFileClick()
{
    const QString path = helpFilePath();
    // isFile() is false for a missing path and also for a folder of that name.
    if (!QFileInfo(path).isFile()) {
        MessageBoxes::warning(this, QStringLiteral("ヘルプファイルが存在しません。"));
        return;
    }
    // Without a program for the file the desktop shows nothing: say where the file is,
    // so that the user can open it some other way, and whether any program was there to try.
    if (Desktop::openUrl(QUrl::fromLocalFile(path)))
        return;
    const QString shown = QDir::toNativeSeparators(path);
    MessageBoxes::warning(
        this,
        Desktop::openerInstalled()
            ? QStringLiteral("ヘルプファイル「%1」を開けませんでした。").arg(shown)
            : QStringLiteral("ヘルプファイル「%1」を開くプログラムが見つかりませんでした。").arg(shown));
}

void TfmSQLMain::dxVersionClick()
{
    showAboutBox(this);
}

void TfmSQLMain::dxNewVersionClick()
{
    UpdateCheck::helpMenuCheck(this);
}

// ---- tools ----

namespace {
// The first showing in a run fits the window, frame included, into the free area of the screen
// the main window is on: a size kept from a larger screen, or a window's own size on a small
// screen, would leave its bottom edge and status bar below the screen. With centred, it is also
// put over the middle of the main window, inside the free area (without this a window manager
// may place it over the main window's menu). Later showings leave it as the user left it.
void placeOnFirstShow(QWidget *window, const QWidget *main, bool centred)
{
    static const char *const placed = "quarnelPlaced";
    // A window that opens maximized is left alone and not marked as placed, so its first showing
    // in normal size still goes through the steps below.
    if (window->property(placed).toBool() || (window->windowState() & Qt::WindowMaximized))
        return;
    window->setProperty(placed, true);
    const QScreen *screen = main ? main->screen() : window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // A window not yet shown knows no frame: the main window's stands for the one it will get.
    const QSize frame = main ? main->frameGeometry().size() - main->size() : QSize(0, 0);
    // Example: a free area of 1280 by 1000 and a frame of 2 by 30 leave 1278 by 970 for the window
    // itself. The lower limit of 1 keeps the size valid when the frame alone is larger than the
    // area.
    const QSize room = (free.size() - frame).expandedTo(QSize(1, 1));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    if (!centred || !main)
        return;
    const QSize size = window->size() + frame;
    QPoint topLeft = main->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    // right() is the last pixel inside the rectangle, hence the + 1. With a free area from 0 to
    // 1279 and a width of 530, a wanted x of 900 becomes 750. The max() is applied last, so a
    // window wider than the area keeps its left edge on the screen. The next line does the same
    // for the height.
    topLeft.setX(std::max(free.left(), std::min(topLeft.x(), free.right() + 1 - size.width())));
    topLeft.setY(std::max(free.top(), std::min(topLeft.y(), free.bottom() + 1 - size.height())));
    window->move(topLeft);
}

void showLongLivedWindow(QWidget *window, const QWidget *main, bool centred)
{
    if (!window)
        return;
    // Override cursors are stacked, so this call needs exactly one restoreOverrideCursor(). The
    // test for null stands before it for that reason.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Size and place are set before show(), so the window does not appear in one place and then
    // jump to another.
    placeOnFirstShow(window, main, centred);
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::restoreOverrideCursor();
}
} // namespace

void TfmSQLMain::dxExecHistoryClick()
{
    showLongLivedWindow(fmSQLHistory, this, true);
}

void TfmSQLMain::dxQueryBuilderClick()
{
    // With false the window is only fitted to the screen; its position is left to the window
    // manager.
    showLongLivedWindow(fmQueryBuilder, this, false);
}

void TfmSQLMain::dxMyFavoriteClick()
{
    showLongLivedWindow(fmMyFavorite, this, true);
}

void TfmSQLMain::dxOptionClick()
{
    showOptionsDialog(this);
}

// ---- file menu ----

void TfmSQLMain::dxConnectClick()
{
    WorksheetWindow *active = activeWorksheet();
    // Taken before the dialog opens, since a new worksheet would become the active one. -1 stands
    // for no worksheet.
    PreviousWorksheetTag = active ? active->sessionTag() : -1;
    openConnectionDialog(this);
}

void TfmSQLMain::dxDisConnectClick()
{
    // Asks the child to close instead of deleting it, so its own close handling still runs and can
    // refuse.
    if (QMdiSubWindow *sub = m_mdiArea->activeSubWindow())
        sub->close();
}

void TfmSQLMain::dxEndClick()
{
    close();
}

SqlTabDocument *TfmSQLMain::currentSqlTab() const
{
    WorksheetWindow *worksheet = activeWorksheet();
    return worksheet ? worksheet->currentSqlTab() : nullptr;
}

void TfmSQLMain::rebuildRecentFileList()
{
    QMenu *list = menu(QStringLiteral("dxUseFile"));
    list->clear();
    const QStringList names = RecentFiles::displayNames(readRecentFiles());
    m_recentFilesListed = !names.isEmpty();
    for (int i = 0; i < names.size(); ++i) {
        QString number = QString::number(i + 1);
        // The & goes before the last digit, which becomes the access key: 1 turns into &1 and 10
        // into 1&0, so the tenth entry does not compete with the first.
        number.insert(number.size() - 1, u'&');
        QString name = names[i];
        // A single & in a file name would be taken as an access key mark; a doubled one is shown
        // as one plain &.
        name.replace(u'&', QStringLiteral("&&"));
        QAction *entry = list->addAction(number + u' ' + name);
        // The position counts shown entries only, and pathAt() counts the same way, so free slots
        // between the stored entries do not shift the choice.
        connect(entry, &QAction::triggered, this, [this, i] { dxUseFileClick(i); });
    }
    if (!m_recentFilesListed)
        list->addAction(QStringLiteral("（最近使用したファイル）"))->setEnabled(false);
    // Repeats the condition from UpdateSessionMenus(), because the list can gain its first entry
    // or lose its last one while a worksheet is open.
    setCommandEnabled(QStringLiteral("dxUseFile"), m_sessionEnabled && m_recentFilesListed);
}

void TfmSQLMain::recordRecentFile(const QString &path)
{
    const QStringList files = readRecentFiles();
    const QStringList updated = RecentFiles::recorded(files, path);
    // A path that is already listed gives back an equal list, so neither the registry nor the menu
    // is touched.
    if (updated == files)
        return;
    writeRecentFiles(updated);
    rebuildRecentFileList();
}

bool TfmSQLMain::loadIntoTab(SqlTabDocument *tab, const QString &path)
{
    QString error;
    const std::optional<QString> text = SqlScriptFile::read(path, &error);
    // The file is read completely before the tab is changed, so after a failure the tab still has
    // its former text and its former file.
    if (!text) {
        MessageBoxes::error(this, error);
        return false;
    }
    tab->setSqlText(*text);
    // Ties the tab to the path, which is what overwriteTarget() is asked for when the user saves.
    m_tabFiles->setFile(tab->tabObject(), path);
    return true;
}

void TfmSQLMain::dxOpenClick()
{
    SqlTabDocument *tab = currentSqlTab();
    if (!tab)
        return;
    const QString path = FileChooser::choose(
        this, {false, QStringLiteral("SQL ファイルを開く"), kSqlFilter, QString(), QString()});
    // Recorded only after a successful load, so a file that cannot be read does not enter the
    // list.
    if (!path.isEmpty() && loadIntoTab(tab, path))
        recordRecentFile(path);
    tab->adjustScrollBars();
}

void TfmSQLMain::dxSaveClick()
{
    SqlTabDocument *tab = currentSqlTab();
    if (!tab)
        return;
    // Each tab keeps the file it came from: Save never writes one tab's text into
    // the file of another.
    const std::optional<QString> target = m_tabFiles->overwriteTarget(tab->tabObject());
    // A tab without a file to overwrite is handled as Save As, which asks for a name.
    if (!target) {
        saveTabAs(tab);
        return;
    }
    QString error;
    if (!SqlScriptFile::write(*target, tab->sqlText(), &error))
        MessageBoxes::warning(this, QStringLiteral("上書き保存に失敗しました。\n") + error);
}

void TfmSQLMain::dxSaveAsClick()
{
    if (SqlTabDocument *tab = currentSqlTab())
        saveTabAs(tab);
}

bool TfmSQLMain::saveTabAs(SqlTabDocument *tab)
{
    const QString folder = Paths::dataFolder() + QStringLiteral("/SQLList");
    Paths::makeFolder(folder);
    const QString path = FileChooser::choose(
        this, {true, QStringLiteral("名前を付けて保存"), kSqlFilter, folder, QStringLiteral("sql")});
    // False stands for a cancelled dialog as well as for a failed write; only the failed write
    // shows a message.
    if (path.isEmpty())
        return false;
    QString error;
    if (!SqlScriptFile::write(path, tab->sqlText(), &error)) {
        MessageBoxes::error(this, error);
        return false;
    }
    // Done after the write has succeeded, so a failed attempt leaves the tab tied to the file it
    // had before.
    m_tabFiles->setFile(tab->tabObject(), path);
    recordRecentFile(path);
    return true;
}

void TfmSQLMain::dxUseFileClick(int index)
{
    const QStringList files = readRecentFiles();
    const QString path = RecentFiles::pathAt(files, index);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        MessageBoxes::warning(this, QStringLiteral("指定されたファイルは存在しません。"));
        // A file that has gone is removed from the stored list, and the menu is rebuilt at once so
        // that its positions match the list again.
        writeRecentFiles(RecentFiles::removed(files, path));
        rebuildRecentFileList();
        return;
    }
    // recordRecentFile() would not do here, because it leaves a path that is already listed in its
    // place instead of moving it to the top.
    writeRecentFiles(RecentFiles::movedToTop(files, path));
    rebuildRecentFileList();
    if (SqlTabDocument *tab = currentSqlTab()) {
        loadIntoTab(tab, path);
        tab->adjustScrollBars();
    }
}

void TfmSQLMain::printTab(bool preview)
{
    SqlTabDocument *tab = currentSqlTab();
    if (!tab)
        return;
    QTextDocument document;
    // Plain text only: the colours of the editor are not printed.
    document.setPlainText(tab->sqlText());
    const QFont editorFont = tab->editorFont();
    // Only family and size are taken over. A new QFont leaves out bold, italic and the other
    // attributes of the editor's font.
    QFont font(editorFont.family());
    font.setPointSizeF(editorFont.pointSizeF());
    document.setDefaultFont(font);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // 12.7 mm is half an inch on each side.
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowState(Qt::WindowMaximized);
        // The preview emits this whenever it needs its pages again, for example after a change of
        // orientation, so the whole document is printed each time into the printer it passes.
        // Holding the document by reference works because exec() returns before the document goes
        // out of scope.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [&document](QPrinter *target) { document.print(target); });
        dialog.exec();
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            document.print(&printer);
    }
}

void TfmSQLMain::dxPreviewClick()
{
    printTab(true);
}

void TfmSQLMain::dxPrintClick()
{
    printTab(false);
}

// ---- closing ----

void TfmSQLMain::closeEvent(QCloseEvent *event)
{
    // The worksheets are asked before FormClose() rolls back or saves anything. When one refuses,
    // the event is ignored and the window stays open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before the window is hidden, so the bars that disappear with it are not taken for bars
    // the user has switched off.
    m_closing = true;
    FormClose();
    event->accept();
}

bool TfmSQLMain::FormCloseQuery()
{
    // Stops at the first refusal; the worksheets after it are not asked.
    for (WorksheetWindow *worksheet : worksheets()) {
        if (!worksheet->mayClose())
            return false;
    }
    return true;
}

void TfmSQLMain::FormClose()
{
    if (worksheets().isEmpty()) {
        // Nothing else is written without a worksheet, but history and favourites can
        // have changed without one and would otherwise be lost.
        if (fmSQLHistory)
            fmSQLHistory->SaveHistory(0);
        if (fmMyFavorite)
            fmMyFavorite->SaveFavorites();
        return;
    }
    for (WorksheetWindow *worksheet : worksheets()) {
        // Once a worksheet reports anything but NoTransaction, commit and rollback are switched
        // off, so neither can be started again while the program closes.
        if (worksheet->rollBackForShutdown() != WorksheetWindow::ShutdownRollback::NoTransaction) {
            setCommandEnabled(QStringLiteral("dxCommit"), false);
            setCommandEnabled(QStringLiteral("dxRollback"), false);
        }
    }
    saveLongLivedWindows();
    // The last two numbers are the default height and width, the same pair that FormCreate() gives
    // to readWindowSize().
    writeWindowSize(QStringLiteral("SQLMain"), QStringLiteral("fmSQLMain"), sizeOf(this), 579, 732);
}

void TfmSQLMain::saveLongLivedWindows()
{
    // A size of 0 is written as the window's default.
    const auto orDefault = [](int size, int fallback) { return size == 0 ? fallback : size; };
    if (fmSQLHistory) {
        fmSQLHistory->SaveHistory(0);
        writeWindowSize(QStringLiteral("SQLHistory"), QStringLiteral("fmSQLHistory"), sizeOf(fmSQLHistory),
                        513, 528);
        // In a maximized window the pane's height belongs to the large size and would not suit the
        // restored one, so the value stored earlier is kept.
        if (!fmSQLHistory->isMaximized()) {
            // The list's pane (search bar and list), which the window restores.
            writeIntegerValue(QStringLiteral("FormSize\\SQLHistory"), QStringLiteral("dxHistoryH"),
                              orDefault(fmSQLHistory->listPaneHeight(), 189));
        }
    }
    if (fmMyFavorite) {
        fmMyFavorite->SaveFavorites();
        writeWindowSize(QStringLiteral("MyFavorite"), QStringLiteral("fmMyFavorite"), sizeOf(fmMyFavorite),
                        513, 684);
        if (!fmMyFavorite->isMaximized()) {
            // The tree panel's width, which the window restores.
            writeIntegerValue(QStringLiteral("FormSize\\MyFavorite"), QStringLiteral("dxFavoriteL"),
                              orDefault(fmMyFavorite->treePanelWidth(), 145));
        }
    }
    if (fmQueryBuilder) {
        writeWindowSize(QStringLiteral("QueryBuilder"), QStringLiteral("fmQueryBuilder"),
                        sizeOf(fmQueryBuilder), 743, 787);
        // Unlike the pane sizes of the two windows above, these are written for a maximized window
        // too.
        const TfmQueryBuilder::PanelSizes panels = fmQueryBuilder->panelSizes();
        const QString key = QStringLiteral("FormSize\\QueryBuilder");
        writeIntegerValue(key, QStringLiteral("pnlObjectH"), orDefault(panels.objectHeight, 296));
        writeIntegerValue(key, QStringLiteral("pnlLeftTreeW"), orDefault(panels.leftTreeWidth, 169));
        writeIntegerValue(key, QStringLiteral("pnlFrom1H"), orDefault(panels.fromHeight, 161));
    }
}

void TfmSQLMain::applyBoxFontTo(QsciScintilla *editor) const
{
    if (!editor->lexer())
        return;
    const QString family = m_fontName ? m_fontName->currentText() : QString();
    // A blank box or text that is not a number gives 0, and the size of each style is then left as
    // it is below.
    const int size = m_fontSize ? m_fontSize->currentText().trimmed().toInt() : 0;
    const QFont drawn = InstalledFonts::font(family, size);
    for (int style = SqlLexer::tnone; style <= SqlLexer::tresword; ++style) {
        // Each lexer style has its own font. Starting from that font changes only family and size,
        // so a style that is bold or italic stays so.
        QFont f = editor->lexer()->font(style);
        if (!family.isEmpty())
            f.setFamily(drawn.family());
        if (size > 0)
            f.setPointSize(size);
        editor->lexer()->setFont(f, style);
    }
}
