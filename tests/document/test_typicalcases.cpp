/*
 * Drives two typical-case dialogs through their own widgets against a test database and checks
 * what reaches the list, the table, the exported file and the messages. Small helpers build a
 * case's XML, insert it as a row, sign a user in, read the visible list and answer the file
 * dialogs. The central test exports a case, takes the file apart layer by layer, then imports it
 * into a second, empty program. The tests create a ProgramFixture first, then sign in, and only
 * then build a dialog, because the dialogs work from the shared DMod.
 */
#include "document/dialogs/Frm_datagroupdaocr.h"
#include "document/dialogs/Frm_datagroupsx.h"
#include "document/domwriter.h"
#include "document/filedialogs.h"
#include "document/tdoc.h"
#include "document/typicalcasefile.h"
#include "document/zlibbytes.h"

#include "core/access/cperson.h"
#include "tests/document/documentfixture.h"
#include "tests/support/programfixture.h"
#include "platform/programfolder.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "codec/client/tplcodecclient.h"
#include "core/db/tquery.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace DocumentFixture;

namespace {

// A case text as the suite stores it.
QByteArray caseXml(const QString &name, const QString &sex, const QString &text)
{
    // The text goes through a DOM and DomWriter rather than being returned as typed, so the stored
    // bytes are already in the writer's form. The export test relies on this when it compares the
    // unpacked file with them byte for byte.
    QDomDocument doc;
    // Department and owner in the XML deliberately differ from the user set by signIn, so a test
    // can tell whether a column was taken from the file or from the signed-in person. The
    // three-value arg call fills the places by number in one pass, so %2 may stand before %1 and a
    // percent sign inside a name is not expanded again.
    doc.setContent(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc Root=\"R\"><datagroupinfo><keshiname>外科</keshiname>"
                          "<sex>%2</sex><mbname>%1</mbname><mbkind>0</mbkind><mbnamepy/><peoplename>他人</peoplename>"
                          "<hospitalname/></datagroupinfo><S.01 datagroup=\"主诉\" UID=\"000001\">%3</S.01></doc>")
        .arg(name, sex, text));
    return DomWriter::toBytes(doc);
}

// The fixed department and owner match signIn, so the rows belong to the signed-in user. The name
// and kind columns are set apart from the XML, which always carries kind 0; a row may therefore
// have kind 1, or a name its XML does not hold. The XML is not checked here, which lets a test
// store a broken one.
bool addCase(ProgramFixture &fixture, const QString &name, int kind, const QString &py, const QByteArray &xml)
{
    return fixture.database().exec(
        QStringLiteral("insert into EMR_DataGroupMB (datagroupmbname, datagroupmbkind, datagroupmbkeshiname, "
                       "datagroupmbsex, datagroupmbnamepy, datagroupmbpeoplename, datagroupmbxml) "
                       "values (:n, :k, '内科', '男', :py, '王医生', :x)"),
        {{QStringLiteral(":n"), name}, {QStringLiteral(":k"), kind}, {QStringLiteral(":py"), py},
         {QStringLiteral(":x"), QString::fromUtf8(xml)}});
}

// Writes to the global DMod, so the tests call it after creating their fixture and before building
// a dialog. It does not set DeptNo; the properties test adds that itself.
void signIn()
{
    DMod->Person->Name = QStringLiteral("王医生");
    DMod->Person->GZKH = QStringLiteral("1001");
    DMod->Person->DeptName = QStringLiteral("内科");
}

// Returns the first column of the top-level items in display order, whether ticked or not. The
// comparisons built on it therefore check the order as well as the content.
QStringList listed(Tfm_datagroupdaocr &form)
{
    QStringList names;
    for (int i = 0; i < form.lv->topLevelItemCount(); ++i)
        names << form.lv->topLevelItem(i)->text(0);
    return names;
}

// Answers the file dialogs of one test with fixed paths.
class Dialogs {
public:
    // The answer is captured by value, so the responder stays valid after the constructor's
    // argument is gone. Every request gets the same answer, whether it asks for a folder or for a
    // file, so the test must pass the kind of path its button needs.
    explicit Dialogs(QStringList answer)
    {
        FileDialogs::setResponder([answer](const FileDialogs::Request &) { return answer; });
    }
    // The responder is set through a static call and would outlive the test, so it is cleared
    // here. The object has to stay in scope until the button that opens the file dialog has been
    // clicked.
    ~Dialogs() { FileDialogs::setResponder({}); }
};

}

// Qt Test runs the function whose name ends in _data first and then the test once per row it
// added. Each test builds its own fixture and rows, so none depends on what another left behind.
class TestTypicalCases : public QObject {
    Q_OBJECT
private slots:
    void listAndFilter_data() { TestDatabase::addBackendRows(); }
    void listAndFilter()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        signIn();
        QVERIFY(addCase(fixture, QStringLiteral("肺炎"), 0, QStringLiteral("fy"), caseXml("肺炎", "男", "咳")));
        QVERIFY(addCase(fixture, QStringLiteral("胃炎abc"), 0, QStringLiteral("wy"), caseXml("胃炎", "男", "痛")));
        QVERIFY(addCase(fixture, QStringLiteral("阑尾炎"), 1, QStringLiteral("abcx"), caseXml("阑尾炎", "男", "痛")));
        QVERIFY(addCase(fixture, QStringLiteral("10%_病例"), 1, QString(), caseXml("x", "男", "痛")));

        Tfm_datagroupdaocr form(nullptr, TDMod::DocumentContextOf(DMod));
        // The form opens on kind 0, so the two rows of kind 1 are missing until rglx1 is clicked.
        QCOMPARE(listed(form), (QStringList{QStringLiteral("肺炎"), QStringLiteral("胃炎abc")}));
        form.rglx1->click();
        QCOMPARE(listed(form), (QStringList{QStringLiteral("阑尾炎"), QStringLiteral("10%_病例")}));
        // The filter also searches the datagroupmbnamepy column: 阑尾炎 has no "abc" in its name but
        // is stored with "abcx". 胃炎abc would match by name, yet stays out because its kind is 0.
        form.edt_name->setText(QStringLiteral("abc"));
        QCOMPARE(listed(form), QStringList{QStringLiteral("阑尾炎")});
        // Percent sign and underscore must be matched literally. Taken as LIKE wildcards they
        // would fit any non-empty name, and 阑尾炎 would be listed too.
        form.edt_name->setText(QStringLiteral("%_"));
        QCOMPARE(listed(form), QStringList{QStringLiteral("10%_病例")});
        // The text is entered while kind 1 is shown and must still apply after the switch to kind
        // 0, where both names contain it.
        form.edt_name->setText(QStringLiteral("炎"));
        form.rglx0->click();
        QCOMPARE(listed(form), (QStringList{QStringLiteral("肺炎"), QStringLiteral("胃炎abc")}));

        form.lv->setCurrentItem(form.lv->topLevelItem(1));
        // setCurrentItem does not emit itemClicked, so the signal is sent by hand to reach the
        // form's click handling, which ticks the item.
        emit form.lv->itemClicked(form.lv->topLevelItem(1), 0);
        QCOMPARE(form.lv->topLevelItem(1)->checkState(0), Qt::Checked);
        // This button inverts the ticks rather than clearing them: item 1 was ticked and loses its
        // tick, while item 0 gains one.
        form.btn_allnosel->click();
        QCOMPARE(form.lv->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(form.lv->topLevelItem(1)->checkState(0), Qt::Unchecked);
        form.btn_allsel->click();
        QCOMPARE(form.lv->topLevelItem(1)->checkState(0), Qt::Checked);
    }

    void exportImportRoundTrip_data() { TestDatabase::addBackendRows(); }
    void exportImportRoundTrip()
    {
        QTemporaryDir out;
        QByteArray file;
        QByteArray stored;
        {
            // The inner block ends the first program before the second one is created. Only the
            // output folder, the file's bytes and the stored XML are carried across, so the import
            // cannot draw on the first database.
            ProgramFixture fixture;
            QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
            // Places the codec library in this fixture's program folder under the file name the
            // client expects. The second fixture needs its own link.
            QFile::link(codecLibrary(), ProgramFolder::file(TplCodecClient::libraryFileName()));
            signIn();
            stored = caseXml(QStringLiteral("肺炎/重症:"), QStringLiteral("男"), QStringLiteral("咳嗽"));
            QVERIFY(addCase(fixture, QStringLiteral("肺炎/重症:"), 0, QStringLiteral("fy"), stored));
            // A row whose XML cannot be parsed, exported together with a good one, shows that one
            // failure is reported by name and does not stop the other export.
            QVERIFY(addCase(fixture, QStringLiteral("坏的"), 0, QString(), "<not xml"));
            Tfm_datagroupdaocr form(nullptr, TDMod::DocumentContextOf(DMod));
            form.btn_allsel->click();
            Dialogs dialogs({out.path()});

            form.btn_dc->click();

            QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("以下典型病例导出失败：坏的")});
            // The folder 典型病例 under the program folder is created even though the dialog's answer
            // sends the file elsewhere.
            QVERIFY(QDir(ProgramFolder::file(QStringLiteral("典型病例"))).exists());
            // The slash and the colon are dropped from the file name, so 肺炎/重症: becomes 肺炎重症.xml.
            // The log row below keeps the full name, and the failed case gets no log row.
            QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("肺炎重症.xml")});
            QFile exported(QDir(out.path()).filePath(QStringLiteral("肺炎重症.xml")));
            QVERIFY(exported.open(QIODevice::ReadOnly));
            file = exported.readAll();
            QCOMPARE(fixture.logRows(), QStringList{QStringLiteral("医生工作站|典型病历|导出|肺炎/重症:|王医生|1001")});
        }
        // The four layers, peeled by hand.
        QVERIFY(file.startsWith("eJ"));
        TplCodecClient codec(codecLibrary());
        QByteArray text, packed, xml;
        QVERIFY(codec.decodeExChange(file, text) == TplCodecClient::Result::Done);
        // The exchange layer keeps the length and the first three characters, so the prefix stays
        // readable in the file; the difference must lie further on.
        QCOMPARE(text.left(3), file.left(3));
        QCOMPARE(text.size(), file.size());
        QVERIFY(text != file);
        QVERIFY(codec.decode(text, packed) == TplCodecClient::Result::Done);
        QVERIFY(packed.startsWith("\x78\x9c"));
        QVERIFY(ZlibBytes::inflate(packed, &xml));
        QCOMPARE(xml, stored);

        ProgramFixture empty;
        QVERIFY2(empty.isValid(), qPrintable(empty.error()));
        QFile::link(codecLibrary(), ProgramFolder::file(TplCodecClient::libraryFileName()));
        signIn();
        const QString path = QDir(out.path()).filePath(QStringLiteral("肺炎重症.xml"));
        Tfm_datagroupdaocr form(nullptr, TDMod::DocumentContextOf(DMod));
        QSignalSpy changed(&form, &Tfm_datagroupdaocr::DataGroupsChanged);
        Dialogs dialogs({path});

        form.btn_dr->click();

        QCOMPARE(empty.messages().texts(), QStringList{QStringLiteral("导入成功！")});
        QCOMPARE(changed.count(), 1);
        // The name with its slash and colon comes back from the XML, since the file name has lost
        // both.
        QCOMPARE(listed(form), QStringList{QStringLiteral("肺炎/重症:")});
        TQuery query;
        QCOMPARE(empty.db().ExecSql(query, QStringLiteral("select datagroupmbname, datagroupmbkind, datagroupmbsex, "
                                                          "datagroupmbkeshiname, datagroupmbpeoplename, datagroupmbxml "
                                                          "from EMR_DataGroupMB")),
                 1);
        // The columns take the department and owner of the signed-in user, although the file names
        // 外科 and 他人. The XML itself is stored unchanged, so it still holds the values from the
        // file.
        QCOMPARE(query.AsString(QStringLiteral("datagroupmbkeshiname")), QStringLiteral("内科"));
        QCOMPARE(query.AsString(QStringLiteral("datagroupmbpeoplename")), QStringLiteral("王医生"));
        QCOMPARE(query.AsString(QStringLiteral("datagroupmbsex")), QStringLiteral("男"));
        QCOMPARE(query.AsString(QStringLiteral("datagroupmbxml")).toUtf8(), stored);

        // Again: the owner has it, the answer "否" keeps the row, "是" replaces it.
        empty.messages().clear();
        // Switching to another kind before the repeated imports shows that the row keeps kind 0:
        // the list stays empty at the end and the table still reads 0.
        form.rglx2->click();
        {
            // Each recorder lives in its own block, so its answer covers one click and its texts
            // hold that import's messages alone. Answering No leaves the question as the only
            // message; Yes adds a second one.
            MessageRecorder no(MessageButton::No);
            form.btn_dr->click();
            QCOMPARE(no.texts(), QStringList{QStringLiteral("已存在名称为: 肺炎/重症: 的模板，是否替换?")});
        }
        {
            MessageRecorder yes(MessageButton::Yes);
            form.btn_dr->click();
            QCOMPARE(yes.texts().size(), 2);
        }
        QVERIFY(listed(form).isEmpty());
        // One signal came from the first import, and the two repeated runs together add two more.
        // The count is read only after both.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(empty.db().ExecSql(query, QStringLiteral("select datagroupmbkind from EMR_DataGroupMB")), 1);
        QCOMPARE(query.AsInteger(QStringLiteral("datagroupmbkind")), 0);
    }

    void refusedFiles_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        const QByteArray xml = caseXml(QStringLiteral("简单"), QStringLiteral("女"), QStringLiteral("x"));
        // Crosses every back end with the same file contents. The first value of a row fills the
        // back end column, and an empty name marks a file that must be refused.
        for (const QString &backend : TestDatabase::backendNames()) {
            // Plain base64 of the XML, without the compression and codec layers of an export, is
            // accepted as well.
            QTest::newRow(qPrintable(backend + "/PD")) << backend << xml.toBase64() << "导入成功！" << "简单";
            QTest::newRow(qPrintable(backend + "/tiny")) << backend << QByteArray("eJz") << "不是典型病例文件，请重新选择" << "";
            QTest::newRow(qPrintable(backend + "/other")) << backend << QByteArray("<?xml?>") << "不是典型病例文件，请重新选择" << "";
            QTest::newRow(qPrintable(backend + "/corrupt")) << backend << QByteArray("eJzzzzzz!!!!") << "不是典型病例文件，请重新选择" << "";
            QTest::newRow(qPrintable(backend + "/PD no xml")) << backend << QByteArray("PD94bWwgbm8").toBase64() << "不是典型病例文件，请重新选择" << "";
            // The prefix comes on top of MaxFileSize filler bytes, which makes the content two
            // bytes longer than that limit.
            QTest::newRow(qPrintable(backend + "/oversized")) << backend << QByteArray("PD") + QByteArray(TypicalCaseFile::MaxFileSize, 'A')
                                                              << "不是典型病例文件，请重新选择" << "";
        }
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, name);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QFile::link(codecLibrary(), ProgramFolder::file(TplCodecClient::libraryFileName()));
        signIn();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("case.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes; the form opens the path on its own and could
        // otherwise read an incomplete file.
        file.close();
        Tfm_datagroupdaocr form(nullptr, TDMod::DocumentContextOf(DMod));
        QSignalSpy changed(&form, &Tfm_datagroupdaocr::DataGroupsChanged);
        Dialogs dialogs({path});

        form.btn_dr->click();

        QCOMPARE(fixture.messages().texts(), QStringList{message});
        // A refused file must leave no trace beyond its message: no signal and nothing in the
        // list.
        QCOMPARE(changed.count(), name.isEmpty() ? 0 : 1);
        QCOMPARE(listed(form), name.isEmpty() ? QStringList() : QStringList{name});
    }

    void deleteAsks_data() { TestDatabase::addBackendRows(); }
    void deleteAsks()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        signIn();
        QVERIFY(addCase(fixture, QStringLiteral("甲"), 0, QString(), caseXml("甲", "男", "x")));
        QVERIFY(addCase(fixture, QStringLiteral("乙"), 0, QString(), caseXml("乙", "男", "x")));
        Tfm_datagroupdaocr form(nullptr, TDMod::DocumentContextOf(DMod));
        QSignalSpy changed(&form, &Tfm_datagroupdaocr::DataGroupsChanged);

        // With nothing ticked the form only reports that, and asks no question. The tick decides
        // what is deleted, not the current row.
        form.btn_del->click();
        QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("未选择任何典型病例！")});

        form.lv->topLevelItem(0)->setCheckState(0, Qt::Checked);
        {
            MessageRecorder yes(MessageButton::Yes);
            form.btn_del->click();
            QCOMPARE(yes.texts(), (QStringList{QStringLiteral("您是否真的要删除!"), QStringLiteral("删除成功！")}));
        }
        QCOMPARE(listed(form), QStringList{QStringLiteral("乙")});
        QCOMPARE(changed.count(), 1);
        TQuery query;
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select datagroupmbname from EMR_DataGroupMB")), 1);
    }

    void properties_data() { TestDatabase::addBackendRows(); }
    void properties()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The departments must exist before the form is built, because it fills its box then and
        // preselects the one whose number equals DeptNo, here 01.
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')")));
        signIn();
        DMod->Person->DeptNo = QStringLiteral("01");
        QVERIFY(addCase(fixture, QStringLiteral("肺炎"), 0, QString(), caseXml("肺炎", "男", "x")));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        Tfm_datagroupsx form(nullptr, doc);
        QCOMPARE(form.cb_keshi->currentText(), QStringLiteral("内科"));
        QCOMPARE(form.adv_peoplename->text(), QStringLiteral("王医生"));

        form.btn_ok->click();
        QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("模板名称不能为空")});
        form.adv_mbname->setText(QStringLiteral("肺炎"));
        form.btn_ok->click();
        // The recorder still holds the message about the empty name, so only the last text is
        // compared.
        QCOMPARE(fixture.messages().texts().last(), QStringLiteral("模板名称已存在"));

        form.cb_keshi->setCurrentIndex(form.cb_keshi->findText(QStringLiteral("外科")));
        // Setting the index in code does not emit activated, which Qt reserves for a choice by the
        // user, so it is sent by hand. Choosing a department other than the user's own then forces
        // rg_fw1 and locks the group.
        emit form.cb_keshi->activated(form.cb_keshi->currentIndex());
        QVERIFY(form.rg_fw1->isChecked());
        QVERIFY(!form.rg_fw->isEnabled());
        form.rg_sex2->setChecked(true);
        form.btn_ok->click();
        // The name refused a moment ago is accepted now, because the existing row has kind 0 in 内科
        // while this case has kind 1 in 外科. The choices are handed over in the document's
        // CaseInfo.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(doc.CaseInfo.keshiname, QStringLiteral("外科"));
        QCOMPARE(doc.CaseInfo.kind, 1);
        QCOMPARE(doc.CaseInfo.sex, QStringLiteral("女"));
        QCOMPARE(doc.CaseInfo.name, QStringLiteral("肺炎"));
    }
};

// The dialogs are widgets, so this needs the main function that creates a full QApplication.
QTEST_MAIN(TestTypicalCases)
#include "test_typicalcases.moc"
