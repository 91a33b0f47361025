/*
 * Tests the one-line input box: its captions, the preset hospital name, the checks behind OK, the
 * date picker variant and cancelling. Each case builds a box on a new ProgramFixture and reaches
 * the controls by object name. The mode passed to the constructor decides whether an existing name
 * is refused, and the title decides whether a name is preset. Messages end up in the fixture, so a
 * refusal is judged by the state of the box and the recorded text together.
 */
#include "document/dialogs/Frm_Input.h"

#include "tests/support/programfixture.h"
#include "tests/support/child.h"
#include "core/datamodule/tdmod.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Presses "确  定" on the shown box; true when the box closed with OK.
bool pressOk(Tfm_Input &box)
{
    // open returns at once, unlike exec, so the click can follow on the next line. A refused OK
    // leaves the box visible, which is why both result and visibility are looked at. The function
    // may be called again on the same box, as pickerNeedsNoName does.
    box.open();
    child<QPushButton>(&box, "Button1")->click();
    return box.result() == QDialog::Accepted && !box.isVisible();
}

// Stores a caption that mode 0 then finds taken.
bool addBasicElement(ProgramFixture &fixture, const QString &caption)
{
    return fixture.database().exec(
        QStringLiteral("insert into EMR_BASICELEMENTTREE (id, ParentID, isDir, caption, BasicElementTypeID) "
                       "values (1, -1, 0, :caption, 2)"),
        {{QStringLiteral(":caption"), caption}});
}

}

class TestInputBox : public QObject {
    Q_OBJECT
private slots:
    void controls_data() { TestDatabase::addBackendRows(); }
    void controls()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_Input box(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("病历名称"));

        QCOMPARE(box.windowTitle(), QStringLiteral("病历名称"));
        QCOMPARE(child<QLabel>(&box, "Label1")->text(), QStringLiteral("请输入:病历名称"));
        QCOMPARE(child<QPushButton>(&box, "Button1")->text(), QStringLiteral("确  定"));
        QCOMPARE(child<QPushButton>(&box, "Button2")->text(), QStringLiteral("取  消"));
        QVERIFY(child<QLineEdit>(&box, "Edit1")->text().isEmpty());
        auto *picker = child<QDateTimeEdit>(&box, "DateTimePicker");
        // The box is not shown yet, so isVisible would be false for every child; isHidden tells
        // whether the control itself was hidden.
        QVERIFY(picker->isHidden());
        QVERIFY(picker->displayFormat().endsWith(QStringLiteral("HH:mm")));
        // The picker starts at the current time; a minute of slack covers the time between
        // building the box and this check.
        QVERIFY(qAbs(picker->dateTime().secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(box.width() >= 327 && box.height() >= 152);
    }

    void hospitalNamePreset_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        for (const QString &backend : TestDatabase::backendNames()) {
            // doctordesk and admindesk read the table; the others hand out the data module's name.
            QTest::newRow(qPrintable(backend + "/doctordesk")) << backend << "doctordesk" << "表中医院";
            QTest::newRow(qPrintable(backend + "/admindesk")) << backend << "admindesk" << "表中医院";
            QTest::newRow(qPrintable(backend + "/recorddesk")) << backend << "recorddesk" << "模块医院";
            QTest::newRow(qPrintable(backend + "/nursedesk")) << backend << "nursedesk" << "模块医院";
        }
    }
    void hospitalNamePreset()
    {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        ProgramFixture fixture(program);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(fixture.database().exec(QStringLiteral("update EMR_HOSPITALSET set hospital = :name where id = 1"),
                                        {{QStringLiteral(":name"), QStringLiteral("表中医院")}}));
        // Table and data module get different names, so the preset text tells which of the two a
        // program read.
        DMod->HospitalName = QStringLiteral("模块医院");

        Tfm_Input hospital(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("医院名称"));
        // Only the title 医院名称 brings a preset here; the same mode with the other title starts
        // empty.
        Tfm_Input other(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("病历名称"));

        QCOMPARE(hospital.Text(), expected);
        QVERIFY(other.Text().isEmpty());
    }

    void okChecks_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        for (const QString &backend : TestDatabase::backendNames()) {
            // The name is trimmed before the lookup: two blanks, A and a blank count as A, and the
            // message quotes the trimmed form.
            QTest::newRow(qPrintable(backend + "/mode 0, existing name padded")) << backend << 0 << "  A " << false << "已存在A!";
            QTest::newRow(qPrintable(backend + "/mode 0, new name")) << backend << 0 << "B" << true << "";
            // Mode 1 accepts a name that already exists, but still refuses a blank one, as the
            // last row shows.
            QTest::newRow(qPrintable(backend + "/mode 1, existing name")) << backend << 1 << "  A " << true << "";
            QTest::newRow(qPrintable(backend + "/mode 0, blank")) << backend << 0 << "   " << false << "名称不能为空!";
            QTest::newRow(qPrintable(backend + "/mode 1, blank")) << backend << 1 << "" << false << "名称不能为空!";
        }
    }
    void okChecks()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY2(addBasicElement(fixture, QStringLiteral("A")), qPrintable(fixture.database().error()));
        Tfm_Input box(nullptr, TDMod::DocumentContextOf(DMod), mode, QStringLiteral("名称"));
        child<QLineEdit>(&box, "Edit1")->setText(typed);

        QCOMPARE(pressOk(box), accepted);

        QCOMPARE(fixture.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(fixture.messages().captions(), QStringList{QStringLiteral("错误：")});
        // Text gives back what was typed, blanks included, even though the checks work on the
        // trimmed name.
        QCOMPARE(box.Text(), typed);
    }

    void emptyNameText_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        const QString backend = TestDatabase::backendNames().first();
        // The messages differ in the exclamation mark alone: doctordesk and nursedesk use the
        // ASCII one, the other three the full-width one.
        QTest::newRow("doctordesk") << backend << "doctordesk" << "名称不能为空!";
        QTest::newRow("nursedesk") << backend << "nursedesk" << "名称不能为空!";
        QTest::newRow("admindesk") << backend << "admindesk" << "名称不能为空！";
        QTest::newRow("recorddesk") << backend << "recorddesk" << "名称不能为空！";
        QTest::newRow("warddesk") << backend << "warddesk" << "名称不能为空！";
    }
    void emptyNameText()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        ProgramFixture fixture(program, ProgramFixture::NoSkin);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_Input box(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("病历名称"));

        QVERIFY(!pressOk(box));

        QCOMPARE(fixture.messages().texts(), QStringList{message});
    }

    void pickerNeedsNoName_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<int>("mode");
        const QString backend = TestDatabase::backendNames().first();
        QTest::newRow("mode 1") << backend << 1;
        QTest::newRow("mode 0") << backend << 0;
    }
    void pickerNeedsNoName()
    {
        QFETCH(int, mode);
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_Input box(nullptr, TDMod::DocumentContextOf(DMod), mode, QStringLiteral("出院时间"));
        box.ShowPicker();
        // The picker takes the place of the text field, whose emptiness no longer stops OK in
        // either mode.
        QVERIFY(child<QLineEdit>(&box, "Edit1")->isHidden());
        const QDateTime picked(QDate(2026, 3, 4), QTime(15, 30));

        // Untouched, the picker yields about the current time; the second OK, on the reopened box,
        // must return exactly the time set.
        QVERIFY(pressOk(box));
        QVERIFY(qAbs(box.DateTime().secsTo(QDateTime::currentDateTime())) < 60);

        child<QDateTimeEdit>(&box, "DateTimePicker")->setDateTime(picked);
        QVERIFY(pressOk(box));
        QCOMPARE(box.DateTime(), picked);
        QCOMPARE(fixture.messages().count(), 0);
    }

    void cancelCloses_data() { TestDatabase::addBackendRows(); }
    void cancelCloses()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_Input box(nullptr, TDMod::DocumentContextOf(DMod), 1, QStringLiteral("病历名称"));
        child<QLineEdit>(&box, "Edit1")->setText(QStringLiteral("x"));
        box.open();

        child<QPushButton>(&box, "Button2")->click();

        // Rejected is 0, the same as the result of a box not yet closed, so it is the visibility
        // check that proves the click closed it.
        QCOMPARE(box.result(), int(QDialog::Rejected));
        QVERIFY(!box.isVisible());
    }
};

QTEST_MAIN(TestInputBox)
#include "test_inputbox.moc"
