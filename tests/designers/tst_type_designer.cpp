// The type designer on the embedded engine: opened from the main window's commands on
// the tree's nodes as the user does, driven through its controls and dialogs, and
// checked by what the window and the tree show and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "core/Settings.h"
#include "designers/code/UType.h"
#include "designers/code/UTypeAttr.h"
#include "designers/code/UTypeMethod.h"
#include "objcmd/DesignerFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Adds an attribute through the dialog as the user does.
void addAttribute(TfmUType *d, const QString &name, const QString &type, const QString &size,
                  const QString &scale = QString())
{
    whenShown<TfmUTypeAttr>([=](TfmUTypeAttr *a) {
        QTest::keyClicks(a->edtAttrName, name);
        choose(a->cmbDataType, type);
        a->dxSize->setText(size);
        a->dxScale->setText(scale);
        a->btnOK->click();
    });
    d->btnAddA->click();
}

QStringList rowTexts(QTreeWidgetItem *row, int columns)
{
    QStringList texts;
    for (int c = 0; row && c < columns; ++c)
        texts << row->text(c);
    return texts;
}

} // namespace

class TestTypeDesigner : public QObject, private DesignerTestState
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TypeDesigner::registerCommands();
        newDatabase({"CREATE USER app IDENTIFIED BY app", "GRANT CONNECT, RESOURCE TO app"});
        m_app = session(m_sid, QStringLiteral("app"), QStringLiteral("app"));
        app(QStringLiteral("CREATE TYPE TM AS OBJECT (N NUMBER(10, 2), "
                           "MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER, "
                           "PRAGMA RESTRICT_REFERENCES (F, WNDS, WNPS))"));
        app(QStringLiteral("CREATE TYPE BODY TM IS\n"
                           "  MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER IS\n"
                           "  BEGIN\n"
                           "    RETURN CAST(X AS NUMBER) + N;\n"
                           "  END;\n"
                           "END;"));
        app(QStringLiteral("CREATE TYPE TO2 AS OBJECT (N NUMBER, "
                           "MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER, "
                           "MEMBER FUNCTION F(S IN VARCHAR2, D IN DATE) RETURN VARCHAR2)"));
        app(QStringLiteral("CREATE TYPE TS AS OBJECT (A TIMESTAMP, B VARCHAR2(5))"));
        app(QStringLiteral("CREATE TYPE TSHOT AS OBJECT (A NUMBER(10), B VARCHAR2(20), "
                           "MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER)"));
        hookSaves();
    }

    void init()
    {
        // A view warns when it is handed an editor that is not its own.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView")));
        startCase();
        reopen();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // A new VARRAY: its statement, its creation, its node in a new folder at its place,
    // and reopened in edit mode a replacing statement; a VARRAY of DATE needs no length.
    void createsVArray()
    {
        QString typeText, caption;
        bool lengthShown = false, grids = true;
        whenShown<TfmUType>([&](TfmUType *d) {
            caption = d->windowTitle();
            lengthShown = d->dxLength->isVisible();
            grids = d->gbAttribute->isVisible();
            QTest::keyClicks(d->edtTypeName, QStringLiteral("v"));
            d->dxLength->setText(QStringLiteral("10"));
            choose(d->cmbDataType, QStringLiteral("VARCHAR2"));
            d->dxSize->setText(QStringLiteral("20"));
            typeText = d->edtType->text();
            d->btnCreate->click();
        });
        runOn({"APP"}, "dxNewVArray");
        QCOMPARE(caption, QStringLiteral("VARRAY型 - 作成"));
        QVERIFY(lengthShown);
        QVERIFY(!grids);
        QCOMPARE(typeText, "CREATE TYPE APP.V AS " + kCrLf + "VARRAY(10) OF VARCHAR2(20)");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("VARRAY型を作成しますか？")});
        QCOMPARE(m_sent, QStringList{typeText});
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Type));
        QCOMPARE(
            value(QStringLiteral("SELECT COLL_TYPE || '/' || UPPER_BOUND || '/' || ELEM_TYPE_NAME || '/' || "
                                 "LENGTH FROM DBA_COLL_TYPES WHERE OWNER = 'APP' AND TYPE_NAME = 'V'")),
            QStringLiteral("VARYING ARRAY/10/VARCHAR2/20"));
        QTreeWidgetItem *node = m_ws->dxObjTree->currentItem();
        QVERIFY(node);
        QCOMPARE(node->text(TfmSQLChild::dxObjName), QStringLiteral("V"));
        QCOMPARE(node->parent()->text(TfmSQLChild::dxObjNameST), QStringLiteral("VARRAY型"));
        QCOMPARE(node->parent()->text(TfmSQLChild::dxObjType), QStringLiteral("VARRAY"));
        // Its folder stands before the object types' folder.
        QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("APP"));
        const QStringList folders = childNames(root);
        QVERIFY2(folders.indexOf(QStringLiteral("VARRAY型")) <
                     folders.indexOf(QStringLiteral("オブジェクト型")),
                 qPrintable(folders.join(u',')));

        QString sql, bound, applyText;
        bool applyEnabled = true;
        whenShown<TfmUType>([&](TfmUType *d) {
            sql = d->edtSQL->text();
            bound = d->dxLength->text();
            applyText = d->btnCreate->text();
            applyEnabled = d->btnCreate->isEnabled();
        });
        runOn({"APP", "VARRAY型", "V"}, "dxEditVArray");
        QVERIFY2(sql.startsWith(QStringLiteral("CREATE OR REPLACE TYPE ")), qPrintable(sql));
        QCOMPARE(sql, "CREATE OR REPLACE TYPE APP.V AS " + kCrLf + "VARRAY(10) OF VARCHAR2(20)" + kCrLf);
        QCOMPARE(bound, QStringLiteral("10"));
        QCOMPARE(applyText, QStringLiteral("適用"));
        QVERIFY(!applyEnabled);

        m_boxes.clear();
        bool sizeLocked = false;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->edtTypeName->setText(QStringLiteral("VD"));
            d->dxLength->setText(QStringLiteral("3"));
            choose(d->cmbDataType, QStringLiteral("DATE"));
            sizeLocked = d->dxSize->isReadOnly();
            d->btnCreate->click();
        });
        runOn({"APP"}, "dxNewVArray");
        QVERIFY(sizeLocked);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("VARRAY型を作成しますか？")});
        QCOMPARE(value(QStringLiteral("SELECT ELEM_TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'APP' AND "
                                      "TYPE_NAME = 'VD'")),
                 QStringLiteral("DATE"));
    }

    // The refusals in their order: a VARRAY without a size, a VARCHAR2 without a length,
    // an existing name.
    void refusals()
    {
        QStringList boxes;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->edtTypeName->setText(QStringLiteral("V"));
            choose(d->cmbDataType, QStringLiteral("VARCHAR2"));
            d->btnCreate->click();
            d->dxLength->setText(QStringLiteral("5"));
            d->btnCreate->click();
            d->dxSize->setText(QStringLiteral("5"));
            d->btnCreate->click();
            boxes = m_boxes;
        });
        runOn({"APP"}, "dxNewVArray");
        QCOMPARE(boxes, (QStringList{QStringLiteral("VARRAY型を作成しますか？"),
                                     QStringLiteral("サイズが入力されていません。"),
                                     QStringLiteral("VARRAY型を作成しますか？"),
                                     QStringLiteral("長さが入力されていません。"),
                                     QStringLiteral("VARRAY型を作成しますか？"),
                                     QStringLiteral("名前\"V\"は既に使用されています。")}));
        QVERIFY(m_sent.isEmpty());
    }

    // An object type built through the attribute dialog: the four lines, the edit and
    // delete buttons following the rows, and the nested-table layout without a size.
    void objectTypeFromDialogs()
    {
        QString typeText;
        bool editBefore = true, editAfter = false, delAfter = false;
        QStringList firstRow;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->edtTypeName->setText(QStringLiteral("T"));
            editBefore = d->btnEditA->isEnabled();
            addAttribute(d, QStringLiteral("a"), QStringLiteral("NUMBER"), QStringLiteral("10"));
            editAfter = d->btnEditA->isEnabled();
            delAfter = d->btnDelA->isEnabled();
            addAttribute(d, QStringLiteral("B"), QStringLiteral("VARCHAR2"), QStringLiteral("20"));
            firstRow = rowTexts(d->dxAttribute->topLevelItem(0), TfmUType::AttributeColumns);
            typeText = d->edtType->text();
            d->btnCreate->click();
        });
        runOn({"APP", "オブジェクト型"}, "dxNewUType");
        QVERIFY(!editBefore);
        QVERIFY(editAfter);
        QVERIFY(delAfter);
        QCOMPARE(firstRow, (QStringList{"A", "NUMBER(10)", "", "NUMBER", "10", "", ""}));
        QCOMPARE(typeText.split(kCrLf),
                 (QStringList{"CREATE TYPE APP.T AS OBJECT(", "A NUMBER(10), ", "B VARCHAR2(20)", ");"}));
        QCOMPARE(value(QStringLiteral(
                     "SELECT COUNT(*) FROM DBA_TYPE_ATTRS WHERE OWNER = 'APP' AND TYPE_NAME = 'T'")),
                 QStringLiteral("2"));
        QTreeWidgetItem *node = m_ws->dxObjTree->currentItem();
        QVERIFY(node);
        QCOMPARE(node->parent()->text(TfmSQLChild::dxObjType), QStringLiteral("OBJECT TYPE"));

        bool nested = false, sizeShown = true;
        whenShown<TfmUType>([&](TfmUType *d) {
            nested = d->rbType2->isChecked() && d->gbDataType->isVisible();
            sizeShown = d->dxLength->isVisible();
        });
        runOn({"APP"}, "dxNewNestTbl");
        QVERIFY(nested);
        QVERIFY(!sizeShown);
    }

    // Create-like on a type with a method, its pragma and a body: the method line with
    // its pragma, no SELF, the body whole although its code holds AS after the IS.
    void createLikeRegeneratesMethods()
    {
        QString typeText, body, bodyStatement;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->edtTypeName->setText(QStringLiteral("TM2"));
            typeText = d->edtType->text();
            body = d->memTypeBody->text();
            bodyStatement = d->edtTypeBody->text();
            d->btnCreate->click();
        });
        runOn({"APP", "オブジェクト型", "TM"}, "dxLikeUType");
        QCOMPARE(typeText, "CREATE TYPE APP.TM2 AS OBJECT(" + kCrLf + "N NUMBER(10, 2), " + kCrLf +
                               "MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER, " + kCrLf +
                               "PRAGMA RESTRICT_REFERENCES (F,WNDS,WNPS)" + kCrLf + ");");
        QCOMPARE(body,
                 QStringLiteral("MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER IS\r\n  BEGIN\r\n    RETURN "
                                "CAST(X AS NUMBER) + N;\r\n  END;"));
        QCOMPARE(bodyStatement,
                 kCrLf + "CREATE TYPE BODY APP.TM2 IS " + kCrLf + body + kCrLf + "END; " + kCrLf);
        QCOMPARE(m_sent, (QStringList{typeText, bodyStatement}));
        QCOMPARE(
            value(QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'APP' AND OBJECT_NAME = "
                                 "'TM2' AND OBJECT_TYPE = 'TYPE BODY'")),
            QStringLiteral("1"));
    }

    // Edit mode loads SELF like any parameter and the engine takes it back; two
    // overloads keep their own signatures.
    void editKeepsSelfAndOverloads()
    {
        QString typeText;
        whenShown<TfmUType>([&](TfmUType *d) {
            typeText = d->edtType->text();
            d->markModified();
            d->btnCreate->click();
        });
        runOn({"APP", "オブジェクト型", "TO2"}, "dxEditUType");
        QVERIFY2(typeText.contains(QStringLiteral("MEMBER FUNCTION F(SELF IN ")), qPrintable(typeText));
        QVERIFY2(typeText.contains(QStringLiteral(", X IN NUMBER) RETURN NUMBER")), qPrintable(typeText));
        QVERIFY2(typeText.contains(QStringLiteral(", S IN VARCHAR2, D IN DATE) RETURN VARCHAR2")),
                 qPrintable(typeText));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("オブジェクト型を更新しますか？")});
        QCOMPARE(
            value(QStringLiteral("SELECT COUNT(*) FROM DBA_TYPE_METHODS WHERE OWNER = 'APP' AND TYPE_NAME = "
                                 "'TO2'")),
            QStringLiteral("2"));
        QCOMPARE(
            value(QStringLiteral("SELECT COUNT(*) FROM DBA_METHOD_PARAMS WHERE OWNER = 'APP' AND TYPE_NAME = "
                                 "'TO2' AND METHOD_NO = 2")),
            QStringLiteral("3"));
    }

    // The method dialog on the second overload shows that overload's parameters; a
    // name typed into the new row gives a parameter with the defaults and a fresh new
    // row, an emptied name comes back, and OK rewrites only that overload's group.
    void methodDialogParameters()
    {
        QStringList shown, typed, restored, firstGroup, secondGroup;
        int rowsAfterTyping = 0;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->dxMethod->setCurrentItem(d->dxMethod->topLevelItem(1));
            whenShown<TfmUTypeMethod>([&](TfmUTypeMethod *m) {
                for (int i = 0; i < m->dxParam->topLevelItemCount(); ++i)
                    shown << m->dxParam->topLevelItem(i)->text(TfmUTypeMethod::dxParamName);
                QTreeWidgetItem *fresh = m->dxParam->topLevelItem(m->dxParam->topLevelItemCount() - 1);
                m->dxParam->setCurrentItem(fresh, TfmUTypeMethod::dxParamName);
                fresh->setText(TfmUTypeMethod::dxParamName, QStringLiteral("Q"));
                typed = rowTexts(fresh, TfmUTypeMethod::dxParamNo);
                rowsAfterTyping = m->dxParam->topLevelItemCount();
                m->LastCellText = QStringLiteral("Q");
                fresh->setText(TfmUTypeMethod::dxParamName, QString());
                restored = rowTexts(fresh, 1);
                m->btnOK->click();
            });
            d->btnEditM->click();
            const auto group = [d](int row) {
                QStringList names;
                const QTreeWidgetItem *g =
                    d->parameterGroup(TfmUType::methodKey(d->dxMethod->topLevelItem(row)));
                for (int i = 0; g && i < g->childCount(); ++i)
                    names << g->child(i)->text(TfmUType::dxParamName);
                return names;
            };
            firstGroup = group(0);
            secondGroup = group(1);
        });
        runOn({"APP", "オブジェクト型", "TO2"}, "dxEditUType");
        QCOMPARE(shown, (QStringList{"SELF", "S", "D", ""}));
        QCOMPARE(typed, (QStringList{"Q", "<なし>", "CHAR", "", "IN"}));
        QCOMPARE(rowsAfterTyping, 5);
        QCOMPARE(restored, QStringList{"Q"});
        QCOMPARE(firstGroup, (QStringList{"SELF", "X"}));
        QCOMPARE(secondGroup, (QStringList{"SELF", "S", "D", "Q"}));
    }

    // A body that only fails to compile is saved: no error, the body stored invalid.
    void invalidBodyIsSaved()
    {
        whenShown<TfmUType>([&](TfmUType *d) {
            d->edtTypeName->setText(QStringLiteral("TI"));
            addAttribute(d, QStringLiteral("A"), QStringLiteral("DATE"), QString());
            auto *method = new QTreeWidgetItem(d->dxMethod);
            method->setData(0, Qt::UserRole, d->newMethodKey());
            method->setText(TfmUType::dxMethodName, QStringLiteral("P"));
            method->setText(TfmUType::dxMethodType, QStringLiteral("PROCEDURE"));
            d->memTypeBody->setText(QStringLiteral(
                "MEMBER PROCEDURE P IS v NUMBER; BEGIN SELECT 1 INTO v FROM no_such_table; END;"));
            d->markModified();
            d->btnCreate->click();
        });
        runOn({"APP", "オブジェクト型"}, "dxNewUType");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("オブジェクト型を作成しますか？")});
        QCOMPARE(m_sent.size(), 2);
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Type));
        QCOMPARE(
            value(QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'APP' AND OBJECT_NAME = 'TI' "
                                 "AND OBJECT_TYPE = 'TYPE BODY'")),
            QStringLiteral("INVALID"));
    }

    // The attribute dialog: NUMBER(10, 2) from a REF type empties schema and REF; a
    // TIMESTAMP attribute keeps its type. The method dialog stores WNDS,RNPS, and
    // PROCEDURE empties the return columns.
    void dialogsWriteTheirRows()
    {
        QStringList refRow, tsRow, methodRow;
        QString tsType;
        whenShown<TfmUType>([&](TfmUType *d) {
            QTreeWidgetItem *ts = d->dxAttribute->topLevelItem(0);
            d->dxAttribute->setCurrentItem(ts);
            whenShown<TfmUTypeAttr>([&](TfmUTypeAttr *a) {
                tsType = a->cmbDataType->currentText();
                a->btnOK->click();
            });
            d->btnEditA->click();
            tsRow = rowTexts(ts, TfmUType::AttributeColumns);

            QTreeWidgetItem *b = d->dxAttribute->topLevelItem(1);
            b->setText(TfmUType::dxAttrSchema, QStringLiteral("APP"));
            b->setText(TfmUType::dxAttrType, QStringLiteral("TM"));
            b->setText(TfmUType::dxElemTypeMod, QStringLiteral("REF"));
            d->dxAttribute->setCurrentItem(b);
            whenShown<TfmUTypeAttr>([&](TfmUTypeAttr *a) {
                choose(a->cmbDataSchema, QStringLiteral("<なし>"));
                choose(a->cmbDataType, QStringLiteral("NUMBER"));
                a->dxSize->setText(QStringLiteral("10"));
                a->dxScale->setText(QStringLiteral("2"));
                a->btnOK->click();
            });
            d->btnEditA->click();
            refRow = rowTexts(b, TfmUType::AttributeColumns);

            whenShown<TfmUTypeMethod>([&](TfmUTypeMethod *m) {
                QTest::keyClicks(m->edtMethodName, QStringLiteral("p"));
                choose(m->cmbMethodType, QStringLiteral("PROCEDURE"));
                m->cbWnds->setChecked(true);
                m->cbRnps->setChecked(true);
                m->btnOKClick();
            });
            d->btnAddM->click();
            methodRow = rowTexts(d->dxMethod->topLevelItem(0), TfmUType::MethodColumns);
        });
        runOn({"APP", "オブジェクト型", "TS"}, "dxEditUType");
        QCOMPARE(tsType, QStringLiteral("TIMESTAMP"));
        QCOMPARE(tsRow.mid(1, 2), (QStringList{"TIMESTAMP", ""}));
        QCOMPARE(tsRow[TfmUType::dxAttrType], QStringLiteral("TIMESTAMP"));
        QCOMPARE(refRow, (QStringList{"B", "NUMBER(10, 2)", "", "NUMBER", "10", "2", ""}));
        QCOMPARE(methodRow, (QStringList{"P", "PROCEDURE", "", "", "", "", "WNDS,RNPS", ""}));
    }

    // A body refused half-way: the message, the type created and listed; the next apply
    // sends only the body. A read that fails while loading leaves apply off.
    void halfWayAndHalfLoaded()
    {
        QStringList firstBoxes;
        QStringList firstSent;
        bool open = false;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->edtTypeName->setText(QStringLiteral("TB"));
            addAttribute(d, QStringLiteral("A"), QStringLiteral("DATE"), QString());
            d->memTypeBody->setText(QStringLiteral("MEMBER PROCEDURE P IS BEGIN NULL; END;"));
            auto *method = new QTreeWidgetItem(d->dxMethod);
            method->setData(0, Qt::UserRole, d->newMethodKey());
            method->setText(TfmUType::dxMethodName, QStringLiteral("P"));
            method->setText(TfmUType::dxMethodType, QStringLiteral("PROCEDURE"));
            d->markModified();
            m_failStep = 1;
            d->btnCreate->click();
            firstBoxes = m_boxes;
            firstSent = m_sent;
            open = d->isVisible();
            m_failStep = -1;
            m_sent.clear();
            d->btnCreate->click();
        });
        runOn({"APP", "オブジェクト型"}, "dxNewUType");
        QVERIFY(open);
        QCOMPARE(firstBoxes.size(), 2);
        QVERIFY2(firstBoxes[1].contains(QStringLiteral("ORA-20002: step failed")), qPrintable(firstBoxes[1]));
        QCOMPARE(firstSent.size(), 1);
        QVERIFY(firstSent[0].startsWith(QStringLiteral("CREATE TYPE APP.TB AS OBJECT(")));
        QCOMPARE(m_sent, QStringList{kCrLf + "CREATE OR REPLACE TYPE BODY APP.TB IS " + kCrLf +
                                     "MEMBER PROCEDURE P IS BEGIN NULL; END;" + kCrLf + "END; " + kCrLf});
        QTreeWidgetItem *folder =
            childNamed(rootNamed(m_ws, QStringLiteral("APP")), QStringLiteral("オブジェクト型"));
        QVERIFY(childNamed(folder, QStringLiteral("TB")));
        QCOMPARE(value(QStringLiteral(
                     "SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'APP' AND OBJECT_NAME = 'TB'")),
                 QStringLiteral("2"));

        for (int read : {2, 3, 5}) {
            m_failRead = read;
            bool applyEnabled = true, reasonShown = false;
            whenShown<TfmUType>([&](TfmUType *d) {
                d->markModified();
                applyEnabled = d->btnCreate->isEnabled();
                reasonShown = d->lblHalfLoaded->isVisible();
            });
            runOn({"APP", "オブジェクト型", "TM"}, "dxEditUType");
            QVERIFY2(!applyEnabled, qPrintable(QString::number(read)));
            QVERIFY(reasonShown);
        }
    }

    // Hidden in reference mode: the object source window's use. Checking rbType3 leaves
    // both statements in edtSQL; closing asks nothing and keeps the size under the
    // object types' key.
    void hiddenReference()
    {
        writeWindowSize(QStringLiteral("ObjectType"), QStringLiteral("fmUType"), WindowSize{false, 0, 0}, 416,
                        426);
        m_ws->EditorMode = objcmd::ReferenceMode;
        m_ws->TypeKind = 0;
        m_ws->SelectedSchema = QStringLiteral("APP");
        m_ws->SelectedObject = QStringLiteral("TM");
        QPointer<TfmDesigner> d = objcmd::createDesigner(objcmd::DesignerKind::Type, m_ws, m_ws);
        QVERIFY(d);
        auto *type = qobject_cast<TfmUType *>(d.data());
        QVERIFY(type);
        type->rbType3->setChecked(true);
        const QString sql = type->edtSQL->text();
        QVERIFY2(sql.startsWith(QStringLiteral("CREATE TYPE APP.TM AS OBJECT(")), qPrintable(sql));
        QVERIFY2(sql.contains(QStringLiteral("CREATE TYPE BODY APP.TM IS ")), qPrintable(sql));
        type->resize(560, 480);
        type->close();
        QCoreApplication::processEvents();
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Type));
        QVERIFY(m_boxes.isEmpty());
        const WindowSize size =
            readWindowSize(QStringLiteral("ObjectType"), QStringLiteral("fmUType"), 416, 426);
        QCOMPARE(size.height, 480);
        QCOMPARE(size.width, 560);
    }

    void hiddenSourceStep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("create"); // empty: a type of the fixture
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("text");
        QTest::newRow("varray") << "HV"
                                << "CREATE TYPE HV AS VARRAY(5) OF NUMBER" << 0 << "rbType1"
                                << "CREATE TYPE APP.HV AS \r\nVARRAY(5) OF NUMBER";
        QTest::newRow("nested table") << "HN"
                                      << "CREATE TYPE HN AS TABLE OF DATE" << 1 << "rbType2"
                                      << "CREATE TYPE APP.HN AS \r\nTABLE OF DATE";
        QTest::newRow("object type") << "TM"
                                     << "" << 2 << "rbType3"
                                     << "CREATE TYPE APP.TM AS OBJECT(";
    }

    // The object source window's step: the radio of the dictionary's kind is checked and
    // edtSQL is built for it, also when loading had checked that radio already (no
    // toggle then).
    void hiddenSourceStep()
    {
        QFETCH(QString, name);
        QFETCH(QString, create);
        QFETCH(int, kind);
        QFETCH(QString, radio);
        QFETCH(QString, text);
        if (!create.isEmpty())
            app(create);
        m_ws->EditorMode = objcmd::ReferenceMode;
        m_ws->SelectedSchema = QStringLiteral("APP");
        m_ws->SelectedObject = name;
        QPointer<TfmDesigner> d = objcmd::createDesigner(objcmd::DesignerKind::Type, m_ws, m_ws);
        QVERIFY(d);
        auto *type = qobject_cast<TfmUType *>(d.data());
        QVERIFY(type);
        QVERIFY(!type->HalfLoaded);
        // A text gone stale is built again by the step.
        type->edtSQL->setText(QString());
        objcmd::HiddenSource source;
        source.typeKind = kind;
        type->hiddenSourceStep(source);
        QVERIFY(type->findChild<QRadioButton *>(radio)->isChecked());
        const QString sql = type->edtSQL->text();
        QVERIFY2(sql.startsWith(text), qPrintable(sql));
        QVERIFY(!type->isVisible());
        type->close();
        QCoreApplication::processEvents();
        QVERIFY(m_boxes.isEmpty());
        if (!create.isEmpty())
            app(QStringLiteral("DROP TYPE ") + name);
    }

    // The object type designer with two attributes and a method, as a picture.
    void screenshotOfObjectType()
    {
        writeWindowSize(QStringLiteral("ObjectType"), QStringLiteral("fmUType"), WindowSize{false, 416, 426},
                        416, 426);
        QString path;
        bool saved = false;
        QStringList outside;
        whenShown<TfmUType>([&](TfmUType *d) {
            d->btnSQL->click();
            QCoreApplication::processEvents();
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            path = folder + QStringLiteral("/type_designer_object.png");
            saved = d->grab().save(path);
            for (QWidget *w : d->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(d) || w->isWindow())
                    continue;
                const QRect r(w->mapTo(d, QPoint(0, 0)), w->size());
                if (!d->rect().contains(r))
                    outside << w->objectName();
            }
        });
        runOn({"APP", "オブジェクト型", "TSHOT"}, "dxRefUType");
        QVERIFY2(saved, qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
        outside.removeAll(QString());
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u',')));
    }
};

QTEST_MAIN(TestTypeDesigner)
#include "tst_type_designer.moc"
