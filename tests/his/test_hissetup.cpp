/*
 * Operates the set-up form TFm_HisInterfaceSet as a user would and checks what reaches the
 * database. Selecting a tab loads that page's map into AdvStringGrid1, where column 4 takes the
 * HIS table and column 5 the HIS column; Button1 saves the map, btn1 imports with it, and chk1
 * asks for the old rows to be cleared first. One test calls admindesk::THisInterface without the
 * form. The laboratory and imaging pages have their own fields and buttons and are checked by
 * saving, then opening a second form.
 */
#include "admindesk/his/Frm_HisInterfaceSet.h"
#include "admindesk/his/thisinterface.h"
#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "platform/secretbox.h"
#include "tests/his/hisdesk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

// admindesk's HIS set-up: the column map in stored order, saved and read back, its refusals, the
// import of departments and users in one transaction, and the laboratory and imaging connections.
class TestHisSetup : public QObject {
    Q_OBJECT

private:
    // A cell without an item reads as empty text, so a missing row fails a comparison instead of
    // crashing the test.
    static QString cell(const QTableWidget *grid, int row, int column)
    {
        return grid->item(row, column) ? grid->item(row, column)->text() : QString();
    }

    // The cell must already have its item, and the right tab must be selected first, because
    // changing the tab reloads the grid and discards unsaved text.
    static void setCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        grid->item(row, column)->setText(text);
    }

    // Gives the first column of the first row as text, which is why counts are compared with
    // strings such as "2".
    static QString value(HisDesk &f, const QString &statement)
    {
        TQuery query;
        query.Run(f.program().database().connection(), statement, {}, true);
        return query.Value(0).toString();
    }

    // The map of the departments: BH from KSDM (the key), KSMC from KSMC.
    static void mapDepartments(TFm_HisInterfaceSet &form)
    {
        form.AdvOfficeTabSet1->setCurrentIndex(1);
        setCell(form.AdvStringGrid1, 0, 4, "HIS_KS");
        setCell(form.AdvStringGrid1, 0, 5, "KSDM");
        setCell(form.AdvStringGrid1, 1, 4, "HIS_KS");
        setCell(form.AdvStringGrid1, 1, 5, "KSMC");
    }

    // Key 01 occurs twice on purpose, to make one import meet its own row again. KSDM is 80
    // characters wide, so the HIS side can hold a code that is too long for the EMR.
    static bool departments(HisDesk &f)
    {
        return f.outsideExec("create table HIS_KS (KSDM varchar(80), KSMC varchar(50))")
            && f.outsideExec("insert into HIS_KS values ('01', '内科'), ('02', '外科'), ('01', '大内科')");
    }

private slots:
    void storedOrderSaved_data() { TestDatabase::addBackendRows(); }
    void storedOrderSaved()
    {
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(departments(f));
        TFm_HisInterfaceSet form;
        QVERIFY2(f.messages().texts().isEmpty(), qPrintable(f.messages().texts().join("|")));
        QCOMPARE(form.AdvOfficeTabSet1->count(), 6);
        // The form opens on another page, whose second entry is BQMC. On the department page
        // selected next, that place belongs to KSMC.
        QCOMPARE(cell(form.AdvStringGrid1, 0, 1), QStringLiteral("BH"));
        QCOMPARE(cell(form.AdvStringGrid1, 1, 1), QStringLiteral("BQMC"));
        mapDepartments(form);
        QStringList names;
        for (int row = 0; row < form.AdvStringGrid1->rowCount(); ++row)
            names << cell(form.AdvStringGrid1, row, 1);
        // This is the stored order. Sorted by name, KSMC would come last, yet mapDepartments
        // relies on finding it in the second row.
        QCOMPARE(names, (QStringList{"BH", "KSMC", "BQBH", "BQMC", "DZ", "BZ"}));
        QVERIFY(form.btn1->isVisibleTo(&form));
        form.Button1->click();
        QCOMPARE(f.messages().texts(), QStringList{"保存成功"});
        // Leaving the page and coming back reloads the grid, so the values checked next come from
        // the database and not from what was typed.
        form.AdvOfficeTabSet1->setCurrentIndex(0);
        form.AdvOfficeTabSet1->setCurrentIndex(1);
        QCOMPARE(cell(form.AdvStringGrid1, 0, 5), QStringLiteral("KSDM"));
        QCOMPARE(cell(form.AdvStringGrid1, 1, 4), QStringLiteral("HIS_KS"));
        // The EMR column name is fixed, as it identifies the entry; the user fills in only the HIS
        // side.
        QVERIFY(!(form.AdvStringGrid1->item(0, 1)->flags() & Qt::ItemIsEditable));
        form.AdvOfficeTabSet1->setCurrentIndex(3);
        QVERIFY(!form.btn1->isVisibleTo(&form));
    }

    void saveRefused_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        // An empty table name leaves the grid as loaded, which tests a save without a key. The
        // other cases fill in the first row only, so their message must name its entry, EMR_KB.BH.
        const struct {
            const char *tag;
            int tab;
            const char *table, *column, *message;
        } cases[] = {
            {"no key column", 1, "", "", "请选择第一个主键字段！"},
            {"LIS page", 4, "", "", "请选择第一个主键字段！"},
            {"HIS table not listed", 1, "NO_SUCH", "KSDM", "字段对照设置不正确：EMR_KB.BH"},
            {"HIS column not listed", 1, "HIS_KS", "NOPE", "字段对照设置不正确：EMR_KB.BH"},
            {"statement as a column", 1, "HIS_KS", "x; drop table y", "字段对照设置不正确：EMR_KB.BH"},
        };
        for (const QString &backend : TestDatabase::backendNames())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(backend + ": " + c.tag))
                    << backend << c.tab << QString(c.table) << QString(c.column) << QString::fromUtf8(c.message);
    }
    void saveRefused()
    {
        QFETCH(int, tab);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(departments(f));
        TFm_HisInterfaceSet form;
        form.AdvOfficeTabSet1->setCurrentIndex(tab);
        if (!table.isEmpty()) {
            setCell(form.AdvStringGrid1, 0, 4, table);
            setCell(form.AdvStringGrid1, 0, 5, column);
        }
        form.Button1->click();
        QCOMPARE(f.messages().texts(), QStringList{message});
        // Counts the entries with a HIS column. Zero means that the refused save left nothing
        // behind.
        QCOMPARE(value(f, "select count(*) from Emr_HisInterfaceSet where yourfiled <> ''"), QStringLiteral("0"));
    }

    void importDepartments_data() { TestDatabase::addBackendRows(); }
    void importDepartments()
    {
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(departments(f));
        // A disabled user, there to show that importing departments doesn't touch the user table.
        QVERIFY(f.emr("insert into EMR_YHB (GZKH, XM, ZT, DoctorWorkStation) values ('U9', '停用', 0, 0)"));
        TFm_HisInterfaceSet form;
        mapDepartments(form);
        // The map is saved before the import, which works from the stored entries.
        form.Button1->click();
        form.btn1->click();
        QCOMPARE(f.messages().texts(), (QStringList{"保存成功", "导入成功"}));
        // Two HIS rows of one key: the second updates the row the first added.
        QCOMPARE(value(f, "select count(*) from EMR_KB"), QStringLiteral("2"));
        QCOMPARE(value(f, "select KSMC from EMR_KB where BH = '01'"), QStringLiteral("大内科"));
        QCOMPARE(value(f, "select ZT from EMR_YHB where GZKH = 'U9'"), QStringLiteral("0"));
        QCOMPARE(value(f, "select count(*) from EMR_YHB where GZKH = '415263'"), QStringLiteral("0"));
    }

    void clearFailingKeepsRows_data() { TestDatabase::addBackendRows(); }
    void clearFailingKeepsRows()
    {
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(departments(f));
        // Sixty digits fit into HIS_KS but make the import into EMR_KB fail.
        QVERIFY(f.outsideExec("insert into HIS_KS values (?, '坏')", {QString(60, '9')}));
        QVERIFY(f.emr("insert into EMR_KB (BH, KSMC) values ('07', '旧一'), ('08', '旧二')"));
        TFm_HisInterfaceSet form;
        mapDepartments(form);
        form.Button1->click();
        form.chk1->click();
        // Confirms that the click really switched clearing on; otherwise the old rows would
        // survive for the wrong reason.
        QVERIFY(form.ClearFlag());
        form.btn1->click();
        // The first message comes from the save and the second reports the failed import.
        QCOMPARE(f.messages().count(), 2);
        QVERIFY(f.messages().texts().last() != "导入成功");
        QCOMPARE(value(f, "select count(*) from EMR_KB"), QStringLiteral("2"));
        // The count alone proves little, since the HIS codes 01 and 02 would also make two rows.
        // The old name shows that the deletion was rolled back together with the inserts.
        QCOMPARE(value(f, "select KSMC from EMR_KB where BH = '07'"), QStringLiteral("旧一"));
    }

    void importUsers_data() { TestDatabase::addBackendRows(); }
    void importUsers()
    {
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.outsideExec("create table HIS_RY (RYDM varchar(50), XM varchar(50), KL varchar(50))"));
        QVERIFY(f.outsideExec("insert into HIS_RY values ('U1', '新人', 'pw-1'), ('U2', '停用者', 'pw-2')"));
        // Users for the clearing: ADM is about to become the signed-in person, G10 has qxzid 10,
        // and OLD has neither trait. The first two must survive and OLD must go.
        QVERIFY(f.emr("insert into EMR_YHB (GZKH, XM, ZT, DoctorWorkStation, qxzid) values ('ADM', '管理员', 1, 0, NULL), "
                      "('U2', '停用者', 0, 0, NULL), ('G10', '全权', 1, 0, 10), ('OLD', '旧用户', 1, 1, NULL)"));
        DMod->Person->GZKH = "ADM";
        // Written before the form is created, so the user page finds the password entry already
        // complete and the test fills in only the two rows above it.
        QVERIFY(f.emr("insert into Emr_HisInterfaceSet (emrtable, filedname, filedtype, yourtable, yourfiled) "
                      "values ('EMR_YHB', 'Mm', 'text', 'HIS_RY', 'KL')"));
        TFm_HisInterfaceSet form;
        form.AdvOfficeTabSet1->setCurrentIndex(2);
        setCell(form.AdvStringGrid1, 0, 4, "HIS_RY");
        setCell(form.AdvStringGrid1, 0, 5, "RYDM");
        setCell(form.AdvStringGrid1, 1, 4, "HIS_RY");
        setCell(form.AdvStringGrid1, 1, 5, "XM");
        form.Button1->click();
        form.chk1->click();
        form.btn1->click();
        QCOMPARE(f.messages().texts(), (QStringList{"保存成功", "导入成功"}));
        QCOMPARE(value(f, "select count(*) from EMR_YHB where GZKH in ('ADM', 'G10')"), QStringLiteral("2"));
        QCOMPARE(value(f, "select count(*) from EMR_YHB where GZKH = 'OLD'"), QStringLiteral("0"));
        // The HIS supplies only code, name and password, so both values of 1 are defaults given to
        // a new user.
        QCOMPARE(value(f, "select ZT from EMR_YHB where GZKH = 'U1'"), QStringLiteral("1"));
        QCOMPARE(value(f, "select DoctorWorkStation from EMR_YHB where GZKH = 'U1'"), QStringLiteral("1"));
        QCOMPARE(value(f, "select count(*) from EMR_YHB where GZKH = '415263'"), QStringLiteral("0"));
        const QString stored = value(f, "select Mm from EMR_YHB where GZKH = 'U1'");
        QVERIFY(stored != "pw-1");
        // The HIS delivers the password in plain text. It must not be stored that way, yet the
        // original must still match.
        QCOMPARE(MatchWorkPassword(stored, "pw-1"), PasswordMatch::Match);
    }

    void disabledUserStaysDisabled_data() { TestDatabase::addBackendRows(); }
    void disabledUserStaysDisabled()
    {
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.outsideExec("create table HIS_RY (RYDM varchar(50), XM varchar(50))"));
        QVERIFY(f.outsideExec("insert into HIS_RY values ('U2', '改名')"));
        QVERIFY(f.emr("insert into EMR_YHB (GZKH, XM, ZT, DoctorWorkStation) values ('U2', '停用者', 0, 0)"));
        // Created before the map entries are written, so the import has to read the map when it
        // runs and not when the object is built.
        admindesk::THisInterface his(*DMod->DataBase);
        QVERIFY(f.emr("update Emr_HisInterfaceSet set yourtable = 'HIS_RY', yourfiled = 'RYDM' "
                      "where emrtable = 'EMR_YHB' and filedname = 'GZKH'"));
        QVERIFY(f.emr("update Emr_HisInterfaceSet set yourtable = 'HIS_RY', yourfiled = 'XM' "
                      "where emrtable = 'EMR_YHB' and filedname = 'XM'"));
        // 2 is also the index of the user page in importUsers.
        QVERIFY(his.ImportTable(2, false));
        QCOMPARE(value(f, "select XM from EMR_YHB where GZKH = 'U2'"), QStringLiteral("改名"));
        // The name follows the HIS, but the default ZT of 1 is for new users only, so the import
        // can't enable an existing account again.
        QCOMPARE(value(f, "select ZT from EMR_YHB where GZKH = 'U2'"), QStringLiteral("0"));
    }

    void connectionPages_data() { TestDatabase::addBackendRows(); }
    void connectionPages()
    {
        HisDesk f("admindesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // An imaging entry with an unprotected password and no laboratory entry beside it: one
        // page has to update its row, the other to create one.
        QVERIFY(f.emr("insert into EMR_InterfaceConfig (BH, InterfaceName, Server, DataBase, \"user\", PassWord, ZT) "
                      "values ('01', 'PACS', 'old', 'old.db', 'old', 'plain-old', 0)"));
        const ConnectionSettings o = f.outside();
        // The settings may carry a protected password, while the form expects it as a user would
        // type it.
        const QString secret = SecretBox::isProtected(o.Password) ? SecretBox::unprotect(o.Password) : o.Password;
        {
            TFm_HisInterfaceSet form;
            QCOMPARE(form.pacs.password->text(), QStringLiteral("plain-old"));
            QCOMPARE(form.pacs.password->echoMode(), QLineEdit::Password);
            form.AdvOfficeTabSet1->setCurrentIndex(4);
            QCOMPARE(form.nb1->currentIndex(), 1);
            QVERIFY(!form.lis.test->isEnabled());
            form.lis.server->setText(o.Server);
            form.lis.database->setText(o.Database);
            form.lis.user->setText(o.User);
            // Where the outside database has no password, a text with a quote and a semicolon
            // takes its place, to test that such characters survive connecting and storing.
            form.lis.password->setText(secret.isEmpty() ? QStringLiteral("lis'pass;word") : secret);
            form.lis.enabled->click();
            QVERIFY(form.lis.test->isEnabled());
            form.lis.test->click();
            // The same settings with a database name that doesn't exist must fail. The real name
            // is put back before saving, as the second form is compared with it.
            form.lis.database->setText(o.Database + "_missing");
            form.lis.test->click();
            form.lis.database->setText(o.Database);
            form.lis.save->click();
            form.pacs.save->click();
            // The two connection tests account for both messages, so the saves succeed without
            // one.
            QCOMPARE(f.messages().texts(), (QStringList{"连接成功", "连接失败"}));
        }
        for (const char *bh : {"01", "02"}) {
            // Covers 01 as well: saving the imaging page without any change is enough to turn its
            // plain password into a protected one.
            const QString stored = value(f, QString("select PassWord from EMR_InterfaceConfig where BH = '%1'").arg(bh));
            QVERIFY2(SecretBox::isProtected(stored), bh);
        }
        QCOMPARE(value(f, "select ZT from EMR_InterfaceConfig where BH = '02'"), QStringLiteral("1"));
        QCOMPARE(value(f, "select InterfaceName from EMR_InterfaceConfig where BH = '02'"), QStringLiteral("LIS"));
        // A new form knows only what was stored. The password must come back readable, and the
        // restored tick must enable the test button without a click.
        TFm_HisInterfaceSet again;
        QCOMPARE(again.pacs.password->text(), QStringLiteral("plain-old"));
        QCOMPARE(again.lis.database->text(), o.Database);
        QVERIFY(again.lis.enabled->isChecked());
        QVERIFY(again.lis.test->isEnabled());
    }
};

QTEST_MAIN(TestHisSetup)
#include "test_hissetup.moc"
