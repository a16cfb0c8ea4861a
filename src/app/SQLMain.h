#pragma once

#include "app/MenuStyle.h"
#include "core/ShellWindow.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>

class EditorHost;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class SqlTabDocument;
class SqlTabFiles;
class WorksheetWindow;

// The worksheet editors insert rather than overwrite; the worksheet's Insert key
// toggles it.
extern bool EditorInsertMode;

// The main window: the MDI frame that holds one worksheet per connection, with
// every menu, toolbar and popup of the program. Commands are actions named after
// their items ("dxExecute"); a command whose operation another subsystem provides
// stays disabled until that subsystem gives it a handler (setCommandHandler).
class QsciScintilla;

class TfmSQLMain : public QMainWindow, public ShellWindow
{
    Q_OBJECT
public:
    explicit TfmSQLMain(QWidget *parent = nullptr);
    ~TfmSQLMain() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }

    QWidget *shellWidget() override { return this; }

    // Brings the window forward when a second start of the program asks for it.
    void bringToFront();

    // ---- commands ----
    QAction *command(const QString &name) const override;
    QMenu *menu(const QString &name) const;           // menus and submenus by item name
    QMenu *popup(const QString &name) const override; // "dxEditorPopup", "dxTablePopup", ...
    QToolBar *bar(int number) const;                  // 1 to 6; 0 has no toolbar (the menu bar)

    // Gives a command its operation. Until then the command stays disabled.
    void setCommandHandler(const QString &name, std::function<void()> handler);
    bool hasCommandHandler(const QString &name) const;
    // Enables a command only when it has an operation; disabling always works.
    void setCommandEnabled(const QString &name, bool enabled) override;

    // Disable 1 switches off every command that needs a worksheet, 0 switches them
    // on (apart from the commands that the worksheet enables later).
    void UpdateSessionMenus(int Disable);

    // ---- worksheets ----
    // The active MDI child as a worksheet; nullptr when there is none.
    WorksheetWindow *activeWorksheet() const;
    QWidget *activeWorksheetWidget() const override;
    QList<WorksheetWindow *> worksheets() const;
    // The window list and the session bar: a worksheet adds its entry when it starts
    // and removes it when it closes. The caption is the key.
    void addWorksheetEntry(QMdiSubWindow *window, const QString &caption);
    void removeWorksheetEntry(const QString &caption);
    QStringList windowListCaptions() const;
    void selectWindowListEntry(int index);

    // The worksheet that was active when File > Connect was chosen, -1 when none.
    int PreviousWorksheetTag = -1;
    // A worksheet has just been shown or has just closed: the next activation does
    // not beep for the switch.
    bool WorksheetJustShown = false;
    bool WorksheetJustClosed = false;

    // ---- status items ----
    // The caret of the current editor (0-based), shown as "1 行, 1 列".
    void setCaretPosition(int line, int column);
    void setInsertMode(bool insert);
    void updateCapsLockImage();
    bool capsLockImageShowsOn() const;

    // ---- view ----
    MenuStyle::Style menuStyle() const { return m_menuStyle; }
    // Gives another window's menus and toolbars the main window's menu font and style.
    void applyMenuLookTo(QWidget *window) const override;
    QFont menuFont() const;
    QComboBox *fontSizeBox() const { return m_fontSize; }
    QFontComboBox *fontNameBox() const { return m_fontName; }
    // Gives every style of an editor's highlighting the family and size of the font-name and
    // font-size boxes; its definition gives only bold and italic.
    void applyBoxFontTo(QsciScintilla *editor) const;
    // The editor font chosen in the font dialog, applied as the dialog's OK does.
    void applyChosenEditorFont(const QFont &font);
    void applyChosenResultFont(const QFont &font);
    void applyChosenObjectFont(const QFont &font);

    // ---- file menu ----
    SqlTabFiles *sqlTabFiles() const { return m_tabFiles; }
    void rebuildRecentFileList();
    void recordRecentFile(const QString &path);
    // The help file in the program's folder.
    static QString helpFilePath();

    // Handlers of the shell's own commands.
    void dxConnectClick();
    void dxDisConnectClick();
    void dxOpenClick();
    void dxSaveClick();
    void dxSaveAsClick();
    void dxPreviewClick();
    void dxPrintClick();
    void dxUseFileClick(int index);
    void dxEndClick();
    void dxStandardBarClick(QAction *item);
    void dxMenuStyle1Click(QAction *item);
    void dxFontClick(QAction *item);
    void dxFontNameChange();
    void dxFontSizeChange();
    void dxBoldClick();
    void dxItalicClick();
    void dxCapsLockClick();
    void dxHelpFileClick();
    void dxArrangeHClick();
    void dxArrangeVClick();
    void dxCascadeClick();
    void dxExecHistoryClick();
    void dxQueryBuilderClick();
    void dxMyFavoriteClick();
    void dxOptionClick();
    void dxVersionClick();
    void dxUndoClick();
    void dxRedoClick();
    void dxCutClick();
    void dxCopyClick();
    void dxPasteClick();
    void dxDeleteClick();
    void dxSelectAllClick();
    void dxToUpperClick();
    void dxToLowerClick();
    void dxToFullWidthClick();
    void dxToHalfWidthClick();
    void dxAddIndentClick();
    void dxDelIndentClick();
    void dxNewVersionClick();

signals:
    // The SQL editors' font changed: every worksheet applies it to its editors.
    void editorFontNameChanged(const QString &name);
    void editorFontSizeChanged(int size);
    void editorFontStyleChanged(const QString &style);
    void resultFontChanged(const QFont &font);
    void objectListFontChanged(const QFont &font);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildCommands();
    void buildMenus();
    void buildBars();
    // The stored look (and the menu font where the code page is not Japanese) on a bar as it is made.
    void applyBarLook(QWidget *bar) const;
    static QFont barFont();
    void wireShellCommands();
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void setMenuStyle(MenuStyle::Style style);
    void dxMainMenuBarVisibleChange(QToolBar *bar);
    void arrangeBarRows();
    void writeToolbarFlags();
    void fillMenu(QMenu *menu, const QStringList &entries);
    SqlTabDocument *currentSqlTab() const;
    EditorHost *activeEditorHost() const;
    bool loadIntoTab(SqlTabDocument *tab, const QString &path);
    bool saveTabAs(SqlTabDocument *tab);
    void printTab(bool preview);
    void saveLongLivedWindows();
    void dxSelectWindowPopup();

    QMdiArea *m_mdiArea = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QMenu *> m_popups;
    QHash<QString, std::function<void()>> m_handlers;
    QList<QToolBar *> m_bars; // index = bar number; 0 unused
    QActionGroup *m_styleGroup = nullptr;
    QActionGroup *m_windowGroup = nullptr;
    QActionGroup *m_sessionGroup = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QLabel *m_editorModeLabel = nullptr;
    QLabel *m_caretLabel = nullptr;
    SqlTabFiles *m_tabFiles = nullptr;
    MenuStyle::Style m_menuStyle = MenuStyle::Office11;
    bool m_sessionEnabled = false;
    bool m_recentFilesListed = false;
    bool m_capsLockShownOn = false;
    bool m_closing = false;
};

extern TfmSQLMain *fmSQLMain;
