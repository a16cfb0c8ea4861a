#include "app/Connect.h"
#include "platform/Desktop.h"

#include "app/ConnectMsg.h"
#include "app/KeychainPasswordStore.h"
#include "core/Settings.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmConnect *fmConnect = nullptr;

namespace {

enum Column
{
    dxOraConnection,
    dxOracleName,
    dxOracleUser,
    dxOraclePassword,
    dxOracleHost,
    dxOraclePort,
    dxOracleSID,
    dxEditMode,
    dxConnectMode,
    dxRemarks,
    ColumnCount
};

const QString DefaultPort = QStringLiteral("1521");
const QString Duplicate = QStringLiteral("接続先は既に存在しています。");

TfmConnect::WorksheetOpener &worksheetOpener()
{
    static TfmConnect::WorksheetOpener opener;
    return opener;
}

std::shared_ptr<PasswordStore> &passwordStoreSlot()
{
    static std::shared_ptr<PasswordStore> store;
    return store;
}

// The store's absence is told once per run, not at every save.
bool &noStoreReported()
{
    static bool reported = false;
    return reported;
}

QString modeName(const QString &mode)
{
    if (mode == u"1")
        return QStringLiteral("SYSDBA");
    if (mode == u"2")
        return QStringLiteral("SYSOPER");
    return QStringLiteral("NORMAL");
}

} // namespace

void TfmConnect::setWorksheetOpener(WorksheetOpener opener)
{
    worksheetOpener() = std::move(opener);
}

void TfmConnect::setPasswordStore(std::shared_ptr<PasswordStore> store)
{
    passwordStoreSlot() = std::move(store);
    noStoreReported() = false;
}

std::shared_ptr<PasswordStore> TfmConnect::passwordStore()
{
    if (!passwordStoreSlot())
        passwordStoreSlot() = std::make_shared<KeychainPasswordStore>();
    return passwordStoreSlot();
}

TfmConnect::TfmConnect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmConnect"));
    setWindowTitle(QStringLiteral("接続"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    buildControls();
    FormCreate();
}

TfmConnect::~TfmConnect()
{
    if (fmConnect == this)
        fmConnect = nullptr;
}

void TfmConnect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the screen, not over the main window: at start the window manager has not
    // placed the main window yet, and centring over it put the dialog near the top left.
    const QScreen *display = parentWidget() ? parentWidget()->screen() : screen();
    if (display) {
        QRect frame = frameGeometry();
        frame.moveCenter(display->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfmConnect::buildControls()
{
    auto *root = new QHBoxLayout(this);

    auto *listBox = new QGroupBox(QStringLiteral(" 接続先名/ユーザー名 "), this);
    auto *listLayout = new QHBoxLayout(listBox);
    dxOracle = new QTreeWidget(listBox);
    dxOracle->setObjectName(QStringLiteral("dxOracle"));
    dxOracle->setColumnCount(ColumnCount);
    dxOracle->setHeaderHidden(true);
    dxOracle->setRootIsDecorated(false);
    dxOracle->setUniformRowHeights(true);
    dxOracle->setMouseTracking(true);
    dxOracle->setMinimumWidth(200);
    dxOracle->installEventFilter(this);
    dxOracle->viewport()->installEventFilter(this);
    listLayout->addWidget(dxOracle);
    auto *moveButtons = new QVBoxLayout;
    btnUpJoin = new QToolButton(listBox);
    btnUpJoin->setObjectName(QStringLiteral("btnUpJoin"));
    btnUpJoin->setArrowType(Qt::UpArrow);
    btnUpJoin->setToolTip(QStringLiteral("上へ移動します"));
    btnDownJoin = new QToolButton(listBox);
    btnDownJoin->setObjectName(QStringLiteral("btnDownJoin"));
    btnDownJoin->setArrowType(Qt::DownArrow);
    btnDownJoin->setToolTip(QStringLiteral("下へ移動します"));
    moveButtons->addStretch();
    moveButtons->addWidget(btnUpJoin);
    moveButtons->addWidget(btnDownJoin);
    moveButtons->addStretch();
    listLayout->addLayout(moveButtons);
    root->addWidget(listBox, 1);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    dxOraName = makeEdit("dxOraName");
    dxOraUser = makeEdit("dxOraUser");
    dxOraPass = makeEdit("dxOraPass");
    dxOraPass->setEchoMode(QLineEdit::Password);
    dxOraPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    dxOraHost = makeEdit("dxOraHost");
    cmbOraPort = new QComboBox(this);
    cmbOraPort->setObjectName(QStringLiteral("cmbOraPort"));
    cmbOraPort->setEditable(true);
    cmbOraPort->setInsertPolicy(QComboBox::NoInsert);
    dxOraSID = makeEdit("dxOraSID");
    cmbConnectMode = new QComboBox(this);
    cmbConnectMode->setObjectName(QStringLiteral("cmbConnectMode"));
    cmbConnectMode->addItems({QStringLiteral("NORMAL"), QStringLiteral("SYSDBA"), QStringLiteral("SYSOPER")});
    cbEditMode = new QCheckBox(QStringLiteral("読み取り専用モードで接続"), this);
    cbEditMode->setObjectName(QStringLiteral("cbEditMode"));
    dxOraRemarks = makeEdit("dxOraRemarks");
    form->addRow(QStringLiteral("接続先名 ： "), dxOraName);
    form->addRow(QStringLiteral("ユーザー名 ： "), dxOraUser);
    form->addRow(QStringLiteral("パスワード ： "), dxOraPass);
    form->addRow(QStringLiteral("ホスト名 ： "), dxOraHost);
    form->addRow(QStringLiteral("ポート番号 ： "), cmbOraPort);
    form->addRow(QStringLiteral("サービス名（SID） ： "), dxOraSID);
    form->addRow(QStringLiteral("接続モード ： "), cmbConnectMode);
    form->addRow(QString(), cbEditMode);
    form->addRow(QStringLiteral("備考 ： "), dxOraRemarks);
    right->addLayout(form);

    auto makeButton = [this](const QString &caption, const char *name) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnAdd = makeButton(QStringLiteral("追加"), "btnAdd");
    btnDel = makeButton(QStringLiteral("削除"), "btnDel");
    btnUpdate = makeButton(QStringLiteral("更新"), "btnUpdate");
    btnConnect = makeButton(QStringLiteral("接続"), "btnConnect");
    btnConnect->setDefault(true);
    btnCancel = makeButton(QStringLiteral("中止"), "btnCancel");
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnAdd);
    listButtons->addWidget(btnDel);
    listButtons->addWidget(btnUpdate);
    right->addLayout(listButtons);
    right->addStretch();
    auto *mainButtons = new QHBoxLayout;
    mainButtons->addStretch();
    mainButtons->addWidget(btnConnect);
    mainButtons->addWidget(btnCancel);
    right->addLayout(mainButtons);
    root->addLayout(right);

    // The user name is typed and shown in upper case.
    connect(dxOraUser, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = dxOraUser->cursorPosition();
            dxOraUser->setText(upper);
            dxOraUser->setCursorPosition(pos);
        }
    });
    connect(dxOracle, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_filling)
            dxOracleChangeNode();
    });
    connect(dxOracle, &QTreeWidget::itemDoubleClicked, this, [this] { btnConnectClick(); });
    connect(btnUpJoin, &QToolButton::clicked, this, [this] { btnUpJoinClick(0); });
    connect(btnDownJoin, &QToolButton::clicked, this, [this] { btnUpJoinClick(1); });
    connect(btnAdd, &QPushButton::clicked, this, &TfmConnect::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfmConnect::btnDelClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmConnect::btnUpdateClick);
    connect(btnConnect, &QPushButton::clicked, this, &TfmConnect::btnConnectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmConnect::btnCancelClick);
    connect(cbEditMode, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            cbEditModeClick();
    });
    setFixedSize(sizeHint().expandedTo(QSize(560, 330)));
}

void TfmConnect::FormCreate()
{
    Desktop::WaitCursor wait;
    QFont listFont = dxOracle->font();
    listFont.setPointSize(10);
    dxOracle->setFont(listFont);
    dxOracle->header()->setFont(listFont);
    dxOracle->setStyleSheet(QStringLiteral("QTreeView::item { height: 18px; }"));

    m_file = std::make_unique<ConnectionListFile>(passwordStore().get());
    QString error;
    if (!m_file->load(&m_entries, &error))
        MessageBoxes::error(this, error);

    // Only the display column shows; it takes the list's whole width.
    for (int c = 1; c < ColumnCount; ++c)
        dxOracle->setColumnHidden(c, true);
    dxOracle->header()->setStretchLastSection(false);
    dxOracle->header()->setSectionResizeMode(dxOraConnection, QHeaderView::Stretch);

    cmbOraPort->addItem(DefaultPort);
    for (const ConnectionEntry &e : std::as_const(m_entries))
        if (e.port != DefaultPort)
            cmbOraPort->addItem(e.port);
    cmbOraPort->setCurrentText(DefaultPort);

    rebuildList(m_entries.isEmpty() ? -1 : 0);
    if (!m_entries.isEmpty())
        fillFieldsFrom(m_entries.first());

    Settings.loadOraConnect();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).displayText() == Settings.OraConnect) {
            selectEntry(int(i));
            break;
        }
    }
}

void TfmConnect::rebuildList(int selected)
{
    m_filling = true;
    dxOracle->clear();
    for (const ConnectionEntry &e : std::as_const(m_entries)) {
        auto *item = new QTreeWidgetItem(dxOracle);
        item->setText(dxOraConnection, e.displayText());
        item->setText(dxOracleName, e.name);
        item->setText(dxOracleUser, e.user);
        // The password stays out of the widget tree.
        item->setText(dxOracleHost, e.host);
        item->setText(dxOraclePort, e.port);
        item->setText(dxOracleSID, e.sid);
        item->setText(dxEditMode, e.readOnly);
        item->setText(dxConnectMode, e.connectMode);
        item->setText(dxRemarks, e.remarks);
    }
    if (selected >= 0 && selected < dxOracle->topLevelItemCount())
        dxOracle->setCurrentItem(dxOracle->topLevelItem(selected));
    m_filling = false;
}

void TfmConnect::selectEntry(int index)
{
    if (index < 0 || index >= dxOracle->topLevelItemCount())
        return;
    QTreeWidgetItem *item = dxOracle->topLevelItem(index);
    if (dxOracle->currentItem() == item)
        dxOracleChangeNode();
    else
        dxOracle->setCurrentItem(item);
}

int TfmConnect::selectedIndex() const
{
    QTreeWidgetItem *item = dxOracle->currentItem();
    return item ? dxOracle->indexOfTopLevelItem(item) : -1;
}

void TfmConnect::dxOracleChangeNode()
{
    const int index = selectedIndex();
    if (index >= 0)
        fillFieldsFrom(m_entries.at(index));
}

void TfmConnect::fillFieldsFrom(const ConnectionEntry &e)
{
    // Filling the read-only box reflects the entry's own value, so it stores nothing.
    m_filling = true;
    dxOraName->setText(e.name);
    dxOraUser->setText(e.user.toUpper());
    dxOraPass->setText(e.password);
    dxOraHost->setText(e.host);
    cmbOraPort->setCurrentText(e.port);
    dxOraSID->setText(e.sid);
    cbEditMode->setChecked(e.readOnly == u"True");
    const int mode = e.connectMode.isEmpty() ? 0 : e.connectMode.toInt();
    cmbConnectMode->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : 0);
    dxOraRemarks->setText(e.remarks);
    m_filling = false;
}

ConnectionEntry TfmConnect::entryFromFields(bool withReadOnly) const
{
    ConnectionEntry e;
    e.name = dxOraName->text();
    e.user = dxOraUser->text();
    e.password = dxOraPass->text();
    e.host = dxOraHost->text();
    e.port = cmbOraPort->currentText();
    e.sid = dxOraSID->text();
    e.readOnly = withReadOnly && cbEditMode->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    e.connectMode = QString::number(std::max(0, cmbConnectMode->currentIndex()));
    e.remarks = dxOraRemarks->text();
    return e;
}

bool TfmConnect::fieldsDifferFrom(const ConnectionEntry &e) const
{
    // A password the secret store could not keep is typed at every connect: that is
    // no change of the connection.
    const bool passwordChanged = e.password != dxOraPass->text() && m_file->passwordKept(e);
    return e.name != dxOraName->text() || e.user != dxOraUser->text() || passwordChanged ||
           e.host != dxOraHost->text() || e.port != cmbOraPort->currentText() || e.sid != dxOraSID->text() ||
           e.connectMode.toInt() != cmbConnectMode->currentIndex() || e.remarks != dxOraRemarks->text();
}

bool TfmConnect::existsOtherThan(const QString &name, const QString &user, int exceptIndex) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (i != exceptIndex && m_entries.at(i).sameConnection(name, user))
            return true;
    return false;
}

QString TfmConnect::connectionName() const
{
    return dxOraName->text();
}
QString TfmConnect::userName() const
{
    return dxOraUser->text();
}
QString TfmConnect::password() const
{
    return dxOraPass->text();
}
QString TfmConnect::host() const
{
    return dxOraHost->text();
}
QString TfmConnect::port() const
{
    return cmbOraPort->currentText();
}
QString TfmConnect::sid() const
{
    return dxOraSID->text();
}
int TfmConnect::connectMode() const
{
    return std::max(0, cmbConnectMode->currentIndex());
}
bool TfmConnect::readOnly() const
{
    return cbEditMode->isChecked();
}

void TfmConnect::btnConnectClick()
{
    const struct
    {
        QWidget *field;
        QString text;
        const char16_t *message;
        bool focus;
    } checks[] = {
        {dxOraName, dxOraName->text(), u"接続先が指定されていません。", false},
        {dxOraHost, dxOraHost->text(), u"ホスト名を入力してください。", true},
        {cmbOraPort, cmbOraPort->currentText(), u"ポート番号を入力してください。", true},
        {dxOraSID, dxOraSID->text(), u"SIDを入力してください。", true},
        {dxOraUser, dxOraUser->text(), u"ユーザー名を入力してください。", true},
        {dxOraPass, dxOraPass->text(), u"パスワードを入力してください。", true},
    };
    for (const auto &check : checks) {
        if (check.text.isEmpty()) {
            MessageBoxes::warning(this, QString::fromUtf16(check.message));
            if (check.focus)
                check.field->setFocus();
            return;
        }
    }

    const int selected = selectedIndex();
    if (!m_entries.isEmpty() && (selected < 0 || fieldsDifferFrom(m_entries.at(selected)))) {
        TfmConnectMsg box(this);
        switch (box.ask()) {
        case TfmConnectMsg::UpdateAndConnect: {
            if (selected < 0 || existsOtherThan(dxOraName->text(), dxOraUser->text(), selected)) {
                MessageBoxes::warning(this, Duplicate);
                return;
            }
            ConnectionEntry e = entryFromFields(false);
            e.readOnly = m_entries.at(selected).readOnly;
            m_entries[selected] = e;
            rebuildList(selected);
            if (!saveList())
                return;
            break;
        }
        case TfmConnectMsg::AddAndConnect:
            if (existsOtherThan(dxOraName->text(), dxOraUser->text(), -1)) {
                MessageBoxes::warning(this, Duplicate);
                return;
            }
            m_entries.append(entryFromFields(true));
            rebuildList(int(m_entries.size()) - 1);
            if (!saveList())
                return;
            break;
        case TfmConnectMsg::ConnectOnly:
            break;
        case TfmConnectMsg::Cancel:
            return;
        }
    }

    // The last connection is remembered before it is tried.
    Settings.OraConnect = dxOraName->text() + u'/' + dxOraUser->text();
    Settings.saveOraConnect();

    QWidget *worksheet = nullptr;
    if (worksheetOpener())
        worksheet = worksheetOpener()(*this);
    else
        MessageBoxes::warning(this, QStringLiteral("ワークシートを開けません。"));
    if (!worksheet)
        return;
    m_connected = true;
    worksheet->showMaximized();
    accept();
}

void TfmConnect::btnAddClick()
{
    if (existsOtherThan(dxOraName->text(), dxOraUser->text(), -1)) {
        MessageBoxes::warning(this, Duplicate);
        return;
    }
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("接続先を追加しますか？")) !=
        MessageBoxes::Answer::Yes)
        return;
    m_entries.append(entryFromFields(true));
    rebuildList(int(m_entries.size()) - 1);
    saveList();
}

void TfmConnect::btnUpdateClick()
{
    const int selected = selectedIndex();
    // With nothing selected there is no entry to overwrite.
    if (selected < 0)
        return;
    if (existsOtherThan(dxOraName->text(), dxOraUser->text(), selected)) {
        MessageBoxes::warning(this, Duplicate);
        return;
    }
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("接続先を更新しますか？")) !=
        MessageBoxes::Answer::Yes)
        return;
    ConnectionEntry e = entryFromFields(false);
    e.readOnly = m_entries.at(selected).readOnly;
    m_entries[selected] = e;
    rebuildList(selected);
    saveList();
}

void TfmConnect::btnDelClick()
{
    if (m_entries.isEmpty())
        return;
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("接続先を削除しますか？")) !=
        MessageBoxes::Answer::Yes)
        return;
    const int selected = std::max(0, selectedIndex());
    m_entries.removeAt(selected);
    if (m_entries.isEmpty()) {
        rebuildList(-1);
        m_filling = true;
        dxOraName->clear();
        dxOraUser->clear();
        dxOraPass->clear();
        dxOraHost->clear();
        cmbOraPort->setCurrentText(QString());
        dxOraSID->clear();
        dxOraRemarks->clear();
        cbEditMode->setChecked(false);
        cmbConnectMode->setCurrentIndex(0);
        m_filling = false;
    } else {
        const int next = std::min(selected, int(m_entries.size()) - 1);
        rebuildList(next);
        fillFieldsFrom(m_entries.at(next));
    }
    saveList();
}

void TfmConnect::btnUpJoinClick(int tag)
{
    if (m_entries.isEmpty())
        return;
    const int selected = std::max(0, selectedIndex());
    const int last = int(m_entries.size()) - 1;
    int target;
    if (tag == 0) {
        // The first entry moves round to the end.
        target = selected == 0 ? last : selected - 1;
    } else {
        target = selected == last ? 0 : selected + 1;
    }
    m_entries.move(selected, target);
    rebuildList(target);
    saveList();
}

void TfmConnect::cbEditModeClick()
{
    for (ConnectionEntry &e : m_entries) {
        if (e.sameConnection(dxOraName->text(), dxOraUser->text())) {
            e.readOnly = cbEditMode->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        }
    }
    rebuildList(selectedIndex());
    saveList();
}

QString TfmConnect::entryHint(int index) const
{
    const ConnectionEntry &e = m_entries.at(index);
    QString hint = QStringLiteral("接続先名：") + e.name + u'\n' + QStringLiteral("ホスト名：") + e.host +
                   QStringLiteral("; ポート番号：") + e.port + u'\n' + QStringLiteral("SID：") + e.sid +
                   QStringLiteral("; ユーザー名：") + e.user + u'\n' + QStringLiteral("パスワード：") +
                   QString(e.password.size(), u'*') + QStringLiteral("; 接続モード：") +
                   modeName(e.connectMode);
    if (e.readOnly == u"True")
        hint += u'\n' + QStringLiteral("読み取り専用モード：ON");
    return hint;
}

bool TfmConnect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxOracle && event->type() == QEvent::KeyPress && !m_entries.isEmpty()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int selected = selectedIndex();
        const int last = int(m_entries.size()) - 1;
        if (key->key() == Qt::Key_Up && selected == 0) {
            dxOracle->setCurrentItem(dxOracle->topLevelItem(last));
            return true;
        }
        if (key->key() == Qt::Key_Down && selected == last) {
            dxOracle->setCurrentItem(dxOracle->topLevelItem(0));
            return true;
        }
    }
    if (watched == dxOracle->viewport() && event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (QTreeWidgetItem *item = dxOracle->itemAt(mouse->position().toPoint()))
            dxOracle->setToolTip(entryHint(dxOracle->indexOfTopLevelItem(item)));
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmConnect::saveList()
{
    QString error;
    switch (m_file->save(m_entries, &error)) {
    case ConnectionListFile::SaveResult::Saved:
        return true;
    case ConnectionListFile::SaveResult::SavedWithoutPasswords:
        if (!noStoreReported()) {
            noStoreReported() = true;
            MessageBoxes::warning(this,
                                  QStringLiteral("パスワードを保存できるキーリング（シークレット サービス）が"
                                                 "見つかりません。\nパスワードは保存されません。"));
        }
        return true;
    case ConnectionListFile::SaveResult::Failed:
        MessageBoxes::error(this, error);
        return false;
    }
    return false;
}

void TfmConnect::SaveConnectionList()
{
    saveList();
}

void TfmConnect::btnCancelClick()
{
    reject();
}

void TfmConnect::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmConnect::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    saveList();
    if (fmConnect == this)
        fmConnect = nullptr;
}

bool openConnectionDialog(QWidget *parent)
{
    // A dialog left from a failed automatic connection was never shown; it goes.
    if (fmConnect && !fmConnect->isVisible()) {
        TfmConnect *old = fmConnect;
        fmConnect = nullptr;
        old->SaveConnectionList();
        delete old;
    }
    auto *dialog = new TfmConnect(parent);
    fmConnect = dialog;
    return dialog->exec() == QDialog::Accepted;
}
