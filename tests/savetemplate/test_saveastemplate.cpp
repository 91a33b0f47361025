/*
 * Drives CEmr::SaveAsTemplate from start to end: a catalogue and an editor document are prepared,
 * a watcher answers the attribute dialog, and the resulting Emr_BlGSNew row is read back. The
 * three cases are a successful save, a closed dialog and a database that rejects the template
 * body. Each compares the same outcomes: the returned number, the stored rows, the editor's
 * modified flag and the messages shown. The watcher must be armed before SaveAsTemplate is called,
 * because the dialog is answered during that call.
 */
#include "core/access/cperson.h"
#include "core/datamodule/tdatexml.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/domwriter.h"
#include "document/services/cemr.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

// Saving an editor's document as a new template through the attribute dialog, on both back ends.
class TestSaveAsTemplate : public QObject {
    Q_OBJECT

private:
    static bool addCatalogue(ProgramFixture &f)
    {
        // The name set here is the one that the saved row must carry in Zhxgr.
        f.module().Person->Name = "张医生";
        // The item's code EMR010101 begins with the category's code EMR0101, which ties the two
        // rows together. Its id 11 is what the dialog offers and what the template stores in
        // YWHDNO.
        return f.database().exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, sort) values"
                                 " ('EMR0101', '病程', 1, 0, 1)")
               && f.database().exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values"
                                    " (11, 'EMR010101', '首次', 1, 1)");
    }

    // Fills and saves the attribute dialog as soon as it is shown, or closes it.
    static std::unique_ptr<QTimer> answerDialog(bool save)
    {
        return whenShown("fm_mdsx", [save](QWidget *form) {
            if (!save) {
                form->findChild<QPushButton *>("bu_exit")->click();
                return;
            }
            form->findChild<QLineEdit *>("Edit1")->setText("另存模板");
            auto *items = form->findChild<QComboBox *>("cb_ywy");
            // The entry is chosen by its data, the id as text, so the test does not depend on the
            // position of the item in the list. findData gives -1 when the id is not offered,
            // which leaves nothing selected.
            items->setCurrentIndex(items->findData("11"));
            form->findChild<QPushButton *>("bu_ok")->click();
        });
    }

    static void writeDocument(PageEditor &editor, TDateXML &xml)
    {
        QTextCursor cursor(editor.document()->area(EditorArea::Body));
        editor.document()->insertText(cursor, "主诉：发热三天", 0);
        // The flag is set explicitly so that each test can tell whether saving cleared it or left
        // it alone.
        editor.setModified(true);
        // The XML is set apart from the body text because the template row stores the two in
        // separate columns.
        xml.XMLDocument1.setContent(QByteArray("<root><element id=\"1\"/></root>"));
    }

    static int templateCount(TDataBase &db)
    {
        TQuery q;
        db.ExecSql(q, "select count(*) as n from Emr_BlGSNew");
        return q.AsInteger("n");
    }

    // Makes every change of a template body fail.
    static bool refuseBodies(TestDatabase &t)
    {
        // The trigger fires on an update of GsRL alone, so inserting a template row still works
        // and the failure comes once its body is written. SQLite takes the raise inside the
        // trigger, whereas PostgreSQL needs a function for the trigger to call.
        if (t.isSqlite())
            return t.exec("create trigger refuse_body before update of GsRL on Emr_BlGSNew"
                          " begin select raise(abort, 'refused'); end");
        return t.exec("create function refuse_body() returns trigger language plpgsql as"
                      " $$ begin raise exception 'refused'; end $$")
               && t.exec("create trigger refuse_body before update of GsRL on Emr_BlGSNew"
                         " for each row execute function refuse_body()");
    }

private slots:
    void saved_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk";
            QTest::newRow(qPrintable(b + "/nursedesk")) << b << "nursedesk";
        }
    }
    void saved()
    {
        QFETCH(QString, backend);
        QFETCH(QString, program);
        ProgramFixture f(backend, program, ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        PageEditor editor;
        TDateXML xml;
        writeDocument(editor, xml);
        CEmr emr(TDMod::DocumentContextOf(DMod));
        // A leftover value shows that the call really writes the number instead of leaving the
        // caller's text in place.
        QString number = "stale";
        auto answer = answerDialog(true);
        QVERIFY(emr.SaveAsTemplate(*editor.document(), editor.window(), xml, &number));

        TQuery row;
        QCOMPARE(f.db().ExecSql(row, "select * from Emr_BlGSNew"), 1);
        // The number handed back has to be the key of the one row that was stored.
        QCOMPARE(number, row.AsString("gsbh"));
        QCOMPARE(row.AsString("GsMc"), QString("另存模板"));
        QCOMPARE(row.AsInteger("YWHDNO"), 11);
        QCOMPARE(row.AsString("Zhxgr"), QString("张医生"));
        // Saving the unchanged document again must give the same bytes as the stored body, so the
        // row holds the complete stream and not just its text.
        QCOMPARE(row.AsBytes("GsRL"), DocumentStream::save(*editor.document()));
        QVERIFY(row.AsBytes("GsRL").startsWith("-8 "));
        QCOMPARE(row.AsBytes("XML"), DomWriter::toBytes(xml.XMLDocument1));
        QCOMPARE(row.AsInteger("iszip"), 0);
        // A successful save counts as saving the document, so the modified flag is gone.
        QVERIFY(!editor.isModified());
        QCOMPARE(f.messages().texts(), QStringList{"保存成功！"});
        QCOMPARE(f.messages().captions(), QStringList{"提示："});
    }

    void cancelled_data() { TestDatabase::addBackendRows(); }
    void cancelled()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "warddesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        PageEditor editor;
        TDateXML xml;
        writeDocument(editor, xml);
        CEmr emr(TDMod::DocumentContextOf(DMod));
        QString number = "stale";
        auto answer = answerDialog(false);
        QVERIFY(!emr.SaveAsTemplate(*editor.document(), editor.window(), xml, &number));
        // Closing the dialog clears the number as well, so a caller cannot take the old value for
        // a new template.
        QVERIFY(number.isEmpty());
        QCOMPARE(templateCount(f.db()), 0);
        // Nothing was stored, so the document must still count as changed.
        QVERIFY(editor.isModified());
        QCOMPARE(f.messages().count(), 0);
    }

    void failedBodyTakesRowAway_data() { TestDatabase::addBackendRows(); }
    void failedBodyTakesRowAway()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "admindesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY2(addCatalogue(f), qPrintable(f.database().error()));
        // The trigger has to be in place before the save; the catalogue inserts do not touch its
        // table.
        QVERIFY2(refuseBodies(f.database()), qPrintable(f.database().error()));
        PageEditor editor;
        TDateXML xml;
        writeDocument(editor, xml);
        CEmr emr(TDMod::DocumentContextOf(DMod));
        QString number;
        auto answer = answerDialog(true);
        QVERIFY(!emr.SaveAsTemplate(*editor.document(), editor.window(), xml, &number));
        QVERIFY(number.isEmpty());
        // The rejected body must not leave a template row without content behind, so the table is
        // empty again.
        QCOMPARE(templateCount(f.db()), 0);
        QVERIFY(editor.isModified());
        QVERIFY(f.messages().texts().contains("模板保存失败！"));
        // The failure text must appear without the success text; other messages, such as one about
        // the database error, are allowed.
        QVERIFY(!f.messages().texts().contains("保存成功！"));
    }
};

QTEST_MAIN(TestSaveAsTemplate)
#include "test_saveastemplate.moc"
