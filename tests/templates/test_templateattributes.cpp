/*
 * Opens the template attribute dialog with an empty number for a new template or with the number
 * of a stored one, sets its controls and clicks its buttons. The dialog is not executed modally:
 * the clicks go straight to the buttons, and result(), the public members and the stored columns
 * are read afterwards. The fixture comes first, because it holds the database and the program name
 * that decides which kinds are offered, how they are captioned and whether a save is logged. Data
 * functions run the same steps for each backend.
 */
#include "tests/templates/templatefixture.h"
#include "tests/support/child.h"

#include "core/datamodule/tdmod.h"
#include "templates/attributes/Frm_mdsx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The template attribute dialog driven by its controls: what it shows of a stored row, the checks
// of a save in their order, the columns it writes, the number it hands back and the log rows.
class TestTemplateAttributes : public QObject {
    Q_OBJECT

private:
    // Chooses an item by caption. An empty caption is not in the list, so findText gives -1 and
    // the choice is cleared; the rows without an item depend on this.
    static void chooseItem(Tfm_MdSx &form, const QString &caption)
    {
        auto *items = child<QComboBox>(form, "cb_ywy");
        items->setCurrentIndex(items->findText(caption));
    }

private slots:
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("gsbh");  // "" new, "B" the stored 日常病程记录
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message"); // "" when the save passes
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("blank name") << "" << "   " << "首次病程" << "模板名称不能为空！";
            *row("blank name before item") << "" << "" << "" << "模板名称不能为空！";
            *row("no item") << "" << "新模板" << "" << "所属业务域不能为空！";
            *row("second basic information") << "" << "基本信息二" << "基本信息" << "基础信息模板已存在!";
            *row("basic check before name") << "" << "基本信息" << "基本信息" << "基础信息模板已存在!";
            *row("name of another item, trimmed") << "" << " 首次病程记录 " << "日常病程" << "模板名称已存在!";
            *row("new name") << "" << " 新模板 " << "首次病程" << "";
            *row("change takes another name") << "B" << "首次病程记录" << "首次病程" << "";
            *row("change of the basic item") << "B" << "日常病程记录" << "基本信息" << "";
        }
    }
    void checksInOrder()
    {
        QFETCH(QString, backend);
        QFETCH(QString, gsbh);
        QFETCH(QString, name);
        QFETCH(QString, item);
        QFETCH(QString, message);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The second value is the item's number: 10 is 首次病程, 62 基本信息 and 11 日常病程. A result above 0
        // is the new row's number.
        QVERIFY(f.addTemplate({"首次病程记录", 10}) > 0);
        QVERIFY(f.addTemplate({"基本信息", 62}) > 0);
        const int stored = f.addTemplate({"日常病程记录", 11});
        QVERIFY(stored > 0);
        // Counted after the three inserts, so that later differences come from the dialog alone.
        const int before = f.count("select count(*) from Emr_BlGSNew");

        // "B" stands for a number that is known only once the row is inserted; otherwise the empty
        // text asks for a new template.
        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), gsbh == "B" ? QString::number(stored) : QString());
        child<QLineEdit>(form, "Edit1")->setText(name);
        chooseItem(form, item);
        child<QPushButton>(form, "bu_ok")->click();

        if (message.isEmpty()) {
            QCOMPARE(f.messages().texts(), QStringList());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(f.value(form.GSBH.toInt(), "GsMc").toString(), name);
            // A new template adds one row, a change none.
            QCOMPARE(f.count("select count(*) from Emr_BlGSNew"), before + (gsbh.isEmpty() ? 1 : 0));
        } else {
            QCOMPARE(f.messages().texts(), QStringList{message});
            QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("错误：")});
            // Rejected is also the initial result of a dialog, so this says that the save did not
            // accept it, not that the dialog was closed.
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QCOMPARE(f.count("select count(*) from Emr_BlGSNew"), before);
            // After a refusal the typed name stays as it was, spaces included, so the user can
            // correct it.
            QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), name);
        }
    }

    void storedRowShown_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        // Kind and sex are QVariant columns so that a row can carry a null as well as a number.
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QString>("specialty");
        QTest::addColumn<QVariant>("sex");
        QTest::addColumn<QString>("kindButton");
        QTest::addColumn<QString>("sexButton");
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("standard") << "doctordesk" << QVariant(0) << "" << QVariant(0) << "RadioButton2" << "suiRadioButton1";
            *row("personal") << "doctordesk" << QVariant(2) << "" << QVariant(1) << "RadioButton3" << "suiRadioButton2";
            *row("specialty") << "doctordesk" << QVariant(1) << "外科" << QVariant(2) << "RadioButton1" << "suiRadioButton3";
            *row("kind 1 without department") << "doctordesk" << QVariant(1) << "" << QVariant(0) << "RadioButton2"
                                              << "suiRadioButton1";
            *row("null kind, odd sex") << "doctordesk" << QVariant() << "" << QVariant(7) << "RadioButton2"
                                       << "suiRadioButton3";
            *row("null sex") << "doctordesk" << QVariant(0) << "" << QVariant() << "RadioButton2" << "suiRadioButton1";
            *row("admindesk: kind not read") << "admindesk" << QVariant(2) << "" << QVariant(0) << "RadioButton2"
                                             << "suiRadioButton1";
            *row("admindesk: department read") << "admindesk" << QVariant(1) << "内科" << QVariant(0) << "RadioButton1"
                                               << "suiRadioButton1";
        }
    }
    void storedRowShown()
    {
        QFETCH(QString, backend);
        QFETCH(QString, program);
        QFETCH(QVariant, kind);
        QFETCH(QString, specialty);
        QFETCH(QVariant, sex);
        QFETCH(QString, kindButton);
        QFETCH(QString, sexButton);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        TemplateFixture::Template t{"查房记录", 11, kind, specialty};
        t.sex = sex;
        // Sets the flag that suiCheckBox1 shows. The one behind suiCheckBox2 is left at its
        // default and has to appear unchecked.
        t.single = 1;
        t.remark = "默认";
        const int gsbh = f.addTemplate(t);
        QVERIFY(gsbh > 0);

        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(gsbh));
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QStringLiteral("查房记录"));
        QCOMPARE(child<QComboBox>(form, "cb_ywy")->currentText(), QStringLiteral("日常病程"));
        QVERIFY(child<QRadioButton>(form, qPrintable(kindButton))->isChecked());
        QVERIFY(child<QRadioButton>(form, qPrintable(sexButton))->isChecked());
        QVERIFY(child<QCheckBox>(form, "suiCheckBox1")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "suiCheckBox2")->isChecked());
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(), QStringLiteral("默认"));
        auto *departments = child<QComboBox>(form, "ComboBox1");
        QCOMPARE(departments->currentText(), specialty);
        // The department list starts disabled even for a specialty row that shows its department.
        QVERIFY(!departments->isEnabled());
        for (const char *b : {"RadioButton1", "RadioButton2", "RadioButton3"})
            QVERIFY(child<QRadioButton>(form, b)->isEnabled());

        // In the specialty rows this button is already checked. A click on it emits clicked but
        // not toggled, and the list must be enabled all the same.
        child<QRadioButton>(form, "RadioButton1")->click();
        QVERIFY(departments->isEnabled());
        departments->setCurrentIndex(departments->findText("内科"));
        // Leaving the specialty kind disables the list and also clears it, so 内科 does not linger
        // as a hidden choice.
        child<QRadioButton>(form, "RadioButton3")->click();
        QVERIFY(!departments->isEnabled());
        QCOMPARE(departments->currentIndex(), -1);
    }

    void itemsOfEnabledCategories_data() { TestDatabase::addBackendRows(); }
    void itemsOfEnabledCategories()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        auto *items = child<QComboBox>(form, "cb_ywy");
        QStringList shown;
        for (int i = 0; i < items->count(); ++i)
            shown << items->itemText(i) + "=" + items->itemData(i).toString();
        // Each entry keeps the item's number as its data, and the list runs in ascending order of
        // these numbers. The whole list is compared, so an additional item would fail too.
        QCOMPARE(shown, QStringList({"首次病程=10", "日常病程=11", "一般护理记录=24", "基本信息=62"}));
        // Nothing is preselected, so a new template can't get an item by accident.
        QCOMPARE(items->currentIndex(), -1);
        // The fixture's two departments, 内科 and 外科.
        QCOMPARE(child<QComboBox>(form, "ComboBox1")->count(), 2);
    }

    void newTemplate_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("personalLocked");
        QTest::addColumn<QString>("standardCaption");
        QTest::addColumn<int>("savedKind");
        QTest::addColumn<QStringList>("log");
        for (const QString &b : TestDatabase::backendNames()) {
            // The tag is streamed as well, so it serves both as the row's name and as the value of
            // the program column.
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b << tag); };
            *row("doctordesk") << true << "标准模板" << 2
                               << QStringList{"医生工作站|模板管理|新增|新增 巡视记录(个人模板)|张医生|D1"};
            *row("admindesk") << false << "标准模板" << 0 << QStringList();
            *row("nursedesk") << false << "基本模板" << 0 << QStringList();
            *row("warddesk") << true << "基本模板" << 2 << QStringList();
            *row("recorddesk") << true << "标准模板" << 2 << QStringList();
        }
    }
    void newTemplate()
    {
        QFETCH(QString, backend);
        QFETCH(QString, program);
        QFETCH(bool, personalLocked);
        QFETCH(QString, standardCaption);
        QFETCH(int, savedKind);
        QFETCH(QStringList, log);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));

        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        auto *standard = child<QRadioButton>(form, "RadioButton2");
        QCOMPARE(standard->text(), standardCaption);
        // Where the kind is fixed, the personal button is checked and the other two are disabled.
        // Elsewhere the dialog starts on standard and leaves the choice open.
        QCOMPARE(child<QRadioButton>(form, "RadioButton3")->isChecked(), personalLocked);
        QCOMPARE(standard->isChecked(), !personalLocked);
        QCOMPARE(standard->isEnabled(), !personalLocked);
        QCOMPARE(child<QRadioButton>(form, "RadioButton1")->isEnabled(), !personalLocked);
        QCOMPARE(form.Kind, personalLocked ? 2 : 0);
        QVERIFY(!child<QComboBox>(form, "ComboBox1")->isEnabled());

        child<QLineEdit>(form, "Edit1")->setText(" 巡视记录");
        chooseItem(form, "一般护理记录");
        // These settings come back as numbers below: the third sex button as SexFiter 2,
        // suiCheckBox2 as MustFiter 1, and the untouched suiCheckBox1 as issingle 0.
        child<QRadioButton>(form, "suiRadioButton3")->setChecked(true);
        child<QCheckBox>(form, "suiCheckBox2")->setChecked(true);
        child<QPlainTextEdit>(form, "Memo1")->setPlainText("备注一");
        // With the second taken off again in the comparison below, this leaves two seconds of
        // slack. A save at 10:00:05.7 stored as 10:00:05 is then still later than 10:00:03.7.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        child<QPushButton>(form, "bu_ok")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.messages().texts(), QStringList());
        QCOMPARE(form.operation, QStringLiteral("新增"));
        // The member holds the item's number as text, while the column is compared as an integer.
        QCOMPARE(form.YWHDNO, QStringLiteral("24"));
        const int gsbh = form.GSBH.toInt();
        QCOMPARE(f.value(gsbh, "GsMc").toString(), QStringLiteral(" 巡视记录"));
        QCOMPARE(f.value(gsbh, "YWHDNO").toInt(), 24);
        QCOMPARE(f.value(gsbh, "kind").toInt(), savedKind);
        QCOMPARE(f.value(gsbh, "SexFiter").toInt(), 2);
        QCOMPARE(f.value(gsbh, "issingle").toInt(), 0);
        QCOMPARE(f.value(gsbh, "MustFiter").toInt(), 1);
        QCOMPARE(f.value(gsbh, "BZ").toString(), QStringLiteral("备注一"));
        QCOMPARE(f.value(gsbh, "Zhxgr").toString(), QStringLiteral("张医生"));
        QCOMPARE(f.value(gsbh, "SpecialistName").toString(), QString());
        QVERIFY(f.value(gsbh, "zhxgrq").toDateTime() >= before.addSecs(-1));
        // The dialog writes attributes and no body, which reads back as the text "<null>".
        QCOMPARE(f.value(gsbh, "GsRl").toString(), QStringLiteral("<null>"));
        QCOMPARE(f.program().logRows(), log);
    }

    // Two rows share name and item: the one changed keeps its number and the other stays as it was.
    void changeKeepsItsNumber_data() { TestDatabase::addBackendRows(); }
    void changeKeepsItsNumber()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The fixture files two rows with equal name and item but kinds 0 and 2. An update that
        // searched by name and item could not tell them apart, so the number has to decide.
        const int first = f.addTemplate({"出院记录", 10, 0});
        const int second = f.addTemplate({"出院记录", 10, 2});
        QVERIFY(first > 0 && second > first);
        // Taken before the dialog opens, to prove later that the first row was left alone.
        const QVariant firstRemark = f.value(first, "BZ");

        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(second));
        // Enables the department list, which is disabled after loading; the choice of 外科 follows.
        child<QRadioButton>(form, "RadioButton1")->click();
        auto *departments = child<QComboBox>(form, "ComboBox1");
        departments->setCurrentIndex(departments->findText("外科"));
        child<QPlainTextEdit>(form, "Memo1")->setPlainText("改过");
        child<QPushButton>(form, "bu_ok")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.GSBH, QString::number(second));
        QCOMPARE(form.operation, QStringLiteral("修改"));
        // The row turns from personal to specialty, so kind and department have to be written
        // together.
        QCOMPARE(f.value(second, "kind").toInt(), 1);
        QCOMPARE(f.value(second, "SpecialistName").toString(), QStringLiteral("外科"));
        QCOMPARE(f.value(second, "BZ").toString(), QStringLiteral("改过"));
        // The body filed by the fixture must survive, since a change of attributes has no business
        // with it.
        QCOMPARE(f.value(second, "GsRl").toByteArray(), TemplateFixture::body("出院记录"));
        QCOMPARE(f.value(first, "BZ"), firstRemark);
        QCOMPARE(f.value(first, "kind").toInt(), 0);
        // The log names the kind after the change, 专科模板 for kind 1, and has no space before the
        // name because this one begins without any.
        QCOMPARE(f.program().logRows(),
                 QStringList{"医生工作站|模板管理|修改|修改出院记录(专科模板)|张医生|D1"});

    }

    void presetAndLockedKind_data() { TestDatabase::addBackendRows(); }
    void presetAndLockedKind()
    {
        // admindesk by itself starts on standard with the buttons enabled, so both the personal
        // kind and the lock seen below come from PresetKind.
        TemplateFixture f(QStringLiteral("admindesk"));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        form.PresetKind(2, true);
        // The lock covers all three buttons, the chosen one included.
        for (const char *b : {"RadioButton1", "RadioButton2", "RadioButton3"})
            QVERIFY(!child<QRadioButton>(form, b)->isEnabled());
        child<QLineEdit>(form, "Edit1")->setText("个人巡视");
        chooseItem(form, "日常病程");
        child<QPushButton>(form, "bu_ok")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The preset kind reaches the row even though its button is disabled.
        QCOMPARE(f.value(form.GSBH.toInt(), "kind").toInt(), 2);
    }

    // recorddesk shows no kind: every save is personal and a change keeps the row's department.
    void recorddeskKeepsSpecialty_data() { TestDatabase::addBackendRows(); }
    void recorddeskKeepsSpecialty()
    {
        TemplateFixture f(QStringLiteral("recorddesk"));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Filed as kind 1 with a department, so that the save has both a kind to change and a
        // department it could lose.
        const int gsbh = f.addTemplate({"护理评估", 24, 1, "外科"});
        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(gsbh));
        // isVisibleTo asks whether the control would appear if the form were shown. The form is
        // not shown here, so isVisible would be false for each control and prove nothing.
        QVERIFY(!child<QRadioButton>(form, "RadioButton2")->isVisibleTo(&form));
        QVERIFY(!child<QComboBox>(form, "ComboBox1")->isVisibleTo(&form));
        // Saves without touching a control, so the differences checked below come from the save
        // itself.
        child<QPushButton>(form, "bu_ok")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.value(gsbh, "kind").toInt(), 2);
        QCOMPARE(f.value(gsbh, "SpecialistName").toString(), QStringLiteral("外科"));
        QCOMPARE(f.program().logRows(), QStringList());
    }

    void exitWritesNothing_data() { TestDatabase::addBackendRows(); }
    void exitWritesNothing()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        const int gsbh = f.addTemplate({"术前小结", 10, 0});
        Tfm_MdSx form(nullptr, TDMod::DocumentContextOf(DMod), QString::number(gsbh));
        // Edits the name before leaving; otherwise a dialog that wrote on exit would store the old
        // name and go unnoticed.
        child<QLineEdit>(form, "Edit1")->setText("改名");
        child<QPushButton>(form, "bu_exit")->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // Both the row and the log must be as before, so leaving the dialog neither stores the
        // edit nor reports one.
        QCOMPARE(f.value(gsbh, "GsMc").toString(), QStringLiteral("术前小结"));
        QCOMPARE(f.program().logRows(), QStringList());
    }
};

QTEST_MAIN(TestTemplateAttributes)
#include "test_templateattributes.moc"
