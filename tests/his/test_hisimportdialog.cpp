/*
 * Drives the import dialog Tfm_BrDR against HIS tables that a HisDesk sets up, once per database
 * backend. Each test builds a HisDesk, fills it through prepare and only then creates the dialog,
 * which reads its doctor list while it is constructed. A click on btnquery fills ListView1, check
 * ticks rows in it, and suiButton3 imports the ticked ones. Outcomes are read from three places:
 * the recorded messages, the dialog result and the rows now in the EMR.
 */
#include "core/profile/programprofile.h"
#include "core/datamodule/tdmod.h"
#include "patients/Frm_BrList.h"
#include "patients/his/Frm_BrDR.h"
#include "tests/his/hisdesk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// The HIS import dialog over the patient interface of a stand-in HIS: the list query's filters and
// the rows it leaves out, the import of checked rows with the EMR column types, the last query rule,
// a refused field map and an admission imported meanwhile.
class TestHisImportDialog : public QObject {
    Q_OBJECT

private:
    // Loads the admissions, the interface configuration and the EMR side, stopping at the first
    // step that fails; callers then print f.error(). Apart from the rows that the default query
    // lists, each admission differs from the defaults in one respect, so a wrongly listed row
    // shows which filter failed: Z12 is discharged, Z13 belongs to doctor D2, Z14 lies in
    // department 02 and Z15/1 is already in the EMR.
    static bool prepare(HisDesk &f)
    {
        using A = HisDesk::Admission;
        const QDateTime may1(QDate(2012, 5, 1), QTime(10, 0, 0));
        // Z11 and Z16 work as a pair for the wildcard cases: bed 1_3 read as a pattern would also
        // match bed 103. Z11 is admitted at exactly midnight on 2 May, so a day range ending on 1
        // May must stop short of that instant and still take in Z10 at 10:00.
        const QList<A> rows{
            {"Z10", 1, "王一", "男", "01", "12", "在院", "D1", may1, {}},
            {"Z11", 1, "李%二", "女", "01", "1_3", "在院", "D1", QDateTime(QDate(2012, 5, 2), QTime(0, 0)), {}},
            {"Z12", 1, "赵三", "男", "01", "7", "出院", "D1", QDateTime(QDate(2012, 4, 1), QTime(8, 0)),
             QDateTime(QDate(2012, 5, 3), QTime(9, 0, 0))},
            {"Z13", 1, "钱四", "女", "01", "8", "在院", "D2", may1, {}},
            {"Z14", 1, "孙五", "男", "02", "9", "在院", "D1", may1, {}},
            {"Z15", 1, "周六", "男", "01", "10", "在院", "D1", may1, {}},
            {"Z15", 2, "周六", "男", "01", "10", "在院", "D1", QDateTime(QDate(2012, 5, 4), QTime(11, 12, 13)), {}},
            {"Z16", 1, "吴七", "女", "01", "103", "在院", "D1", may1, {}},
        };
        for (const A &a : rows)
            if (!f.addHis(QStringLiteral("ZY_BRXX"), a))
                return false;
        // The EMR holds Z15 with count 1 only, so the second stay Z15/2 must still be offered: an
        // admission is identified by number and count together. Of the four users only D1 and D2
        // have both ZT and DoctorWorkStation at 1, and only these two may appear in the card box.
        return f.configureInterface()
            && f.emr("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, TagReciveUnitID) "
                     "values ('Z15', 1, '周六', '01')")
            && f.emr("insert into EMR_YHB (GZKH, XM, KBBH, ZT, DoctorWorkStation) values ('D1', '张医生', '01', 1, 1), "
                     "('D2', '李医生', '01', 1, 1), ('D3', '停用', '01', 0, 1), ('N1', '护士', '01', 1, 0)");
    }

    // Column 1 holds the inpatient number and column 6 the admission count; joined, a row reads
    // like Z15/2.
    static QStringList listed(const Tfm_BrDR &form)
    {
        QStringList rows;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = form.ListView1->topLevelItem(i);
            rows << item->text(1) + "/" + item->text(6);
        }
        return rows;
    }

    // Ticks the row that has both values. When no row matches, nothing happens here, and the
    // mistake shows only in the caller's later checks.
    static void check(Tfm_BrDR &form, const QString &zyh, const QString &count)
    {
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = form.ListView1->topLevelItem(i);
            if (item->text(1) == zyh && item->text(6) == count)
                item->setCheckState(0, Qt::Checked);
        }
    }

private slots:
    void listQuery_data()
    {
        // The backend column has to come first, because every row below streams its backend name
        // before the other values.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<QStringList>("expected");
        // The filters are keyed by the object name of the control they set, and an empty map
        // leaves the dialog's defaults. The expected lists are written in sorted order, as
        // listQuery sorts what it finds. The discharge case has to widen the state to 全部, since
        // its only match, Z12, is hidden by the default 在院.
        const struct {
            const char *tag;
            QVariantMap filters;
            QStringList expected;
        } cases[] = {
            {"defaults: in hospital, own card, held admission left out", {}, {"Z10/1", "Z11/1", "Z15/2", "Z16/1"}},
            {"全部 in both", {{"ComboBox1", "全部"}, {"cbbgzkh", "全部"}},
             {"Z10/1", "Z11/1", "Z12/1", "Z13/1", "Z15/2", "Z16/1"}},
            {"inpatient number", {{"Edit1", " Z10 "}}, {"Z10/1"}},
            {"case number", {{"edt_BinAnno", "11"}}, {"Z11/1"}},
            {"name % literal", {{"Edit2", "%"}}, {"Z11/1"}},
            {"bed _ literal", {{"suiEdit1", "1_3"}}, {"Z11/1"}},
            {"admission day includes its last day",
             {{"RzDateTimeEdit1", QDate(2012, 5, 1)}, {"RzDateTimeEdit2", QDate(2012, 5, 1)}}, {"Z10/1", "Z16/1"}},
            {"admission from", {{"RzDateTimeEdit1", QDate(2012, 5, 2)}}, {"Z11/1", "Z15/2"}},
            {"discharge range", {{"ComboBox1", "全部"}, {"RzDateTimeEdit3", QDate(2012, 5, 3)},
                                 {"RzDateTimeEdit4", QDate(2012, 5, 3)}}, {"Z12/1"}},
            {"state 出院", {{"ComboBox1", "出院"}}, {"Z12/1"}},
            {"other card", {{"cbbgzkh", "D2"}}, {"Z13/1"}},
        };
        // The backend name goes into the tag, so the same case has a distinct row name on each
        // backend.
        for (const QString &backend : TestDatabase::backendNames())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << c.filters << c.expected;
    }
    void listQuery()
    {
        QFETCH(QVariantMap, filters);
        QFETCH(QStringList, expected);
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        Tfm_BrDR form(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(f.messages().texts(), QStringList());
        QStringList cards;
        for (int i = 0; i < form.cbbgzkh->count(); ++i)
            cards << form.cbbgzkh->itemText(i);
        QCOMPARE(cards, (QStringList{"全部", "D1", "D2"}));
        // These two defaults explain the case without filters: D1 leaves out Z13, and 在院 leaves
        // out Z12.
        QCOMPARE(form.cbbgzkh->currentText(), QStringLiteral("D1"));
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("在院"));
        for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
            // A mistyped control name fails the test here instead of quietly running the query
            // without that filter.
            QObject *control = form.findChild<QObject *>(it.key());
            QVERIFY2(control, qPrintable(it.key()));
            // A filter must name a line edit, a combo box or a date edit; whatever is neither of
            // the first two is treated as a date edit.
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->setText(it.value().toString());
            else if (auto *box = qobject_cast<QComboBox *>(control))
                box->setCurrentText(it.value().toString());
            else
                qobject_cast<QDateEdit *>(control)->setDate(it.value().toDate());
        }
        form.btnquery->click();
        QCOMPARE(f.messages().texts(), QStringList());
        QStringList rows = listed(form);
        // The order of the list is not under test, so it is removed before comparing.
        rows.sort();
        QCOMPARE(rows, expected);
    }

    void missingDepartmentMapping_data() { TestDatabase::addBackendRows(); }
    void missingDepartmentMapping()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        // The mapping row goes before the dialog exists. The query must then report one message
        // with text, so that the empty list can't be mistaken for a department without patients.
        QVERIFY(f.outsideExec("delete from JK_DZ where ZDMC = 'TAGRECIVEUNITID'"));
        Tfm_BrDR form(nullptr, TDMod::DocumentContextOf(DMod));
        form.btnquery->click();
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(!f.messages().texts().first().isEmpty());
        QCOMPARE(form.ListView1->topLevelItemCount(), 0);
    }

    void import_data() { TestDatabase::addBackendRows(); }
    void import()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        Tfm_BrDR form(nullptr, TDMod::DocumentContextOf(DMod));
        form.btnquery->click();
        // Z15/2 is ticked although Z15/1 is already stored, which makes the import tell two stays
        // of one patient apart.
        check(form, "Z10", "1");
        check(form, "Z15", "2");
        // The import uses the last query, not the filters as they stand now.
        form.Edit1->setText("Z99");
        form.suiButton3->click();
        QCOMPARE(f.messages().texts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // One row from prepare plus the two ticked ones. Z99 matches no admission, so an import
        // that read the changed filter would have left the count at 1.
        QCOMPARE(f.emrCount(), 3);
        QCOMPARE(f.emrValue("Z15", 2, "PeopleName").toString(), QStringLiteral("周六"));
        // The seconds must survive the transfer, and the missing discharge time must arrive as
        // NULL, not as some date.
        QCOMPARE(f.emrValue("Z15", 2, "RuYuanDate").toDateTime(), QDateTime(QDate(2012, 5, 4), QTime(11, 12, 13)));
        QVERIFY(f.emrValue("Z15", 2, "ChuYuanDate").isNull());
        QCOMPARE(f.emrValue("Z10", 1, "ChuangHao").toString(), QStringLiteral("12"));
        QCOMPARE(f.emrValue("Z10", 1, "Sex").toString(), QStringLiteral("男"));
        QCOMPARE(f.emrValue("Z10", 1, "PeopleEmrState").toString(), QStringLiteral("在院"));
        QCOMPARE(f.emrValue("Z10", 1, "TagReciveUnitID").toString(), QStringLiteral("01"));
        QCOMPARE(f.emrValue("Z10", 1, "ZhuZhiYiShengUid").toString(), QStringLiteral("D1"));
    }

    void nothingChecked_data() { TestDatabase::addBackendRows(); }
    void nothingChecked()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        Tfm_BrDR form(nullptr, TDMod::DocumentContextOf(DMod));
        form.btnquery->click();
        form.suiButton3->click();
        QCOMPARE(f.messages().texts(), QStringList{"请先选择患者！"});
        // The single row is the Z15/1 that prepare stored.
        QCOMPARE(f.emrCount(), 1);
    }

    void badFieldRefused_data() { TestDatabase::addBackendRows(); }
    void badFieldRefused()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        // Adds a mapping to a column the EMR table lacks. One message over query and import
        // together must name it, the ticked row must not be stored even in part, and the dialog
        // must not report acceptance.
        QVERIFY(f.outsideExec("insert into JK_DZ values ('B1', 'NoSuchColumn', 'XM')"));
        Tfm_BrDR form(nullptr, TDMod::DocumentContextOf(DMod));
        form.btnquery->click();
        check(form, "Z10", "1");
        form.suiButton3->click();
        QCOMPARE(f.messages().count(), 1);
        QVERIFY(f.messages().texts().first().contains("NoSuchColumn"));
        QCOMPARE(f.emrCount(), 1);
        QVERIFY(form.result() != int(QDialog::Accepted));
    }

    void importedMeanwhile_data() { TestDatabase::addBackendRows(); }
    void importedMeanwhile()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        Tfm_BrDR form(nullptr, TDMod::DocumentContextOf(DMod));
        form.btnquery->click();
        check(form, "Z10", "1");
        check(form, "Z11", "1");
        // Stored after the query, so the list still shows Z10 as open and ticked. The import has
        // to pass over it without a message, keep the name stored here and still bring in Z11.
        QVERIFY(f.emr("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName) values ('Z10', 1, '另一座位')"));
        form.suiButton3->click();
        QCOMPARE(f.messages().texts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.emrValue("Z10", 1, "PeopleName").toString(), QStringLiteral("另一座位"));
        QCOMPARE(f.emrValue("Z11", 1, "PeopleName").toString(), QStringLiteral("李%二"));
    }

    // The list's add button opens the import dialog on the server with a 'JK' row, else the form.
    void addButton_data() { TestDatabase::addBackendRows(); }
    void addButton()
    {
        HisDesk f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(prepare(f), qPrintable(f.error()));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        QString opened;
        // The watcher must be in place before the click, because it reads the title and rejects
        // the dialog while that is on screen. SQLite is the backend without the 'JK' row, so it
        // gets the entry form fm_BrDj.
        auto watch = whenShown(f.isSqlite() ? "fm_BrDj" : "fm_BrDR", [&](QWidget *w) {
            opened = w->windowTitle();
            static_cast<QDialog *>(w)->reject();
        });
        list.suiImageButton1->click();
        QCOMPARE(opened, f.isSqlite() ? QStringLiteral("新增患者信息") : QStringLiteral("患者导入"));
    }
};

QTEST_MAIN(TestHisImportDialog)
#include "test_hisimportdialog.moc"
