/*
 * Compares the input limit of form boxes with the width of the column each one is saved to. The
 * data rows name a back end, a program, a form, a box and its table and column; the test starts
 * that program's fixture, builds the form, finds the box and asks EmrSchema for the width. A
 * second test does the same for a table grid, where the limit belongs to a column and must reach
 * the editor opened in it. Expected widths of the form boxes come from the schema, so a changed
 * column width needs no change here.
 */
#include "core/schema/columnwidths.h"
#include "core/datamodule/tdmod.h"
#include "core/widgets/columnlength.h"
#include "document/dialogs/Frm_Input.h"
#include "editor/dialogs/Frm_CustPrintPage.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "lookups/Frm_YaoPinList.h"
#include "patients/Frm_BrDj.h"
#include "templates/attributes/Frm_mdsx.h"
#include "templates/subtemplates/Frm_mbsubsx.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

// Every form box that is saved to a column with a length takes no more characters than the column
// holds, the limit read from the schema definition.
class TestColumnLengths : public QObject {
    Q_OBJECT
private slots:
    void boxes_data()
    {
        // The back end is the first column of the table, so each row has to begin with a back
        // end's name; the row helper below sees to that.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        for (const QString &b : TestDatabase::backendNames()) {
            // Starts a row with the back end already filled in and returns its address, so that a
            // line below adds just the other five values. Qt Test owns the row, so the pointer
            // stays good after the lambda returns. The back end in the row's name keeps names
            // distinct between the rounds of the loop.
            auto row = [&](const char *name) { return &(QTest::addRow("%s %s", qPrintable(b), name) << b); };
            *row("drug name") << "nursedesk" << "drugs" << "Edit1" << "EMR_YAOPINLIST" << "Name_CN";
            *row("drug directory") << "nursedesk" << "drugs" << "advnptskdlg1_Edit" << "EMR_YAOPINDIRLIST" << "DirName";
            *row("ICD-10 code") << "nursedesk" << "icd10" << "suiEdit1" << "EMR_ICD10" << "ICD10";
            *row("ICD-10 name") << "nursedesk" << "icd10" << "suiEdit2" << "EMR_ICD10" << "ICD10Name";
            *row("ICD-10 pinyin") << "nursedesk" << "icd10" << "suiEdit3" << "EMR_ICD10" << "ICD10HeadPY";
            *row("ICD-10 entry code") << "recorddesk" << "icd10" << "edt_ICD10" << "EMR_ICD10" << "ICD10";
            *row("ICD-10 entry name") << "recorddesk" << "icd10" << "edt_ICD10Name" << "EMR_ICD10" << "ICD10Name";
            *row("ICD-10 entry pinyin") << "recorddesk" << "icd10" << "edt_ICD10HeadPY" << "EMR_ICD10" << "ICD10HeadPY";
            *row("element caption") << "doctordesk" << "input" << "Edit1" << "EMR_BASICELEMENTTREE" << "caption";
            *row("custom paper name") << "doctordesk" << "paper" << "Edit1" << "EMR_CustPageSet" << "kind";
            *row("patient name") << "doctordesk" << "registration" << "edt_PeopleName" << "EMR_DOC_EMR_INFO" << "PeopleName";
            *row("inpatient number") << "doctordesk" << "registration" << "edt_ZhuYuanNo" << "EMR_DOC_EMR_INFO" << "ZhuYuanNo";
            *row("bed") << "doctordesk" << "registration" << "edt_ChuangHao" << "EMR_DOC_EMR_INFO" << "ChuangHao";
            *row("address") << "doctordesk" << "registration" << "edt_Address" << "EMR_DOC_EMR_INFO" << "Address";
            *row("admission diagnosis") << "doctordesk" << "registration" << "edt_RuYuanZhenDuan" << "EMR_DOC_EMR_INFO" << "RuYuanZhenDuan";
            *row("ward") << "doctordesk" << "registration" << "cb_BingQu" << "EMR_DOC_EMR_INFO" << "BingQu";
            *row("template name") << "doctordesk" << "template" << "Edit1" << "Emr_BlGSNew" << "GsMc";
            *row("sub-template name") << "doctordesk" << "subtemplate" << "Edit1" << "EMR_SUBMB" << "SUBMBMC";
            *row("sub-template pinyin") << "doctordesk" << "subtemplate" << "edt_Py" << "EMR_SUBMB" << "Py";
        }
    }
    void boxes()
    {
        QFETCH(QString, program);
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, table);
        QFETCH(QString, column);
        ProgramFixture f(program);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The makers are functions, not finished forms: just the form the row asks for gets built,
        // and not before the fixture above has been checked, since each maker passes on DMod.
        const std::map<QString, std::function<QWidget *()>> makers{
            {"drugs", [] { return new Tfm_YaoPinList(nullptr, TDMod::DocumentContextOf(DMod)); }},
            {"icd10", [] { return new Tfm_ICD10(nullptr, TDMod::DocumentContextOf(DMod)); }},
            {"input", [] { return new Tfm_Input(nullptr, TDMod::DocumentContextOf(DMod), 0, QStringLiteral("新建目录")); }},
            {"paper", [] { return new Tfm_CustPrintPage(nullptr, TDMod::DocumentContextOf(DMod)); }},
            {"registration", [] { return new Tfm_BrDj(nullptr, TDMod::DocumentContextOf(DMod), QString()); }},
            {"template", [] { return new Tfm_MdSx(nullptr, TDMod::DocumentContextOf(DMod), QString()); }},
            {"subtemplate", [] { return new Tfm_MbSubSx(nullptr, TDMod::DocumentContextOf(DMod), QString()); }},
        };
        // at throws for a form name that is not in the map, so a misspelt row fails instead of
        // testing nothing. The window is declared after the fixture and is therefore destroyed
        // before it.
        std::unique_ptr<QWidget> window(makers.at(form)());
        auto *edit = window->findChild<QLineEdit *>(box);
        // Some boxes, such as cb_BingQu, may be combo boxes; their limit sits on the inner line
        // edit. A combo box that is not editable has none, and the check below then fails with the
        // box's name.
        if (auto *combo = window->findChild<QComboBox *>(box); !edit && combo)
            edit = combo->lineEdit();
        QVERIFY2(edit, qPrintable(box));
        const int width = EmrSchema::columnWidth(table, column);
        // A width of 0 means the schema gives no length, which would make the comparison below
        // pointless, so such a row is refused with its table and column.
        QVERIFY2(width > 0, qPrintable(table + "." + column));
        QCOMPARE(edit->maxLength(), width);
        // Typing past the limit keeps what the column holds.
        edit->clear();
        // insert obeys maxLength and cuts off the rest: for a width of 50, 55 characters go in and
        // 50 stay. The character is a Chinese one held in a single QChar, so the limit counts
        // characters and not bytes.
        edit->insert(QString(width + 5, QChar(0x836F)));
        QCOMPARE(edit->text().size(), width);
    }

    // A grid column limited by the helper gives its editors the column's limit.
    void gridColumn()
    {
        QTableWidget grid(1, 2);
        QCOMPARE(ColumnLength::LimitColumn(&grid, 1, QStringLiteral("EMR_CustPageSet"), QStringLiteral("kind")), 50);
        QCOMPARE(ColumnLength::OfGridColumn(&grid, 1), 50);
        // A column that was never limited reports 0, and limiting column 1 must not touch its
        // neighbour.
        QCOMPARE(ColumnLength::OfGridColumn(&grid, 0), 0);
        grid.setItem(0, 1, new QTableWidgetItem);
        grid.show();
        // The limit has to arrive in the editor that the grid creates on demand, so one is opened
        // in the limited column and looked up among the grid's children.
        grid.editItem(grid.item(0, 1));
        auto *editor = grid.findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 50);
        // Table and column names are matched without regard to case; a column without a character
        // length, as W in the next check, gives 0.
        QCOMPARE(ColumnLength::Of(QStringLiteral("emr_custpageset"), QStringLiteral("KIND")), 50);
        QCOMPARE(ColumnLength::Of(QStringLiteral("EMR_CustPageSet"), QStringLiteral("W")), 0);
    }
};

QTEST_MAIN(TestColumnLengths)
#include "test_columnlengths.moc"
