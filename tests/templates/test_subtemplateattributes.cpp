/*
 * Fills in the sub-template attribute dialog through its named widgets, confirms it and compares
 * the stored row with what was entered. An empty number opens the dialog on a new row and an
 * existing one opens it for editing; further arguments preset type, item and section. Most tests
 * for new rows go through create(), which returns the number given or an empty string after a
 * refusal. The dialog is not shown, so results come from result(), the fixture's recorded messages
 * and subValue. Each test builds its own fixture, so numbering starts from an empty table.
 */
#include "core/datamodule/tdmod.h"
#include "tests/templates/templatefixture.h"
#include "tests/support/child.h"

#include "core/db/connectionsettings.h"
#include "templates/subtemplates/Frm_mbsubsx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <thread>

// The sub-template attribute dialog: presets and stored rows shown, the five checks in order, the
// kind and owner columns it derives, and the numbers new rows get.
class TestSubTemplateAttributes : public QObject {
    Q_OBJECT

private:
    // Text the list does not hold gives index -1, which leaves nothing chosen; the checks use this
    // for a missing item.
    static void choose(QWidget &form, const char *box, const QString &text)
    {
        auto *c = child<QComboBox>(form, box);
        c->setCurrentIndex(c->findText(text));
    }
    // Fills and confirms a new sub-template; its number, empty when refused.
    static QString create(const QString &name, const QString &type, const QString &dept, const QString &item,
                          const QString &user = QString())
    {
        Tfm_MbSubSx form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        child<QLineEdit>(form, "Edit1")->setText(name);
        choose(form, "cb_subMbkind", type);
        choose(form, "ComboBox1", dept);
        choose(form, "cb_ywy", item);
        auto *users = child<QComboBox>(form, "cb_yh");
        // A listed user is picked by index; an unlisted one, such as 无此人, can only be entered as
        // text. An empty user that is not listed leaves the box as the dialog set it.
        if (users->findText(user) >= 0)
            users->setCurrentIndex(users->findText(user));
        else if (!user.isEmpty())
            users->setCurrentText(user);
        // click() runs the connected handler before it returns, so the result can be read on the
        // next line without an event loop.
        child<QPushButton>(form, "bu_ok")->click();
        // result() is not Accepted until the dialog accepts, so a refused confirmation falls into
        // the empty string.
        return form.result() == QDialog::Accepted ? form.Number : QString();
    }

private slots:
    // Qt Test pairs this with numbering() by its name, so the test runs once for each backend row.
    void numbering_data() { TestDatabase::addBackendRows(); }
    void numbering()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QCOMPARE(create("咳嗽", "标准模板", "内科", "首次病程"), QStringLiteral("000001"));
        // Checked before the next create, which would add its own message to the same recorder.
        QCOMPARE(f.messages().texts(), QStringList{"操作成功！"});
        QCOMPARE(f.messages().captions(), QStringList{"提示："});
        QCOMPARE(create("发热", "标准模板", "内科", "首次病程"), QStringLiteral("000002"));
        // The highest six-digit number: the next one has to grow to seven digits and not wrap or
        // fail.
        QVERIFY(f.addSubTemplate({"999999", 0, "最后", "内科", "首次病程", 0, ""}));
        QCOMPARE(create("头痛", "标准模板", "内科", "首次病程"), QStringLiteral("1000000"));
        // Shows that numbers are compared as numbers. As text, "1000000" sorts before "999999", so
        // a text maximum would stay at 999999 and hand out 1000000 twice.
        QCOMPARE(create("胸痛", "标准模板", "内科", "首次病程"), QStringLiteral("1000001"));
    }

    // Another seat takes the next number while this one is numbering: the insert meets the unique
    // number, and the dialog retries with a fresh one.
    void twoSeatsNumbering()
    {
        ConnectionSettings server;
        if (!TestDatabase::serverSettings(&server))
            QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
        TemplateFixture f(QStringLiteral("postgresql"), QStringLiteral("doctordesk"));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Taken before the thread starts. The thread uses this and the semaphore by reference, so
        // both have to outlive it, which the join ensures.
        const ConnectionSettings settings = f.database().settings();
        QSemaphore inserted;
        // The whole life of the second connection lies in this thread, because Qt allows a
        // connection to be used only in the thread that created it.
        std::thread other([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "other-seat");
                db.setHostName(settings.host());
                if (settings.port() > 0)
                    db.setPort(settings.port());
                db.setDatabaseName(settings.Database);
                db.setUserName(settings.User);
                db.setPassword(settings.Password);
                if (db.open() && db.transaction()) {
                    QSqlQuery(db).exec("insert into EMR_SUBMB (SUBMBBH, SUBMBMC) values ('000001', '别处的')");
                    // Released after the insert but before the commit. The dialog cannot see the
                    // uncommitted 000001, so it picks the same number, and its own insert waits on
                    // the unique key until this transaction ends.
                    inserted.release();
                    // Holds the transaction open so that the dialog has time to reach its insert.
                    // The commit then turns that waiting insert into a duplicate, and the retry
                    // gets 000002.
                    QThread::msleep(400);
                    db.commit();
                } else {
                    // The failure path has to release too, or the main thread would wait forever
                    // in acquire().
                    inserted.release();
                }
                db.close();
            }
            // Must come after the inner block, where db goes out of scope; Qt warns about a
            // connection that is removed while still in use.
            QSqlDatabase::removeDatabase("other-seat");
        });
        inserted.acquire();
        const QString number = create("咳嗽", "标准模板", "内科", "首次病程");
        // Joined before the first comparison: a failing QCOMPARE returns from the function, and
        // destroying a joinable std::thread ends the process.
        other.join();
        QCOMPARE(number, QStringLiteral("000002"));
        QCOMPARE(f.subValue("000001", "SUBMBMC").toString(), QStringLiteral("别处的"));
        QCOMPARE(f.subValue("000002", "SUBMBMC").toString(), QStringLiteral("咳嗽"));
    }

    void derivedColumns_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("columns"); // Kind ksNo ksName ywyNo ywy yhNO yhName
        // The rows fix how type and department combine. In doctordesk and admindesk, 全部 as
        // department gives Kind 2 for either type, with an empty ksNo; nursedesk keeps Kind 0 and
        // stores the department as null. Otherwise 标准模板 is 0 and 个人模板 is 1. Only a personal
        // template stores a user, and 全部 as item leaves ywyNo null.
        for (const QString &b : TestDatabase::backendNames()) {
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("standard of a department") << "doctordesk" << "标准模板" << "外科" << "首次病程" << ""
                                             << QStringList{"0", "02", "外科", "10", "首次病程", "<null>", "<null>"};
            *row("personal") << "doctordesk" << "个人模板" << "内科" << "日常病程" << "李医生"
                             << QStringList{"1", "01", "内科", "11", "日常病程", "D2", "李医生"};
            *row("personal of every department") << "doctordesk" << "个人模板" << "全部" << "首次病程" << "张医生"
                                                 << QStringList{"2", "", "全部", "10", "首次病程", "D1", "张医生"};
            *row("every business item") << "doctordesk" << "标准模板" << "内科" << "全部" << ""
                                        << QStringList{"0", "01", "内科", "<null>", "全部", "<null>", "<null>"};
            *row("admindesk alike") << "admindesk" << "标准模板" << "全部" << "日常病程" << ""
                                    << QStringList{"2", "", "全部", "11", "日常病程", "<null>", "<null>"};
            *row("nursedesk: no hospital-wide kind") << "nursedesk" << "标准模板" << "全部" << "日常病程" << ""
                                                     << QStringList{"0", "<null>", "<null>", "11", "日常病程", "<null>",
                                                                    "<null>"};
        }
    }
    void derivedColumns()
    {
        QFETCH(QString, backend);
        QFETCH(QString, program);
        QFETCH(QString, type);
        QFETCH(QString, dept);
        QFETCH(QString, item);
        QFETCH(QString, user);
        QFETCH(QStringList, columns);
        TemplateFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // One second of slack, in case the time is stored without fractions: a start at 5.7 s and
        // a stored 5 s would otherwise compare as earlier.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // The blanks around and inside the name are deliberate; the checks on SUBMBMC and Py below
        // depend on them.
        const QString number = create(" 咳 嗽 ", type, dept, item, user);
        QCOMPARE(number, QStringLiteral("000001"));
        QStringList stored;
        // The order has to match the columns lists in derivedColumns_data, since the two lists are
        // compared position by position.
        for (const char *c : {"Kind", "ksNo", "ksName", "ywyNo", "ywy", "yhNO", "yhName"})
            stored << f.subValue(number, c).toString();
        QCOMPARE(stored, columns);
        // Outer blanks are trimmed and the inner one stays.
        QCOMPARE(f.subValue(number, "SUBMBMC").toString(), QStringLiteral("咳 嗽"));
        QCOMPARE(f.subValue(number, "Zhxgr").toString(), QStringLiteral("张医生"));
        // The initials follow the untrimmed text character by character: blank, 咳 to K, blank, 嗽
        // to S, blank.
        QCOMPARE(f.subValue(number, "Py").toString(), QStringLiteral(" K S "));
        QVERIFY(f.subValue(number, "zhxgrq").toDateTime() >= before);
        // The dialog writes attributes only, so a new row has no document yet.
        QCOMPARE(f.subValue(number, "SUBMB").toString(), QStringLiteral("<null>"));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("user");
        // An empty message means the row has to be accepted.
        QTest::addColumn<QString>("message");
        for (const QString &b : TestDatabase::backendNames()) {
            // "blank name" also lacks an item, yet expects the name message, which fixes the order
            // of those two checks. The last row is personal and the stored one is not, but both
            // are hospital-wide, so they count as the same type and collide.
            auto row = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
            *row("blank name") << "  " << "标准模板" << "内科" << "" << "" << "模板名称不能为空！";
            *row("no item") << "新的" << "标准模板" << "内科" << "" << "" << "所属业务域不能为空！";
            *row("personal without a user") << "新的" << "个人模板" << "内科" << "首次病程" << "无此人"
                                            << "个人模板请选择用户!";
            *row("same name, item, department, sex and type") << " 咳嗽 " << "标准模板" << "内科" << "首次病程" << ""
                                                              << "模板名称已存在!";
            *row("only the type differs") << "咳嗽" << "个人模板" << "内科" << "首次病程" << "张医生" << "";
            *row("another department") << "咳嗽" << "标准模板" << "外科" << "首次病程" << "" << "";
            *row("hospital-wide beside hospital-wide") << "全院咳嗽" << "个人模板" << "全部" << "首次病程" << "张医生"
                                                       << "模板名称已存在!";
        }
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, dept);
        QFETCH(QString, item);
        QFETCH(QString, user);
        QFETCH(QString, message);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // These two rows are what the duplicate checks run into, and they make 000003 the next
        // free number.
        QVERIFY(f.addSubTemplate({"000001", 0, "咳嗽", "内科", "首次病程", 0, ""}));
        QVERIFY(f.addSubTemplate({"000002", 2, "全院咳嗽", "全部", "首次病程", 0, ""}));
        const QString number = create(name, type, dept, item, user);
        if (message.isEmpty()) {
            QCOMPARE(number, QStringLiteral("000003"));
        } else {
            QCOMPARE(number, QString());
            // Exactly one message: the dialog stops at the first check that fails.
            QCOMPARE(f.messages().texts(), QStringList{message});
            QCOMPARE(f.messages().captions(), QStringList{"错误："});
            // An invalid value means there is no such row, so the refusal wrote nothing.
            QVERIFY(!f.subValue("000003", "SUBMBMC").isValid());
        }
    }

    void sectionNeeded_data() { TestDatabase::addBackendRows(); }
    void sectionNeeded()
    {
        TemplateFixture f(QStringLiteral("nursedesk"));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_MbSubSx form(nullptr, TDMod::DocumentContextOf(DMod), QString(), "标准模板", "日常病程", QString());
        auto *items = child<QComboBox>(form, "cb_ywy");
        // An index of -1 shows that 全部 is not offered here, though a doctordesk row of
        // derivedColumns chooses it.
        QCOMPARE(items->findText("全部"), -1);
        QCOMPARE(items->currentText(), QStringLiteral("日常病程"));
        child<QLineEdit>(form, "Edit1")->setText("入院情况");
        auto *used = child<QCheckBox>(form, "chk1");
        // Asked relative to the form, because isVisible() is false for every child of a window
        // that has not been shown.
        QVERIFY(used->isVisibleTo(&form));
        // click() acts as the user would and emits clicked, which setChecked does not.
        used->click();
        QVERIFY(child<QComboBox>(form, "cb_doc")->isEnabled());
        child<QPushButton>(form, "bu_ok")->click();
        QCOMPARE(f.messages().texts(), QStringList{"文档段不能为空！"});
        // The refused dialog keeps its input, so the same form is completed and confirmed a second
        // time.
        choose(form, "cb_doc", "现病史");
        child<QPushButton>(form, "bu_ok")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.subValue(form.Number, "Doc").toString(), QStringLiteral("现病史"));
        QCOMPARE(f.subValue(form.Number, "DocEnable").toInt(), 1);
    }

    void presets_data() { TestDatabase::addBackendRows(); }
    void presets()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_MbSubSx form(nullptr, TDMod::DocumentContextOf(DMod), QString(), "个人模板", "日常病程", "既往史");
        QCOMPARE(child<QComboBox>(form, "cb_subMbkind")->currentText(), QStringLiteral("个人模板"));
        QCOMPARE(child<QComboBox>(form, "cb_ywy")->currentText(), QStringLiteral("日常病程"));
        QCOMPARE(child<QComboBox>(form, "cb_doc")->currentText(), QStringLiteral("既往史"));
        // The box is ticked by the preset section alone. Department and user below were not passed
        // either; they match the signed-in D1.
        QVERIFY(child<QCheckBox>(form, "chk1")->isChecked());
        QCOMPARE(child<QComboBox>(form, "ComboBox1")->currentText(), QStringLiteral("内科"));
        QCOMPARE(child<QComboBox>(form, "cb_yh")->currentText(), QStringLiteral("张医生"));
        QVERIFY(!child<QComboBox>(form, "cb_subMbkind")->isEditable());
        child<QLineEdit>(form, "Edit1")->setText("肺炎");
        // The initials appear as soon as the name is set, without a confirmation: 肺 gives F and 炎
        // gives Y.
        QCOMPARE(child<QLineEdit>(form, "edt_Py")->text(), QStringLiteral("FY"));
    }

    // A stored row: its stored initials win, and confirming keeps kind and owner as the Part's rules say.
    void storedRow_data() { TestDatabase::addBackendRows(); }
    void storedRow()
    {
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.addSubTemplate({"000001", 2, "全院咳嗽", "全部", "首次病程", 0, ""}));
        // QYKS1 ends in a digit that no character of 全院咳嗽 accounts for, so finding it again proves
        // that the stored initials were kept and not worked out anew.
        QVERIFY(f.database().exec("update EMR_SUBMB set Py = 'QYKS1', ksNo = '', sexfiter = 9 where SUBMBBH = '000001'"));
        QVERIFY(f.addSubTemplate({"000002", 1, "李的", "外科", "日常病程", 0, "", "李医生"}));
        QVERIFY(f.database().exec("update EMR_SUBMB set yhNO = 'D2', yhName = '李医生' where SUBMBBH = '000002'"));
        // Shares its name, item and type with what row 000002 is changed to below; only the
        // departments, 内科 and 外科, differ, so that change has to be accepted.
        QVERIFY(f.addSubTemplate({"000003", 0, "别名", "内科", "日常病程", 0, ""}));
        {
            Tfm_MbSubSx form(nullptr, TDMod::DocumentContextOf(DMod), "000001");
            QCOMPARE(child<QComboBox>(form, "ComboBox1")->currentText(), QStringLiteral("全部"));
            QCOMPARE(child<QComboBox>(form, "cb_subMbkind")->currentText(), QStringLiteral("标准模板"));
            QCOMPARE(child<QLineEdit>(form, "edt_Py")->text(), QStringLiteral("QYKS1"));
            QVERIFY(child<QRadioButton>(form, "suiRadioButton3")->isChecked());
            child<QPushButton>(form, "bu_ok")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // The type box shows 标准模板, but with 全部 as department the kind stays 2 and does not
            // fall to 0.
            QCOMPARE(f.subValue("000001", "Kind").toInt(), 2);
            QCOMPARE(f.subValue("000001", "Py").toString(), QStringLiteral("QYKS1"));
        }
        {
            Tfm_MbSubSx form(nullptr, TDMod::DocumentContextOf(DMod), "000002");
            QCOMPARE(child<QComboBox>(form, "cb_yh")->currentText(), QStringLiteral("李医生"));
            QCOMPARE(child<QComboBox>(form, "ComboBox1")->currentText(), QStringLiteral("外科"));
            choose(form, "cb_subMbkind", "标准模板");
            child<QLineEdit>(form, "Edit1")->setText("别名");
            child<QPushButton>(form, "bu_ok")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // Changing the type moves Kind from 1 to 0, while yhNO and yhName keep the earlier
            // user D2.
            QCOMPARE(f.subValue("000002", "Kind").toInt(), 0);
            QCOMPARE(f.subValue("000002", "SUBMBMC").toString(), QStringLiteral("别名"));
            QCOMPARE(f.subValue("000002", "yhNO").toString(), QStringLiteral("D2"));
            QCOMPARE(f.subValue("000002", "yhName").toString(), QStringLiteral("李医生"));
            // The row was stored under 李医生; confirming it puts the signed-in user there.
            QCOMPARE(f.subValue("000002", "Zhxgr").toString(), QStringLiteral("张医生"));
        }
    }
};

QTEST_MAIN(TestSubTemplateAttributes)
#include "test_subtemplateattributes.moc"
