/*
 * Drives the chooser dialog through its own widgets and compares what the grid shows, what the
 * dialog returns, which messages appear and what the database holds afterwards. The tests first
 * build a TemplateFixture, then put rows in its database, and only then construct the form from
 * the context of the shared DMod, so the patient and the templates have to be in place before the
 * form exists. Small static helpers read the grid, walk the tree and set the sex boxes. They
 * report a missing node or a failed insert as false, and the test turns that into a failure. The
 * tables written out here repeat their cases for each backend name.
 */
#include "tests/templates/templatefixture.h"
#include "tests/support/child.h"

#include "core/datamodule/tdmod.h"
#include "core/profile/programprofile.h"
#include "templates/attributes/Frm_mdsx.h"
#include "templates/chooser/Frm_addbl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

// The new-record template chooser driven by its controls: which templates each tree node and each
// search lists, the sex boxes, the on-line list, the title sort, the two choice checks, the signal
// and the use count of OK.
class TestTemplateChooser : public QObject {
    Q_OBJECT

private:
    // The templates of the chooser's fixture, and the patient Z1 (male) of admission 1 with one
    // record of item 11.
    static bool addRows(TemplateFixture &f)
    {
        // Kind, sex and use count are QVariants because null is a case of its own in these tests:
        // a null use count differs from 0, and a null kind or sex changes which lists show the
        // template.
        auto t = [](const char *name, int item, QVariant kind, const char *specialty, QVariant sex, const char *owner,
                    QVariant uses) {
            TemplateFixture::Template r(QString::fromUtf8(name), item, kind, QString::fromUtf8(specialty));
            r.sex = sex;
            r.owner = QString::fromUtf8(owner);
            r.usecount = uses;
            return r;
        };
        // Kind 0 is listed as standard, 1 as specialty and 2 as personal; sex 1 is male, 2 is
        // female and 0 fits both. Several rows exist to be left out: 丁外科 has another specialty,
        // 己李个人 another owner, and 庚无类 a null kind. 护理甲 is the only row of item 24, so it alone
        // answers the warddesk search. Names, counts and insertion order are all repeated in the
        // expected lists below, so a change here must be carried there.
        const QList<TemplateFixture::Template> rows{
            t("甲标准", 10, 0, "", 0, "张医生", 5),     t("乙标准男", 10, 0, "", 1, "李医生", 1),
            t("丙内科", 11, 1, "内科", 2, "李医生", 7),  t("丁外科", 10, 1, "外科", 0, "张医生", QVariant()),
            t("戊张个人", 11, 2, "", QVariant(), "张医生", QVariant()), t("己李个人", 10, 2, "", 0, "李医生", 9),
            t("庚无类", 10, QVariant(), "", 0, "张医生", 9), t("50%_辛", 10, 0, "", 0, "张医生", QVariant()),
            t("50ab壬", 10, 0, "", 2, "张医生", QVariant()), t("护理甲", 24, 0, "", 0, "张医生", QVariant()),
        };
        for (const auto &r : rows)
            if (f.addTemplate(r) == 0)
                return false;
        // The on-line rows go to their own table, and none of their names occurs in the local one,
        // so a title in the grid shows which table was read.
        const QList<TemplateFixture::Template> web{t("网一", 10, 0, "内科", 0, "", 2), t("网二", 10, 0, "外科", 1, "", 0),
                                                   t("网三%", 11, 0, "内科", 2, "", QVariant())};
        for (const auto &r : web)
            if (f.addTemplate(r, "Emr_WebBlGSNew") == 0)
                return false;
        TestDatabase &d = f.database();
        // The keys are looked up by title because the table gives them out. Set 01 takes 丙内科
        // before 甲标准, the order the node 医生方案模板 is expected to show, while 丁外科 in set 02 must not
        // appear there. The record of item 11 is what makes 丙内科 a second record for Z1 in
        // choose(). The && chain stops at the first statement that fails, and the caller then
        // prints the database error.
        return d.exec("insert into Emr_KbMbSet (kbno, mbno) select '01', gsbh from Emr_BlGSNew where GsMc = '丙内科'")
               && d.exec("insert into Emr_KbMbSet (kbno, mbno) select '01', gsbh from Emr_BlGSNew where GsMc = '甲标准'")
               && d.exec("insert into Emr_KbMbSet (kbno, mbno) select '02', gsbh from Emr_BlGSNew where GsMc = '丁外科'")
               && d.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex) values ('Z1', 1, '王五', '男')")
               && d.exec("insert into EMR_BGBLB (YwyNo, ZYH, RuYuanCount, BLMC) values (11, 'Z1', 1, '日常病程')");
    }

    // Titles from column 0, top to bottom. The view shows this model directly, with no proxy
    // between them, so a position in the returned list is also the row number in the grid;
    // choose() relies on that.
    static QStringList names(Tfm_AddBl &form)
    {
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(form, "DBGridEh1")->model());
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->index(r, 0).data().toString();
        return shown;
    }

    // Follows a path such as "标准模板/病程记录/首次病程" one level at a time, comparing the text of column 0
    // and taking the first match. When a part is not found, node becomes null, the outer loop
    // ends, the current item stays as it was and the result is false. Callers wrap it in QVERIFY,
    // as otherwise they would go on to compare the list of the previous node.
    static bool selectNode(Tfm_AddBl &form, const QString &path)
    {
        auto *tree = child<QTreeWidget>(form, "TreeView1");
        const QStringList parts = path.split('/');
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !node; ++i)
            if (tree->topLevelItem(i)->text(0) == parts.first())
                node = tree->topLevelItem(i);
        for (int p = 1; node && p < parts.size(); ++p) {
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; i < node->childCount() && !next; ++i)
                if (node->child(i)->text(0) == parts.at(p))
                    next = node->child(i);
            node = next;
        }
        // Making the item current is what a user's selection does too, so the form reacts through
        // its own handler.
        if (node)
            tree->setCurrentItem(node);
        return node;
    }

    // The string has one character for each box, in the order both, male, female: "101" switches
    // only the male box off. It needs at least three characters, since at(i) does not check the
    // range.
    static void setSex(Tfm_AddBl &form, const QString &boxes)
    {
        const char *names[] = {"CheckBox1", "CheckBox2", "CheckBox3"};
        for (int i = 0; i < 3; ++i) {
            auto *box = child<QCheckBox>(form, names[i]);
            // click() is used rather than setChecked() because only a click emits clicked(). A box
            // that already has the wanted state is left alone, as a click would flip it.
            if (box->isChecked() != (boxes.at(i) == '1'))
                box->click();
        }
    }

    // Selects admission 1 of Z1 in the shared data module. It is called before the chooser's
    // context is taken from DMod. The listing tests do without it because they never press OK.
    static void patient()
    {
        DMod->ZhuYuanNo = QStringLiteral("Z1");
        DMod->RuYuanCount = QStringLiteral("1");
    }

private slots:
    // The part of action before the colon names the control to use and the rest is its argument.
    // The sex string is in the form setSex() takes; the "query:" rows carry one too, but lists()
    // does not apply it.
    void lists_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("action"); // "search:", "node:", "query:", "online", "online:"
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QStringList>("expected");
        // Counts 7, 5 and 1 come first, then the four templates with a null count in the order
        // they were inserted. 丁外科, 己李个人 and 庚无类 are missing although the last two have the highest
        // count, 9.
        const QStringList byUse{"丙内科", "甲标准", "乙标准男", "戊张个人", "50%_辛", "50ab壬", "护理甲"};
        // The kind lists count a null kind as standard.
        const QStringList standard{"庚无类", "甲标准", "乙标准男", "50%_辛", "50ab壬"};
        // Some rows check more than their tag says. If % or _ acted as a wildcard, those searches
        // would return more than 50%_辛. With "101" or "110" the null-sex 戊张个人 drops out as well,
        // so it needs all three boxes. The department set is listed with "000", which shows that
        // the sex boxes do not filter it. The two-level and three-level paths give the same list
        // because the standard templates there are all of item 10.
        for (const QString &b : TestDatabase::backendNames()) {
            // QTest::newRow() returns a reference and QTestData cannot be copied, so the lambda
            // hands back a pointer and the rows start with *row. The backend is already streamed
            // in, and the other values must follow in the order of the columns.
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("search everything, first by use") << "doctordesk" << "search:" << "111" << byUse;
            *row("male box off: male and null sex out") << "doctordesk" << "search:" << "101"
                                                        << QStringList{"丙内科", "甲标准", "50%_辛", "50ab壬", "护理甲"};
            *row("no box: nothing") << "doctordesk" << "search:" << "000" << QStringList();
            *row("percent is a letter") << "doctordesk" << "search:%" << "111" << QStringList{"50%_辛"};
            *row("underscore is a letter") << "doctordesk" << "search:_" << "111" << QStringList{"50%_辛"};
            *row("blanks around the name") << "doctordesk" << "search: 标准 " << "111" << QStringList{"甲标准", "乙标准男"};
            *row("often used") << "doctordesk" << "node:常用模板" << "111" << byUse;
            *row("often used, female off") << "doctordesk" << "node:常用模板" << "110"
                                           << QStringList{"甲标准", "乙标准男", "50%_辛", "护理甲"};
            *row("department set in its order") << "doctordesk" << "node:医生方案模板" << "000"
                                                << QStringList{"丙内科", "甲标准"};
            *row("standard root") << "doctordesk" << "node:标准模板" << "111" << (standard + QStringList{"护理甲"});
            *row("specialty root") << "doctordesk" << "node:专科模板" << "111" << QStringList{"丙内科"};
            *row("personal root") << "doctordesk" << "node:个人模板" << "111" << QStringList{"戊张个人"};
            *row("category") << "doctordesk" << "node:标准模板/病程记录" << "111" << standard;
            *row("item") << "doctordesk" << "node:标准模板/病程记录/首次病程" << "111" << standard;
            *row("on-line, every specialty") << "doctordesk" << "online" << "111" << QStringList{"网一", "网二", "网三%"};
            *row("on-line, one specialty") << "doctordesk" << "online:内科" << "111" << QStringList{"网一", "网三%"};
            *row("on-line, female off") << "doctordesk" << "online" << "110" << QStringList{"网一", "网二"};
            *row("warddesk: nursing items") << "warddesk" << "search:" << "111" << QStringList{"护理甲"};
            *row("warddesk: nursing items, sex boxes") << "warddesk" << "search:护理" << "011" << QStringList();
            *row("nursedesk: every kind by name") << "nursedesk" << "query:个人" << "111"
                                                  << QStringList{"己李个人", "戊张个人"};
        }
    }
    // Applies one action to a fresh form and compares the titles. The search branch ends by itself
    // with a sorted comparison; the other three fall through to the last line, where the order
    // counts too.
    void lists()
    {
        QFETCH(QString, program);
        QFETCH(QString, action);
        QFETCH(QString, sex);
        QFETCH(QStringList, expected);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addRows(f), qPrintable(f.database().error()));
        Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
        // For "online", which has no colon, the second section is empty and stands for all
        // specialties. For "search: 标准 " the blanks stay in the argument, as that row needs them.
        const QString kind = action.section(':', 0, 0);
        const QString argument = action.section(':', 1);
        if (kind == "online" || kind == "search")
            setSex(form, sex);
        if (kind == "search") {
            // Which rows a search finds; the order of searches is tested apart.
            auto *box = child<QLineEdit>(form, "Edit1");
            // QLineEdit emits textChanged only when the text really changes. To search for an
            // empty name, "x" is put in first so that clear() is a change; setting "" on an
            // already empty box would start nothing.
            box->setText(argument.isEmpty() ? QStringLiteral("x") : argument);
            if (argument.isEmpty())
                box->clear();
            QStringList shown = names(form);
            shown.sort();
            expected.sort();
            QCOMPARE(shown, expected);
            return;
        } else if (kind == "node") {
            // The boxes are set before the node is selected, so the list under test is the one the
            // selection itself builds.
            setSex(form, sex);
            QVERIFY(selectNode(form, argument));
        } else if (kind == "query") {
            // In this program the name box opens already filled with 护理, yet nothing is listed
            // until the text changes. The search for 个人 then finds the personal templates of both
            // owners, the one with count 9 first.
            QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QStringLiteral("护理"));
            QCOMPARE(names(form), QStringList());
            child<QLineEdit>(form, "Edit1")->setText(argument);
        } else {
            child<QRadioButton>(form, "RadioGroup1Online")->click();
            if (!argument.isEmpty())
                QVERIFY(selectNode(form, "网上模板/" + argument));
        }
        QCOMPARE(names(form), expected);
    }

    // Only the first local search after opening, and "常用模板", come ordered by use.
    void laterSearchInDatabaseOrder_data() { TestDatabase::addBackendRows(); }
    // The first search uses up the ordering by use. The second matches the same seven titles as
    // byUse, but 丙内科 with count 7 now comes third, in its place of insertion, behind counts 5 and
    // 1.
    void laterSearchInDatabaseOrder()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
        auto *name = child<QLineEdit>(form, "Edit1");
        name->setText("标准");
        QCOMPARE(names(form), (QStringList{"甲标准", "乙标准男"}));
        name->setText("");
        QCOMPARE(names(form), (QStringList{"甲标准", "乙标准男", "丙内科", "戊张个人", "50%_辛", "50ab壬", "护理甲"}));
    }

    void titleSort_data() { TestDatabase::addBackendRows(); }
    // Clicks on the title column alternate between ascending and descending, starting with
    // ascending; the third click proves that it turns back and does not stay reversed.
    void titleSort()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
        QVERIFY(selectNode(form, "个人模板"));
        QVERIFY(selectNode(form, "常用模板"));
        auto *header = child<QTableView>(form, "DBGridEh1")->horizontalHeader();
        // This is the order of the character codes, not of pronunciation: % comes before a, then 丙
        // (4E19), 乙 (4E59), 戊 (620A), 护 (62A4) and 甲 (7532). A locale-aware comparison would give
        // another list.
        const QStringList ascending{"50%_辛", "50ab壬", "丙内科", "乙标准男", "戊张个人", "护理甲", "甲标准"};
        // The signal is emitted directly, so the test needs neither a visible window nor mouse
        // coordinates.
        emit header->sectionClicked(0);
        QCOMPARE(names(form), ascending);
        emit header->sectionClicked(0);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(names(form), descending);
        emit header->sectionClicked(0);
        QCOMPARE(names(form), ascending);
    }

    // Each row lists exactly the messages that OK may raise. 丙内科 is for female patients and Z1 is
    // male, yet only the message about the existing record is expected, so that check comes first
    // and ends the attempt before the sex question.
    void choose_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer"); // answer to the sex question
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("chosen");
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("common template") << "标准模板" << "甲标准" << "" << QStringList() << true;
            *row("second record of the item") << "专科模板" << "丙内科" << "" << QStringList{"当前病人已存在此病历！"}
                                              << false;
            *row("sex differs, no") << "标准模板" << "50ab壬" << "no" << QStringList{"模板性别冲突，是否继续使用此模板?"}
                                    << false;
            *row("sex differs, yes") << "标准模板" << "50ab壬" << "yes" << QStringList{"模板性别冲突，是否继续使用此模板?"}
                                     << true;
            *row("sex matches") << "标准模板" << "乙标准男" << "" << QStringList() << true;
        }
    }
    // Picks one template by title, presses OK and checks both outcomes with the same comparisons:
    // a refused choice must leave the result, the signal and the use count untouched.
    void choose()
    {
        QFETCH(QString, node);
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, chosen);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        patient();
        QStringList asked;
        // Answers the form's messages while the click is still running and records their text. An
        // empty answer becomes Ok, which suits messages that ask nothing.
        MessageService::setResponder([&](const MessageRequest &r) {
            asked << r.text;
            return answer == "yes" ? MessageButton::Yes : answer == "no" ? MessageButton::No : MessageButton::Ok;
        });
        // count() simply reads one number from the query, here the key of the template.
        const int gsbh = f.count("select gsbh from Emr_BlGSNew where GsMc = :n", {{":n", name}});
        const QVariant before = f.value(gsbh, "usecount");
        Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
        QSignalSpy spy(&form, &Tfm_AddBl::templateChosen);
        QVERIFY(selectNode(form, node));
        auto *grid = child<QTableView>(form, "DBGridEh1");
        const int row = names(form).indexOf(name);
        QVERIFY(row >= 0);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        child<QPushButton>(form, "suiButton1")->click();
        // The responder refers to locals of this method, so it is removed before the comparisons,
        // each of which can leave the method early.
        MessageService::setResponder({});
        QCOMPARE(asked, messages);
        // A QDialog that has not been closed also reports Rejected, so for a refused choice this
        // says that OK did not accept the dialog, not that it closed.
        QCOMPARE(form.result(), int(chosen ? QDialog::Accepted : QDialog::Rejected));
        // A null count arrives as the text "<null>" and is counted from 0: 50ab壬 goes from null to
        // 1 after "yes", and 甲标准 from 5 to 6. After a refusal the stored value must be the same
        // text as before, so null may not turn into 0.
        const int uses = before.toString() == "<null>" ? 0 : before.toInt();
        QCOMPARE(f.value(gsbh, "usecount").toString(), chosen ? QString::number(uses + 1) : before.toString());
        QCOMPARE(spy.count(), chosen ? 1 : 0);
        if (chosen) {
            QCOMPARE(form.GSBH, QString::number(gsbh));
            QCOMPARE(spy.first().first().toString(), form.YWHDNO);
            QCOMPARE(form.RadioGroup1Index(), 0);
        }
    }

    // An on-line choice counts in the on-line table; switching back to local empties the list.
    void onlineChoiceAndSwitch_data() { TestDatabase::addBackendRows(); }
    // Both halves share one database, so the count of 3 left by the first is the starting point of
    // the second.
    void onlineChoiceAndSwitch()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        patient();
        const int web = f.count("select gsbh from Emr_WebBlGSNew where GsMc = '网一'");
        {
            Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
            child<QRadioButton>(form, "RadioGroup1Online")->click();
            QCOMPARE(names(form).first(), QStringLiteral("网一"));
            // No row is selected here by the test; OK takes 网一, the first one listed. Its count
            // goes from 2 to 3 in the on-line table.
            child<QPushButton>(form, "suiButton1")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.RadioGroup1Index(), 1);
            QCOMPARE(form.GSBH, QString::number(web));
            QCOMPARE(f.value(web, "usecount", "Emr_WebBlGSNew").toInt(), 3);
        }
        {
            Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
            child<QRadioButton>(form, "RadioGroup1Online")->click();
            // After the switch no on-line row may remain chosen: OK has to ask for a template,
            // leave the dialog unaccepted and keep the count at 3.
            child<QRadioButton>(form, "RadioGroup1Local")->click();
            QCOMPARE(names(form), QStringList());
            child<QPushButton>(form, "suiButton1")->click();
            QCOMPARE(f.messages().texts(), QStringList{"请先选择模板！"});
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QCOMPARE(f.value(web, "usecount", "Emr_WebBlGSNew").toInt(), 3);
        }
    }

    // A template saved through the attribute dialog of template management, as the administrator or
    // the doctor saves it, is listed under its kind's root and its item, and in "常用模板", and can be chosen.
    void managedTemplateListed_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");    // whose template management saves it
        QTest::addColumn<QString>("kindButton"); // "" leaves the dialog's preset
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("root");       // "" where no kind root lists it
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("administrator, standard") << "admindesk" << "RadioButton2" << "" << "标准模板";
            *row("administrator, own specialty") << "admindesk" << "RadioButton1" << "内科" << "专科模板";
            *row("administrator, other specialty") << "admindesk" << "RadioButton1" << "外科" << "";
            *row("doctor, personal") << "doctordesk" << "" << "" << "个人模板";
        }
    }
    // Saves a template through one dialog and looks for it in the other. addRows() is not called,
    // so the saved template is the only one expected under its item, and the patient has no
    // earlier record that could block the choice.
    void managedTemplateListed()
    {
        QFETCH(QString, program);
        QFETCH(QString, kindButton);
        QFETCH(QString, department);
        QFETCH(QString, root);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        patient();
        QVERIFY(f.database().exec(
            "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex) values ('Z1', 1, '王五', '男')"));
        // The context keeps only a pointer to this profile, so it is declared outside the block
        // and outlives the attribute dialog.
        const ProgramProfile management = ProgramProfile::forProgram(program);
        const QString name = QStringLiteral("首次病程新模板");
        {
            DocumentContext context = TDMod::DocumentContextOf(DMod);
            context.profile = &management;
            Tfm_MdSx attributes(nullptr, context, QString());
            child<QLineEdit>(attributes, "Edit1")->setText(name);
            auto *items = child<QComboBox>(attributes, "cb_ywy");
            items->setCurrentIndex(items->findText(QStringLiteral("首次病程")));
            if (!kindButton.isEmpty())
                child<QRadioButton>(attributes, qPrintable(kindButton))->click();
            if (!department.isEmpty()) {
                auto *departments = child<QComboBox>(attributes, "ComboBox1");
                departments->setCurrentIndex(departments->findText(department));
            }
            child<QPushButton>(attributes, "bu_ok")->click();
            // Checked before the result, so that a refused save fails with the text of its
            // message.
            QCOMPARE(f.messages().texts(), QStringList());
            QCOMPARE(attributes.result(), int(QDialog::Accepted));
        }
        const int gsbh = f.count("select gsbh from Emr_BlGSNew where GsMc = :n", {{":n", name}});
        QVERIFY(gsbh > 0);

        // The chooser gets a new context without the management profile, so it lists as the
        // fixture's own program does, whichever program saved the template.
        Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
        for (const QString &node : {QStringLiteral("标准模板"), QStringLiteral("专科模板"), QStringLiteral("个人模板")}) {
            QVERIFY(selectNode(form, node));
            // One comparison covers presence and absence: the title must appear under root and
            // under neither of the other two. With an empty root no node is equal, so it must be
            // absent from all three.
            QVERIFY2(names(form).contains(name) == (node == root), qPrintable(node));
        }
        QVERIFY(selectNode(form, "常用模板"));
        QCOMPARE(names(form).contains(name), !root.isEmpty());
        // A template of another specialty is not in 常用模板 either, so there is nothing left to
        // choose.
        if (root.isEmpty())
            return;
        QVERIFY(selectNode(form, root + "/病程记录/首次病程"));
        QCOMPARE(names(form), QStringList{name});
        child<QPushButton>(form, "suiButton1")->click();
        QCOMPARE(f.messages().texts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.GSBH, QString::number(gsbh));
        QCOMPARE(form.YWHDNO, QStringLiteral("10"));
    }

    void cancelCountsNothing_data() { TestDatabase::addBackendRows(); }
    // Leaving by the cancel button must write nothing, which is checked on the whole local table
    // and not on a single template.
    void cancelCountsNothing()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        patient();
        Tfm_AddBl form(nullptr, TDMod::DocumentContextOf(DMod));
        QVERIFY(selectNode(form, "常用模板"));
        child<QPushButton>(form, "suiButton2")->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // SUM skips null, so only the five templates with a count add up, to 31. Any use counted
        // by mistake would raise the total, even on a template whose count was null.
        QCOMPARE(f.count("select sum(usecount) from Emr_BlGSNew"), 5 + 1 + 7 + 9 + 9);
        child<QPushButton>(form, "suiButton7")->click();
        // The list must hold exactly this one text, which also shows that cancelling raised no
        // message.
        QCOMPARE(f.messages().texts(), QStringList{"模板名称不能为空！"});
    }
};

// QTEST_MAIN supplies the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTemplateChooser)
#include "test_templatechooser.moc"
