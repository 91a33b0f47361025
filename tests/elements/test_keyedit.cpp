/*
 * Checks the dialog that defines a text element: splitting a text into options, what OK writes for
 * each of the seven kinds, what it refuses, and how its lists are filled and checked. A dialog is
 * built either on an existing key, which OK changes in place, or on null, which makes OK create a
 * key. Rows that a test adds to the database go in before the dialog is built. The kind index used
 * throughout is the position in the kinds table of okPerKind.
 */
#include "document/dialogs/Frm_KeyEdt.h"

#include "core/datamodule/tdmod.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Matches by prefix because a group entry shows its number directly followed by its name, as in
// S.02体格检查. Gives null when nothing matches, so it also serves as an existence check.
QListWidgetItem *item(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchStartsWith);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks an item as the user does: the single-check rule runs on the button release.
void click(QListWidget *list, QListWidgetItem *target)
{
    // The click position is taken in viewport coordinates, so an item scrolled out of view would
    // be missed without this.
    list->scrollToItem(target);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(target).center());
}

QStringList checked(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

// Fills fields that belong to different kinds at once, so that a test can tell which of them OK
// rewrites, empties or leaves alone.
TDocKey sample()
{
    TDocKey key;
    key.GUID = QStringLiteral("OLDGUID");
    key.kind = QStringLiteral("有备选项");
    key.values = {QStringLiteral("甲"), QStringLiteral("乙")};
    key.IsMutile = true;
    key.SplitStr = QStringLiteral(",");
    key.DefineStr = QStringLiteral("甲");
    key.DateGroupNo = QStringLiteral("S.01");
    key.DateFiled = QStringLiteral("old field");
    key.TimeFormate = QStringLiteral("hh:nn");
    key.BdsKind = QStringLiteral("kept");
    return key;
}

}

class TestKeyEdit : public QObject {
    Q_OBJECT
private slots:
    void splitText_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("options");
        // After the last separator nothing is left, and a blank rest gives no option. An empty
        // piece before a separator does count, as the next row shows.
        QTest::newRow("trailing separator") << "A、B、" << "、" << QStringList{"A", "B"};
        QTest::newRow("leading separator") << "、A" << "、" << QStringList{"", "A"};
        // Without a separator the whole text is the single option; if it is blank, as in the next
        // row, there is none.
        QTest::newRow("empty separator") << "A、B" << "" << QStringList{"A、B"};
        QTest::newRow("blank text") << "  " << "" << QStringList{};
        QTest::newRow("two characters") << "A--B--C" << "--" << QStringList{"A", "B", "C"};
        QTest::newRow("blank rest") << "A, " << "," << QStringList{"A"};
    }
    // The choices are the options followed by the whole source. For A、B with an empty separator
    // that means the same text appears twice.
    void splitText()
    {
        QFETCH(QString, source);
        QFETCH(QString, separator);
        QFETCH(QStringList, options);
        const Tfm_KeyEdt::Split result = Tfm_KeyEdt::SplitText(source, separator);
        QCOMPARE(result.options, options);
        QCOMPARE(result.choices, options + QStringList{source});
        QCOMPARE(result.defaultText, source);
    }

    void splittingInTheDialog_data() { TestDatabase::addBackendRows(); }
    void splittingInTheDialog()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
        QCOMPARE(dialog.defaultname->currentText(), QStringLiteral("/"));
        QCOMPARE(dialog.TimeList->count(), 5);
        QCOMPARE(dialog.DateFieldCheck->count(), 5);
        QVERIFY(item(dialog.DatefiledList, QStringLiteral("住院号")));
        QCOMPARE(dialog.Groups->count(), 8);
        dialog.SetKindIndex(1);
        dialog.name->setText(QStringLiteral("A、B、"));
        // Entering the separator triggers the split of the name set above, so the options and the
        // default follow without a button press.
        dialog.suiEdit1->setText(QStringLiteral("、"));
        QCOMPARE(dialog.SelLines->toPlainText(), QStringLiteral("A\nB"));
        QStringList choices;
        for (int i = 0; i < dialog.defaultname->count(); ++i)
            choices << dialog.defaultname->itemText(i);
        // The three fixed entries stay in front, followed by the two options and the whole text: 3
        // + 2 + 1 = 6. The trailing separator adds no third option.
        QCOMPARE(choices, (QStringList{"/", "无", "正常", "A", "B", "A、B、"}));
        QCOMPARE(dialog.defaultname->currentText(), QStringLiteral("A、B、"));
    }

    void okPerKind_data()
    {
        // The backend column has to come first, because the rows below stream the backend name
        // before the kind.
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("kind");
        for (const QString &backend : TestDatabase::backendNames())
            for (int kind = 0; kind < 7; ++kind)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(backend).arg(kind))) << backend << kind;
    }
    // The key starts as kind 1 and is confirmed once as each kind. GUID and BdsKind survive all of
    // them, while group number and data field are emptied unless the chosen kind uses them.
    void okPerKind()
    {
        QFETCH(int, kind);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDocKey key = sample();
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), &key);
        QCOMPARE(dialog.KindIndex(), 1);
        QCOMPARE(dialog.SelLines->toPlainText(), QStringLiteral("甲\n乙"));
        QVERIFY(dialog.selectMulti->isChecked());
        QCOMPARE(checked(dialog.Groups), QStringList{"S.01主诉"});
        dialog.open();
        dialog.SetKindIndex(kind);
        dialog.defaultname->setEditText(QStringLiteral("内容"));
        dialog.mustFill->setChecked(true);
        if (kind == 2) {
            // The closing line break must not add a third, empty option: the key ends up with 一
            // and 二.
            dialog.SelLines->setPlainText(QStringLiteral("一\n二\n"));
            dialog.split->setEditText(QStringLiteral("/"));
        }
        // A data field element needs a checked field, or OK would refuse. The format beside it is
        // optional to the refusals tested below, but is checked here to see it stored.
        if (kind == 3) {
            click(dialog.DatefiledList, item(dialog.DatefiledList, QStringLiteral("入院日期")));
            click(dialog.DateFieldCheck, item(dialog.DateFieldCheck, QStringLiteral("yyyy-mm-dd hh:nn")));
        }
        // S.01 is checked from the stored key; the click on S.02 replaces it, as the list allows
        // one check.
        if (kind == 6)
            click(dialog.Groups, item(dialog.Groups, QStringLiteral("S.02")));
        dialog.Button1->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Key, &key);
        const char *const kinds[] = {"自由输入", "有备选项", "固定选项", "数据字段", "时间数据", "医院名称", "数据组"};
        QCOMPARE(key.kind, QString::fromUtf8(kinds[kind]));
        QCOMPARE(key.GUID, QStringLiteral("OLDGUID"));
        QCOMPARE(key.DefineStr, QStringLiteral("内容"));
        QCOMPARE(key.resulttext, QStringLiteral("内容"));
        QVERIFY(key.Must);
        // The sample's S.01 is gone for the other kinds, so a key does not keep a group it no
        // longer stands for.
        QCOMPARE(key.DateGroupNo, kind == 6 ? QStringLiteral("S.02") : QString());
        QCOMPARE(key.DateFiled, kind == 3 ? QStringLiteral("入院日期") : QString());
        QCOMPARE(key.BdsKind, QStringLiteral("kept"));
        if (kind == 2) {
            QCOMPARE(key.values, (QStringList{"一", "二"}));
            QCOMPARE(key.SplitStr, QStringLiteral("/"));
        } else if (kind != 1) {
            // The option list and separator are written for option kinds only; the others leave
            // the old ones in the key.
            QCOMPARE(key.values, (QStringList{"甲", "乙"}));
            QCOMPARE(key.SplitStr, QStringLiteral(","));
        }
        if (kind == 3)
            QCOMPARE(key.DateFiledTimeFormate, QStringLiteral("yyyy-mm-dd hh:nn"));
        // Only kind 4 writes this format. No entry is clicked here, and the result is yyyy-mm-dd,
        // not the stored hh:nn.
        QCOMPARE(key.TimeFormate, kind == 4 ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("hh:nn"));
    }

    void refusalsKeepTheElement_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("message");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/options")) << backend << 1 << true << "选择项数据为空！";
            QTest::newRow(qPrintable(backend + "/fixed")) << backend << 2 << true << "选择项数据为空！";
            QTest::newRow(qPrintable(backend + "/field")) << backend << 3 << true << "请选择关联数据字段！";
            QTest::newRow(qPrintable(backend + "/group")) << backend << 6 << true << "请选择元素组！";
            QTest::newRow(qPrintable(backend + "/no uid")) << backend << 6 << false << "所选数据组没有UID！";
        }
    }
    // A refused OK shows one message, leaves the dialog open and does not touch the key. For a new
    // element no key is created either.
    void refusalsKeepTheElement()
    {
        QFETCH(int, kind);
        QFETCH(bool, given);
        QFETCH(QString, message);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The UID is a single blank, which counts as having none.
        QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, "
                                                       "IsCustom, IsUse, UID) values ('X.01', '无号', 1, 1, ' ')")));
        TDocKey key = sample();
        // With the sample's S.01 still checked, the group kind would pass instead of asking for a
        // group.
        key.DateGroupNo.clear();
        const TDocKey before = key;
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), given ? &key : nullptr);
        dialog.open();
        dialog.SetKindIndex(kind);
        // Takes away the options loaded from the key, so the two option kinds have nothing to
        // store.
        dialog.SelLines->clear();
        // The UID matters for a new element because it becomes the GUID, so this case gets past
        // the missing-group message and fails on the blank UID.
        if (!given)
            click(dialog.Groups, item(dialog.Groups, QStringLiteral("X.01")));
        dialog.Button1->click();
        QCOMPARE(fixture.messages().texts(), QStringList{message});
        QCOMPARE(fixture.messages().captions(), QStringList{"错误："});
        QVERIFY(dialog.isVisible());
        QVERIFY(key == before);
        QCOMPARE(dialog.Key, given ? &key : nullptr);
    }

    void newElements_data() { TestDatabase::addBackendRows(); }
    // A new data group element takes the group's UID as its GUID, so two elements of one group
    // share 000003. Other kinds get a fresh GUID of 32 characters, as the free input element at
    // the end does.
    void newElements()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QStringList guids;
        for (int i = 0; i < 2; ++i) {
            Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
            dialog.open();
            dialog.SetKindIndex(6);
            click(dialog.Groups, item(dialog.Groups, QStringLiteral("S.03")));
            dialog.Button1->click();
            QVERIFY(dialog.Key);
            guids << dialog.Key->GUID;
        }
        QCOMPARE(guids, (QStringList{"000003", "000003"}));
        Tfm_KeyEdt free(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
        free.open();
        free.Button1->click();
        QCOMPARE(free.Key->GUID.size(), 32);
        QCOMPARE(free.Key->kind, QStringLiteral("自由输入"));
        QCOMPARE(free.Key->DefineStr, QStringLiteral("/"));
    }

    void singleCheckAndFilter_data() { TestDatabase::addBackendRows(); }
    void singleCheckAndFilter()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // P.01 is in use and joins the eight groups already there, making nine; P.02 has IsUse 0
        // and stays out of the list.
        QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, "
                                                       "IsCustom, IsUse, UID) values ('P.01', '100%_量', 1, 1, "
                                                       "'000100'), ('P.02', '停用', 1, 0, '000101')")));
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
        dialog.open();
        dialog.SetKindIndex(6);
        QCOMPARE(dialog.Groups->count(), 9);
        click(dialog.Groups, item(dialog.Groups, QStringLiteral("S.01")));
        click(dialog.Groups, item(dialog.Groups, QStringLiteral("S.02")));
        QCOMPARE(checked(dialog.Groups), QStringList{"S.02体格检查"});
        // Both characters are wildcards in an SQL LIKE pattern and would match all nine groups.
        // Exactly one hit shows they are searched for literally.
        dialog.edt_fiter->setText(QStringLiteral("%_"));
        QCOMPARE(dialog.Groups->count(), 1);
        QCOMPARE(dialog.Groups->item(0)->text(), QStringLiteral("P.01100%_量"));
        dialog.edt_fiter->setText(QStringLiteral("体格"));
        QCOMPARE(dialog.Groups->count(), 1);
        dialog.edt_fiter->clear();
        QCOMPARE(dialog.Groups->count(), 9);
        // Filtering drops the check: S.02 was checked before, and the full list comes back with
        // nothing checked.
        QVERIFY(checked(dialog.Groups).isEmpty());
    }

    void storedFieldShowsChecked_data() { TestDatabase::addBackendRows(); }
    void storedFieldShowsChecked()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDocKey key;
        key.kind = QStringLiteral("数据字段");
        key.DateFiled = QStringLiteral("入院日期");
        key.DateFiledTimeFormate = QStringLiteral("hh:nn");
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), &key);
        QCOMPARE(dialog.Notebook1->currentWidget()->objectName(), QStringLiteral("datefiled"));
        QCOMPARE(checked(dialog.DatefiledList), QStringList{"入院日期"});
        // The stored format must match an entry in full: yyyy-mm-dd hh:nn also contains hh:nn but
        // stays unchecked.
        QCOMPARE(checked(dialog.DateFieldCheck), QStringList{"hh:nn"});
    }

    // Type 1 leads to options, 2 to free input and 3 to a data field. Type 7 stands for the rest,
    // which leave the kind as it was.
    void basicElementPerType_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/select")) << backend << 1 << 1;
            QTest::newRow(qPrintable(backend + "/input")) << backend << 2 << 0;
            QTest::newRow(qPrintable(backend + "/patient")) << backend << 3 << 3;
            QTest::newRow(qPrintable(backend + "/other")) << backend << 7 << 4;
        }
    }
    void basicElementPerType()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICELEMENTTREE (id, ParentID, isDir, "
                                                       "caption, BasicElementTypeID, IsMultiSelect) values "
                                                       "(5, -1, 0, '神志', :type, 1)"),
                                        {{QStringLiteral(":type"), type}}));
        // Options and default value exist for every type, so the checks below show that each is
        // read only for the type it belongs to.
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICSELECTELEMENTITEMLIST "
                                                       "(BasicSelectElementID, idx, itemtext) values (5, 0, '清醒'), "
                                                       "(5, 1, '嗜睡')")));
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_BASICINPUTELEMENTINFO (BasicInputElementID, "
                                                       "DefaultValue) values (5, '默认')")));
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
        // Set beforehand to a kind that types 1 to 3 do not lead to, so both a change and its
        // absence can be seen.
        dialog.SetKindIndex(4);
        dialog.TakeBasicElement(5);
        QCOMPARE(dialog.KindIndex(), kind);
        QVERIFY(dialog.selectMulti->isChecked());
        QCOMPARE(dialog.SelLines->toPlainText(), type == 1 ? QStringLiteral("清醒\n嗜睡") : QString());
        QCOMPARE(dialog.defaultname->currentText(), type == 2 ? QStringLiteral("默认") : QStringLiteral("/"));
        // No element has this id, so the dialog keeps the kind it had.
        dialog.TakeBasicElement(99);
        QCOMPARE(dialog.KindIndex(), kind);
    }

    void programsWithoutDataGroups_data() { TestDatabase::addBackendRows(); }
    // In this program the data group kind is left out, so six kind buttons remain of seven. The
    // default text is still stored, but resulttext stays empty, whereas okPerKind sees it filled
    // with the same text.
    void programsWithoutDataGroups()
    {
        ProgramFixture fixture(QStringLiteral("warddesk"));
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
        QCOMPARE(dialog.KindButtons->buttons().size(), 6);
        // isHidden() is used because the dialog is not open yet: isVisible() would be false for
        // all its children at this point.
        QVERIFY(dialog.groupBox->isHidden());
        dialog.open();
        dialog.defaultname->setEditText(QStringLiteral("x"));
        dialog.Button1->click();
        QCOMPARE(dialog.Key->GUID.size(), 32);
        QCOMPARE(dialog.Key->DefineStr, QStringLiteral("x"));
        QVERIFY(dialog.Key->resulttext.isEmpty());
    }
};

QTEST_MAIN(TestKeyEdit)
#include "test_keyedit.moc"
