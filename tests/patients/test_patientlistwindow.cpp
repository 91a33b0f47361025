/*
 * Drives the Tfm_BrList window through its controls and compares the cards it lists, and the
 * patient it makes current, with rows put into a test database. A DeskFixture comes first in each
 * test and has to be valid; the admissions follow, and only then is the window built and shown,
 * because its first query must find them. Results are read back from Rows(), from the controls and
 * from the shared DMod object, which a click on a card fills. Tests with a plain name use the
 * fixture's default program, while iconView and variants name another one.
 */
#include "core/profile/programprofile.h"
#include "tests/patients/deskfixture.h"
#include "patients/Frm_BrList.h"
#include "patients/bedcardmodel.h"
#include "core/widgets/optionaldateedit.h"
#include "core/datamodule/tdmod.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The list window driven by its controls: the first fill, a click making the current patient, the
// department change under its right, the doctor look-ups and the keys that run the query.
class TestPatientListWindow : public QObject {
    Q_OBJECT

private:
    // Stops at the first insert that fails and returns false, so callers wrap it in QVERIFY. The
    // rows differ in state, department and doctor so that each filter leaves another set.
    static bool addRows(DeskFixture &f)
    {
        // The fields are number, admission count, name, state, department, doctor and bed. Beds 2
        // and 10 reveal the sort: as text "10" would come before "2", as numbers it comes after.
        const QList<AdmissionRow> rows{
            {"Z1", 1, "甲", "出院", "01", "D1", "3"},
            {"Z1", 2, "甲", "在院", "01", "D1", "2"},
            {"Z2", 1, "乙", "在院", "01", "D1", "10"},
            {"Z3", 1, "丙", "在院", "01", "D2", "1"},
            {"Z4", 1, "丁", "在院", "02", "D3", "1"},
        };
        for (const AdmissionRow &r : rows)
            if (!addAdmission(f.database(), r))
                return false;
        // Only Z2 becomes archived and female, so a click on it can be told from a click on Z1 by
        // both values. The result of this update is the result of the whole helper.
        return f.database().exec("update EMR_DOC_EMR_INFO set GuiDang = 1, Sex = '女' where ZhuYuanNo = 'Z2'");
    }

    // Keeps the order of Rows(), so comparing the result checks the sort as well as the filter.
    static QStringList beds(const Tfm_BrList &list)
    {
        QStringList out;
        for (const TRoomDate &r : list.Rows())
            out << r.bed;
        return out;
    }

private slots:
    // Qt Test calls the _data slot before the test of the same name and then runs that test once
    // for each row added.
    void firstShow_data() { TestDatabase::addBackendRows(); }
    void firstShow()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.resize(900, 600);
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("病人列表"));
        QCOMPARE(list.ListView1->gridSize(), QSize(200, 100));
        QCOMPARE(list.ComboBox1->currentText(), QStringLiteral("在院"));
        QCOMPARE(list.cb_doc->currentText(), QStringLiteral("张医生"));
        QCOMPARE(list.ComboBox2->currentText(), QStringLiteral("D1"));
        QCOMPARE(list.cb_kb->currentText(), QStringLiteral("内科"));
        QCOMPARE(list.cb_ksid->currentText(), QStringLiteral("01"));
        QVERIFY(!list.pnl_advanced->isVisible());
        // State 在院, department 01 and doctor D1 leave admission 2 of Z1 and admission 1 of Z2.
        // Z1's first stay is discharged, Z3 has doctor D2 and Z4 lies in department 02.
        QCOMPARE(beds(list), (QStringList{"2", "10"}));
        QCOMPARE(list.Label11->text(), QStringLiteral("2人"));
        QCOMPARE(list.ListView1->model()->rowCount(), 2);
    }

    void clickMakesCurrentPatient_data() { TestDatabase::addBackendRows(); }
    void clickMakesCurrentPatient()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.resize(900, 600);
        list.show();
        QStringList seen;
        // The lambda reads DMod while the signal is being sent, so the test fails if the window
        // emits patientChanged before it has filled in number, count, name, sex and archive flag.
        connect(&list, &Tfm_BrList::patientChanged, this,
                [&] { seen << DMod->ZhuYuanNo + "/" + DMod->RuYuanCount + "/" + DMod->PeopleName + "/" + DMod->Sex +
                                  (DMod->GuiDang ? "/archived" : ""); },
                Qt::DirectConnection);
        QVERIFY(DeskFixture::clickCard(list, "Z2"));
        QCOMPARE(seen, QStringList{"Z2/1/乙/女/archived"});
        QCOMPARE(list.btn_GuiDan->text(), QStringLiteral("患者反归档"));
        QCOMPARE(list.suiImageButton3->text(), QStringLiteral("病人出院"));

        // The empty area clears the selection and keeps the patient.
        QTest::mouseClick(list.ListView1->viewport(), Qt::LeftButton, {}, QPoint(880, 580));
        // Two cards of 200 by 100 cannot reach the clicked point. The count stays at one because
        // losing the selection sends no patientChanged.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(DMod->ZhuYuanNo, QStringLiteral("Z2"));

        list.ComboBox1->setCurrentIndex(0); // a state change runs the query
        // Index 0 lifts the state filter, so the discharged first stay of Z1 joins the two D1 rows
        // in hospital.
        QCOMPARE(list.Rows().size(), 3);
        // Z1 now has two cards, so the admission count is needed to pick the discharged one.
        QVERIFY(DeskFixture::clickCard(list, "Z1", "1"));
        QCOMPARE(seen.last(), QStringLiteral("Z1/1/甲/男"));
        // Both captions name the opposite of the patient's present state: this stay is not
        // archived but is discharged, just the reverse of Z2.
        QCOMPARE(list.btn_GuiDan->text(), QStringLiteral("患者归档"));
        QCOMPARE(list.suiImageButton3->text(), QStringLiteral("病人反出院"));
    }

    void enterRunsQuery_data() { TestDatabase::addBackendRows(); }
    void enterRunsQuery()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        list.suiEdit1->setText("10");
        // Setting the text alone must not query; the two rows of the first fill are still there
        // until Return is pressed.
        QCOMPARE(list.Rows().size(), 2);
        QTest::keyClick(list.suiEdit1, Qt::Key_Return);
        QCOMPARE(beds(list), QStringList{"10"});
        list.Edit3->setText("x");  // advanced filters count while hidden
        QTest::keyClick(list.Edit2, Qt::Key_Return);
        // The bed filter "10" alone gave one row, so the drop to none shows that Edit3 took part.
        // Return in Edit2 runs the same query as Return in suiEdit1.
        QCOMPARE(list.Rows().size(), 0);
        // Clears the filters and queries at once. The doctor goes to 全部 while state 在院 and
        // department 01 stay in force, so Z3 in bed 1 joins beds 2 and 10 and Z4 stays out.
        list.suiImageButton8->click();
        QCOMPARE(list.Edit3->text(), QString());
        QCOMPARE(list.cb_doc->currentText(), QStringLiteral("全部"));
        QCOMPARE(beds(list), (QStringList{"1", "2", "10"}));
    }

    void dateCheck_data() { TestDatabase::addBackendRows(); }
    void dateCheck()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        list.suiImageButton5->click();
        QVERIFY(list.pnl_advanced->isVisible());
        // The start lies one day after the end, which the query button has to refuse with a
        // message.
        list.RzDateTimeEdit3->setDate(QDate(2012, 5, 2));
        list.RzDateTimeEdit4->setDate(QDate(2012, 5, 1));
        list.suiImageButton6->click();
        QCOMPARE(f.program().messages().texts(), QStringList{"查询时起始日期不能大于截止日期，请重新设置"});
        // The refused start date is emptied. Trimming lets the comparison ignore blanks that the
        // empty field may show.
        QCOMPARE(list.RzDateTimeEdit3->text().trimmed(), QString());
        QCOMPARE(list.Rows().size(), 2);
    }

    // Has two rows for each backend, so both outcomes of the department choice run on each
    // database.
    void departmentChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("right");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/refused")) << b << false;
            QTest::newRow(qPrintable(b + "/with the right")) << b << true;
        }
    }

    void departmentChange()
    {
        QFETCH(bool, right);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        if (right)
            QVERIFY(f.grant("全院病历检索权限"));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        // Has to be in place before the choice is made, so that a fm_checkpower window opened by
        // it is left through bu_exit. Without the right, leaving it that way must bring the old
        // department back.
        auto cancel = whenShown("fm_checkpower", [](QWidget *dialog) {
            dialog->findChild<QPushButton *>("bu_exit")->click();
        });
        const int surgery = list.cb_kb->findText("外科");
        list.cb_kb->setCurrentIndex(surgery);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends it itself.
        emit list.cb_kb->activated(surgery);
        if (!right) {
            QCOMPARE(list.cb_kb->currentText(), QStringLiteral("内科"));
            QCOMPARE(list.cb_ksid->currentText(), QStringLiteral("01"));
            // The doctor list of department 01 has to survive the refusal; department 02 would
            // have two entries.
            QCOMPARE(list.cb_doc->count(), 3);
            return;
        }
        QCOMPARE(list.cb_ksid->currentText(), QStringLiteral("02"));
        QCOMPARE(list.cb_doc->count(), 2);
        QCOMPARE(list.cb_doc->itemText(1), QStringLiteral("用户D3"));
        // The doctor list was filled anew and nothing is chosen in it, yet the code box still
        // holds D1 until a doctor is picked.
        QCOMPARE(list.cb_doc->currentIndex(), -1);
        QCOMPARE(list.ComboBox2->currentText(), QStringLiteral("D1"));
        // The current index is not moved here, so the window has to take the doctor from the
        // signal's argument.
        emit list.cb_doc->activated(1);
        QCOMPARE(list.ComboBox2->currentText(), QStringLiteral("D3"));
        list.suiImageButton6->click();
        QCOMPARE(beds(list), QStringList{"1"});
        // Z3 also lies in a bed 1, so the bed alone would not prove that the department changed.
        QCOMPARE(list.Rows().first().zhuYuanNo, QStringLiteral("Z4"));
        emit list.cb_kb->activated(0);  // 全部: every department
        list.ComboBox2->setCurrentIndex(0);
        emit list.ComboBox2->activated(0);
        QCOMPARE(list.cb_doc->currentIndex(), 0);
        list.suiImageButton6->click();
        // All patients in hospital, whatever department or doctor: Z1 with its second stay, Z2, Z3
        // and Z4. The discharged stay of Z1 is still left out by the state.
        QCOMPARE(list.Rows().size(), 4);
    }

    void sortItems_data() { TestDatabase::addBackendRows(); }
    void sortItems()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Names and admission times run against the beds: bed 1 has name b and the later day, bed
        // 2 has name a and the earlier one. Sorting by either therefore turns the list round.
        QVERIFY(addAdmission(f.database(), {"N1", 1, "b", "在院", "01", "D1", "1", QDateTime(QDate(2012, 5, 2), QTime(8, 0))}));
        QVERIFY(addAdmission(f.database(), {"N2", 1, "a", "在院", "01", "D1", "2", QDateTime(QDate(2012, 5, 1), QTime(8, 0))}));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        QCOMPARE(beds(list), (QStringList{"1", "2"}));
        list.PopupMenu1->actions().at(1)->trigger();  // 名字排序
        QCOMPARE(list.SortMode(), 1);
        QCOMPARE(beds(list), (QStringList{"2", "1"}));
        list.suiImageButton6->click();  // the next refresh puts the beds in order again
        QCOMPARE(beds(list), (QStringList{"1", "2"}));
        list.PopupMenu1->actions().at(0)->trigger();  // 时间排序: admission time
        QCOMPARE(beds(list), (QStringList{"2", "1"}));
    }

    void iconView_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("beds");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + " by bed")) << b << "按床位排序" << QStringList{"1", "2", "3"};
            // Names a, b and c lie in beds 3, 1 and 2, which gives this order.
            QTest::newRow(qPrintable(b + " by name: the list's order")) << b << "按姓名排序" << QStringList{"3", "1", "2"};
        }
    }

    // recorddesk's icon view: the sort choice orders the cards, the sex chooses the picture.
    void iconView()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, beds);
        DeskFixture f(QStringLiteral("recorddesk"));
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addAdmission(f.database(), {"N1", 1, "a", "在院", "01", "D1", "3"}));
        QVERIFY(addAdmission(f.database(), {"N2", 1, "b", "在院", "01", "D1", "1"}));
        QVERIFY(addAdmission(f.database(), {"N3", 1, "c", "在院", "01", "D1", "2"}));
        // Blanks around the sex must not matter: N1 still gets picture 0. An empty sex, as in N2,
        // gets picture 1, the same as N3.
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set Sex = ' 女 ' where ZhuYuanNo = 'N1'"));
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set Sex = '' where ZhuYuanNo = 'N2'"));
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.show();
        list.cb_sort->setCurrentText(sort);
        list.suiImageButton6->click();
        // The fetched variable beds hides the helper of that name, hence the class name in front.
        QCOMPARE(TestPatientListWindow::beds(list), beds);
        QAbstractItemModel *model = list.ListView1->model();
        QStringList pictures;
        // Pairs model row and list entry by index, which holds only while both keep the same
        // order.
        for (int row = 0; row < model->rowCount(); ++row)
            pictures << list.Rows().at(row).name + QLatin1Char('=') +
                            model->index(row, 0).data(BedCardModel::PictureRole).toString();
        // Sorting makes this check independent of the card order, which differs between the data
        // rows.
        pictures.sort();
        QCOMPARE(pictures, (QStringList{"a=0", "b=1", "c=1"}));
    }

    void variants_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QSize>("grid");
        // The text joins number, count, name, sex, archive flag and own or other, in that order.
        // Only nursedesk is expected to pass on the archive flag and to mark the patient as own;
        // the sex stays empty in all three.
        QTest::addColumn<QString>("current");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/nursedesk")) << b << "nursedesk" << QSize(175, 95) << "Z2/1/乙//archived/own";
            QTest::newRow(qPrintable(b + "/recorddesk")) << b << "recorddesk" << QSize(175, 95) << "Z2/1/乙///other";
            QTest::newRow(qPrintable(b + "/warddesk")) << b << "warddesk" << QSize(200, 100) << "Z2/1/乙///other";
        }
    }

    void variants()
    {
        QFETCH(QString, program);
        QFETCH(QSize, grid);
        QFETCH(QString, current);
        DeskFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addRows(f));
        QVERIFY(f.database().exec("update EMR_DOC_EMR_INFO set ZhuZhiYiShengName = '张医生' where ZhuZhiYiShengUid = 'D1'"));
        // Values from before the click must not pass for its result. OtherUsersPatient starts as
        // true, so "own" can appear only if the window has cleared it.
        DMod->RuYuanCount.clear();
        DMod->Sex.clear();
        DMod->OtherUsersPatient = true;
        Tfm_BrList list(nullptr, *DMod, ProgramProfile::current());
        list.resize(900, 600);
        list.show();
        QCOMPARE(list.ListView1->gridSize(), grid);
        const bool actions = program == "nursedesk";
        QCOMPARE(list.suiImageButton1 != nullptr, actions);
        // The department box and the sort menu are null in these three programs, and
        // suiImageButton1 exists only in nursedesk, so code shared by the programs has to check
        // such pointers before use.
        QCOMPARE(list.cb_kb == nullptr, true);
        QCOMPARE(list.PopupMenu1 == nullptr, true);
        QVERIFY(DeskFixture::clickCard(list, "Z2"));
        QCOMPARE(DMod->ZhuYuanNo + "/" + DMod->RuYuanCount + "/" + DMod->PeopleName + "/" + DMod->Sex + "/" +
                     (DMod->GuiDang ? "archived" : "") + "/" + (DMod->OtherUsersPatient ? "other" : "own"),
                 current);
    }
};

// The Q_OBJECT class is defined in this source file, so the generated moc code is included after
// it.
QTEST_MAIN(TestPatientListWindow)
#include "test_patientlistwindow.moc"
