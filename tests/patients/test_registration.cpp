/*
 * Checks how admissions are created and changed, mostly through the Tfm_BrDj form and once through
 * the Registration class beneath it. A form test seeds the database, opens the form with an empty
 * number for a new admission or with "N1" for an existing one, fills fields through the small
 * helpers and presses save. It then compares the recorded messages, the dialog result, the stored
 * columns and the log rows. Editing also needs DMod to hold the number and the count before the
 * form is built. The last two tests need no form: one calls the static age function, the other
 * lets two connections compete for one number.
 */
#include "tests/patients/deskfixture.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/otherseat.h"
#include "patients/Frm_BrDj.h"
#include "patients/registration.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/access/temrrz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTest>

// Registration and editing of admissions: the rules of first admission, re-admission and a changed
// number, the form's checks and age fields, and one in-hospital admission per number between seats.
class TestRegistration : public QObject {
    Q_OBJECT

private:
    // Finds the line edit by its database column. setText does not send editingFinished, so the
    // helper sends it to run what the form does after an entry. A failed QVERIFY2 leaves only this
    // helper: the test is marked as failed but its caller goes on.
    static void type(Tfm_BrDj &form, const QString &column, const QString &text)
    {
        auto *e = qobject_cast<QLineEdit *>(form.Field(column));
        QVERIFY2(e, qPrintable(column));
        e->setText(text);
        emit e->editingFinished();
    }

    // Delivers the focus loss directly and synchronously, so checks tied to leaving a field run
    // even though the form was never shown and has no real focus.
    static void leave(QWidget *field)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(field, &out);
    }

    // The number has to come first, because a number already on file fills in the name and locks
    // it. setText would overwrite even a read-only field, so the lock is looked at before the name
    // is typed.
    static void fillRequired(Tfm_BrDj &form, const QString &number)
    {
        type(form, "ZhuYuanNo", number);
        if (!form.edt_PeopleName->isReadOnly())
            type(form, "PeopleName", "王五");
        type(form, "ChuangHao", "5");
    }

private slots:
    void firstAdmission_data() { TestDatabase::addBackendRows(); }
    void firstAdmission()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Both look-up rows must exist before the form is built, since its boxes are checked right
        // after construction.
        QVERIFY(f.database().exec("insert into Emr_DataValues (表标识, 值含义, 值) values ('入院情况', '一般', '1'),"
                                  " ('GB 3304-1991 中国各民族名称的罗马字母拼写法和代码', '汉族', '01')"));
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        QCOMPARE(form.windowTitle(), QStringLiteral("新增患者信息"));
        // The form is never shown here, so isVisible would be false for every field; isVisibleTo
        // asks whether the field would appear along with the form.
        QVERIFY(!form.edt_RuYuanCount->isVisibleTo(&form));
        QCOMPARE(form.cb_doctor->currentText(), QStringLiteral("张医生"));
        QCOMPARE(form.cb_ks->currentText(), QStringLiteral("内科"));
        QCOMPARE(qobject_cast<QComboBox *>(form.Field("BingQu"))->currentText(), QStringLiteral("一病区"));
        QCOMPARE(qobject_cast<QComboBox *>(form.Field("MinZu"))->currentText(), QStringLiteral("汉族"));
        QCOMPARE(qobject_cast<QComboBox *>(form.Field("RuYuanDate_Str"))->itemText(0), QStringLiteral("一般"));
        QCOMPARE(f.program().messages().count(), 0); // no word of the missing card reader here
        // The blanks around the number must be cut off on saving: the row is looked up as N1
        // below.
        fillRequired(form, " N1 ");
        type(form, "UnitName", "12345678901234567"); // 17 characters: no card reading
        type(form, "NianLing_Tian", "5");
        form.btn_save->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.value("N1", 1, "PeopleEmrState").toString(), QStringLiteral("在院"));
        QCOMPARE(f.value("N1", 1, "TagReciveUnitID").toString(), QStringLiteral("01"));
        QCOMPARE(f.value("N1", 1, "ZhuZhiYiShengUid").toString(), QStringLiteral("D1"));
        QCOMPARE(f.value("N1", 1, "ZhuZhiYiShengName").toString(), QStringLiteral("张医生"));
        QCOMPARE(f.value("N1", 1, "UnitName").toString(), QStringLiteral("12345678901234567"));
        // Only the days were filled in, so the stored age has no year or month part.
        QCOMPARE(f.value("N1", 1, "ZHAGE").toString(), QStringLiteral("5天"));
        QCOMPARE(f.value("N1", 1, "GuiDang").toInt(), 0);
        // Columns for which nothing was entered are stored as null, not as empty text.
        for (const char *column : {"Barcode", "Photo", "UnitID", "LianXiRenZhuZhi", "LianXiRenYouBian", "CSNY"})
            QCOMPARE(f.value("N1", 1, column).toString(), QStringLiteral("<null>"));
        // A new admission leaves exactly one log row, with the program, the area, the action, the
        // patient with the number in brackets, and the user's name and code.
        QCOMPARE(f.program().logRows(), QStringList{"医生工作站|患者管理|新增|王五(N1)|张医生|D1"});
        QCOMPARE(f.program().messages().count(), 0);
    }

    void rules_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("existing");  // "count:state" rows of number N1, name 甲
        QTest::addColumn<int>("count");             // 0: refused
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("messages");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/first")) << b << QStringList{} << 1 << false << QStringList{};
            QTest::newRow(qPrintable(b + "/re-admission")) << b << QStringList{"1:出院"} << 2 << true << QStringList{};
            // The new count is one above the highest on file, not the number of rows plus one and
            // not the first gap: 1 and 3 give 4.
            QTest::newRow(qPrintable(b + "/after a gap")) << b << QStringList{"1:出院", "3:出院"} << 4 << true
                                                          << QStringList{};
            // The second stay is still open, so saving is refused, although the name has already
            // been filled in and locked.
            QTest::newRow(qPrintable(b + "/in hospital")) << b << QStringList{"1:出院", "2:在院"} << 0 << true
                                                          << QStringList{"住院号为N1 的患者还未出院，不能重复入院！"};
        }
    }

    void rules()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, count);
        QFETCH(bool, locked);
        QFETCH(QStringList, messages);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        for (const QString &row : existing) {
            // Splits an entry such as "3:出院" at the colon into count 3 and state 出院. Department,
            // doctor and bed keep the defaults of AdmissionRow.
            AdmissionRow a{"N1", row.section(':', 0, 0).toInt(), "甲", row.section(':', 1)};
            QVERIFY(addAdmission(f.database(), a));
        }
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        fillRequired(form, "N1");
        QCOMPARE(form.edt_PeopleName->isReadOnly(), locked);
        // On a locked form the name on file wins; 王五 is kept only when the number is new.
        QCOMPARE(form.edt_PeopleName->text(), locked ? QStringLiteral("甲") : QStringLiteral("王五"));
        form.btn_save->click();
        QCOMPARE(f.program().messages().texts(), messages);
        // A dialog that has not been closed also reports Rejected, so this value means that save
        // did not accept the form.
        QCOMPARE(form.result(), count > 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const QStringList keys = admissionKeys(f.database(), "select ZhuYuanNo, RuYuanCount from EMR_DOC_EMR_INFO"
                                                             " where PeopleEmrState = '在院'");
        // Comes to one for each row of the table: either the admission just created or, when
        // refused, the open stay that was already there.
        QCOMPARE(keys.size(), 1 - (count == 0 && existing.isEmpty() ? 1 : 0));
        if (count > 0)
            QCOMPARE(keys, QStringList{QStringLiteral("N1/%1").arg(count)});
    }

    // Each row leaves the later fields empty too, so the expected message also fixes the order of
    // the checks: name, number, bed, doctor. A single blank counts as empty.
    void checks_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bed");
        QTest::addColumn<QString>("message");
        // Takes one backend only, and needs the list of names not to be empty.
        const QString b = TestDatabase::backendNames().first();
        QTest::newRow("name first") << b << "" << " " << "" << "姓名不能为空！";
        QTest::newRow("number") << b << " " << "王五" << "" << "住院号不能为空!";
        QTest::newRow("bed") << b << "N1" << "王五" << " " << "请填写床位!";
        QTest::newRow("doctor") << b << "N1" << "王五" << "5" << "请选择主治医生！";
    }

    void checks()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, bed);
        QFETCH(QString, message);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        type(form, "ZhuYuanNo", number);
        type(form, "PeopleName", name);
        type(form, "ChuangHao", bed);
        // The form preselects the current doctor, so the choice has to be removed. From here on no
        // row has a doctor, but only the last one gets as far as that check.
        form.cb_doctor->setCurrentIndex(-1);
        form.btn_save->click();
        // Exactly one message is expected, so checking has to stop at the first empty field even
        // when several are empty.
        QCOMPARE(f.program().messages().texts(), QStringList{message});
        QCOMPARE(f.program().messages().captions(), QStringList{"错误："});
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // A number may change only while nothing has been written for the admission. Each of the five
    // record tables gets a row of its own, because one row in any of them must be enough to block
    // the change.
    void numberChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("message");
        for (const QString &b : TestDatabase::backendNames()) {
            const QString records = "该病人已经存在病历，不允许更改住院号";
            QTest::newRow(qPrintable(b + "/free")) << b << "" << "";
            // Here the new number already has an admission 1, the same count as the one being
            // edited.
            QTest::newRow(qPrintable(b + "/number taken"))
                << b << "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount) values ('N2', 1)"
                << "住院号为N2 的患者已存在，不能重复登记！";
            QTest::newRow(qPrintable(b + "/records"))
                << b << "insert into EMR_BGBLB (ZYH, RuYuanCount) values ('N1', 1)" << records;
            QTest::newRow(qPrintable(b + "/nursing records"))
                << b << "insert into EMR_NURSEHULI (zyh, ruyuancount) values ('N1', 1)" << records;
            QTest::newRow(qPrintable(b + "/data groups"))
                << b << "insert into EMR_DataGroupInfo (ZhuYuanNo, RuYuanCount) values ('N1', 1)" << records;
            QTest::newRow(qPrintable(b + "/chart days"))
                << b << "insert into Emr_TwdDate (idNo, Zyh, ruyuancount) values ('2013010100001', 'N1', 1)" << records;
            QTest::newRow(qPrintable(b + "/delegations"))
                << b << "insert into EMR_SQBRB (ZYH, ruyuancount) values ('N1', 1)" << records;
        }
    }

    void numberChange()
    {
        QFETCH(QString, insert);
        QFETCH(QString, message);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        AdmissionRow first{"N1", 1, "甲", "出院", "01", "D1", "7"};
        first.doctorName = "张医生";
        QVERIFY(addAdmission(f.database(), first));
        // The second stay under the same number must not move along when the first one is
        // renumbered.
        QVERIFY(addAdmission(f.database(), {"N1", 2, "甲", "在院", "01", "D1", "8"}));
        if (!insert.isEmpty())
            QVERIFY2(f.database().exec(insert), qPrintable(f.database().error()));
        // The constructor receives only the number. Which of the two stays is edited comes from
        // the count in DMod.
        DMod->ZhuYuanNo = "N1";
        DMod->RuYuanCount = "1";
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), "N1");
        QCOMPARE(form.windowTitle(), QStringLiteral("修改患者信息"));
        QCOMPARE(form.edt_RuYuanCount->text(), QStringLiteral("1"));
        QVERIFY(form.edt_RuYuanCount->isVisibleTo(&form));
        QCOMPARE(form.edt_PeopleName->text(), QStringLiteral("甲"));
        type(form, "ZhuYuanNo", "N2");
        form.btn_save->click();
        QCOMPARE(f.program().messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // isValid tells whether the row exists, even when its name is null. N2 has an admission 1
        // either because the change was saved or because the data row put it there.
        QCOMPARE(f.value("N2", 1, "PeopleName").isValid(), message.isEmpty() || insert.contains("'N2'"));
        // The change moves the row instead of copying it: N1/1 is gone after a save and still
        // present after a refusal.
        QCOMPARE(f.value("N1", 1, "PeopleName").isValid(), !message.isEmpty());
        QCOMPARE(f.value("N1", 2, "PeopleEmrState").toString(), QStringLiteral("在院"));
        // A refused change must leave no trace in the log.
        QCOMPARE(f.program().logRows().size(), message.isEmpty() ? 1 : 0);
    }

    void editKeepsStateAndDepartment_data() { TestDatabase::addBackendRows(); }
    void editKeepsStateAndDepartment()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // Discharged and in department 02, whereas a new admission would be stored as 在院 and in
        // 01. An edit that reused those defaults would show up in the checks below.
        AdmissionRow a{"N1", 1, "甲", "出院", "02", "D1", "7"};
        a.out = QDateTime(QDate(2013, 1, 2), QTime(3, 4, 5));
        a.doctorName = "张医生";
        QVERIFY(addAdmission(f.database(), a));
        DMod->ZhuYuanNo = "N1";
        DMod->RuYuanCount = "1";
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), "N1");
        // The edit cannot show a null date, so its minimum stands for one. Saving has to turn the
        // minimum back into null, as checked further down.
        QCOMPARE(form.dt_RuYuanDate->dateTime(), form.dt_RuYuanDate->minimumDateTime()); // empty stays empty
        type(form, "Address", "新地址");
        form.btn_save->click();
        QCOMPARE(f.program().messages().texts(), QStringList());
        QCOMPARE(f.value("N1", 1, "Address").toString(), QStringLiteral("新地址"));
        QCOMPARE(f.value("N1", 1, "PeopleEmrState").toString(), QStringLiteral("出院"));
        QCOMPARE(f.value("N1", 1, "TagReciveUnitID").toString(), QStringLiteral("02"));
        // Compared down to the second, so the discharge time must pass through an edit unchanged.
        QCOMPARE(f.value("N1", 1, "ChuYuanDate").toDateTime(), a.out);
        QCOMPARE(f.value("N1", 1, "RuYuanDate").toString(), QStringLiteral("<null>"));
        QCOMPARE(f.program().logRows(), QStringList{"医生工作站|患者管理|修改|甲(N1)|张医生|D1"});
    }

    void birthDate_data() { TestDatabase::addBackendRows(); }
    void birthDate()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        // An incomplete date brings the message and empties the field, which then reads as its two
        // separators.
        form.edt_CSNY->setText("1980-0");
        leave(form.edt_CSNY);
        QCOMPARE(f.program().messages().texts(), QStringList{"您输入日期格式不正确！"});
        QCOMPARE(form.edt_CSNY->text(), QStringLiteral("--"));
        // Steps back by years, then months, then days, so the form has to count the same parts
        // forward. With today the 15th of a month, the birthday is the 12th two months earlier,
        // and the age is 30 years, 2 months and 3 days.
        const QDate birth = QDate::currentDate().addYears(-30).addMonths(-2).addDays(-3);
        form.edt_CSNY->setText(birth.toString("yyyy-MM-dd"));
        leave(form.edt_CSNY);
        QCOMPARE(form.edt_Sui->text(), QStringLiteral("30"));
        QCOMPARE(form.edt_Yue->text(), QStringLiteral("2"));
        QCOMPARE(form.edt_Tian->text(), QStringLiteral("3"));
        // Ticking the box sets months and days to 0 at once, without leaving the date field again.
        form.chk_OnlyAge->click();
        QCOMPARE(form.edt_Yue->text(), QStringLiteral("0"));
        QCOMPARE(form.edt_Tian->text(), QStringLiteral("0"));
        // All digits are there but the day does not exist. The field is emptied as before, yet
        // without a second message, so the count stays at one.
        form.edt_CSNY->setText("2013-02-30");
        leave(form.edt_CSNY);
        QCOMPARE(form.edt_CSNY->text(), QStringLiteral("--"));
        QCOMPARE(f.program().messages().count(), 1);
    }

    void cardReaderMissing_data() { TestDatabase::addBackendRows(); }
    void cardReaderMissing()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        QCOMPARE(f.program().messages().count(), 0);
        type(form, "UnitName", "11010519491231002X");
        // Numbers of 18 and of 15 characters are entered one after the other, and together they
        // bring only one message. Building the form alone brings none.
        type(form, "UnitName", "110105491231002");
        QCOMPARE(f.program().messages().texts(), QStringList{"未能找到SFZ.dll"});
        QCOMPARE(f.program().messages().captions(), QStringList{"提示"});
        QCOMPARE(f.program().messages().requests().first().icon, MessageIcon::Critical);
    }

    void nursedesk_data() { TestDatabase::addBackendRows(); }
    void nursedesk()
    {
        DeskFixture f("nursedesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The code equals the first six digits of the identity number typed below.
        QVERIFY(f.database().exec("insert into sfz (BM, DQ) values (110105, '朝阳区')"));
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        QCOMPARE(form.pgc_pages->count(), 2);
        QVERIFY(!form.pgc_pages->isTabEnabled(1));
        QVERIFY(form.btn_photo);
        QVERIFY(!form.btn_camera->isVisibleTo(&form));
        QVERIFY(form.Field("Barcode"));
        QVERIFY(form.Field("LianXiRenZhuZhi"));
        QCOMPARE(form.chk_OnlyAge->text(), QStringLiteral("只计算岁 "));
        QVERIFY(form.chk_OnlyAge->isChecked());
        QCOMPARE(form.edt_RuYuanCount->text(), QStringLiteral("1"));
        // Digits 7 to 14 of the number are 19491231 and give the birth date. The 17th digit is 2,
        // and an even digit there means female.
        form.edt_UnitName->setText("11010519491231002X");
        leave(form.edt_UnitName);
        QCOMPARE(form.edt_CSNY->text(), QStringLiteral("1949/12/31"));
        QVERIFY(form.rb_woman->isChecked());
        // The box for whole years is ticked from the start in this program, so months stay at 0
        // although a full birth date is known.
        QCOMPARE(form.edt_Yue->text(), QStringLiteral("0"));
        // The age grows with the clock, so only a lower bound can be compared.
        QVERIFY(form.edt_Sui->text().toInt() >= 76);
        fillRequired(form, "N5");
        // In this program the count typed by the user is what gets stored, so the first row of N5
        // is admission 3.
        form.edt_RuYuanCount->setText("3");
        type(form, "Barcode", "BC5");
        form.btn_save->click();
        QCOMPARE(f.program().messages().texts(), QStringList());
        QCOMPARE(f.value("N5", 3, "Barcode").toString(), QStringLiteral("BC5"));
        QCOMPARE(f.value("N5", 3, "CSNY").toDate(), QDate(1949, 12, 31));
        // nursedesk writes no log row for a new admission, unlike the default program.
        QCOMPARE(f.program().logRows(), QStringList());

        // N5 has only admission 3 so far, and a second new form for it is refused. This program
        // does not go on to the next count as the default one does in rules().
        Tfm_BrDj again(nullptr, TDMod::DocumentContextOf(DMod), QString());
        fillRequired(again, "N5");
        again.btn_save->click();
        QCOMPARE(f.program().messages().texts(), QStringList{"已存在此住院号!"});
        QCOMPARE(again.result(), int(QDialog::Rejected));
    }

    // Esc with something typed asks before it is thrown away: "否" closes, "取消" keeps the window and
    // what was typed, "是" saves first; with nothing typed Esc closes at once.
    void escapeAsks_data()
    {
        // Adds the backend column without rows, because the rows here combine each backend with
        // two kinds of form and four cases, eight rows in all.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("number"); // the admission edited; empty for a new one
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const QString &b : TestDatabase::backendNames()) {
            for (const char *number : {"", "N1"}) {
                const QString kind = *number ? "edit" : "new";
                // Fills the first two columns and returns the row, so each call streams the other
                // three. They have to follow the order typed, answer, closed.
                auto row = [&](const char *name) -> QTestData & {
                    return QTest::addRow("%s %s %s", qPrintable(b), qPrintable(kind), name) << b << QString(number);
                };
                // No question is expected here, so the answer given in this row is never used.
                row("nothing typed") << false << int(MessageButton::No) << true;
                row("typed, 否") << true << int(MessageButton::No) << true;
                row("typed, 取消") << true << int(MessageButton::Cancel) << false;
                row("typed, 是") << true << int(MessageButton::Yes) << true;
            }
        }
    }
    void escapeAsks()
    {
        QFETCH(QString, number);
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // An edit needs its row in the database and its key in DMod before the form is built.
        if (!number.isEmpty()) {
            AdmissionRow a{"N1", 1, "甲", "在院", "01", "D1", "7"};
            a.doctorName = "张医生";
            QVERIFY(addAdmission(f.database(), a));
            DMod->ZhuYuanNo = "N1";
            DMod->RuYuanCount = "1";
        }
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), number);
        form.show();
        // This test checks isVisible and sends a real key, so the form has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (typed) {
            // A new form needs number, name and bed, or the answer 是 would fail on the form's own
            // checks. An edited admission has them already.
            if (number.isEmpty())
                fillRequired(form, "N9");
            type(form, "Address", "新地址");
        }
        // Created just before the key is pressed, so it holds only the messages that Esc brings up
        // and answers them with the button of the row.
        MessageRecorder answers{MessageButton(answer)};
        QTest::keyClick(form.edt_PeopleName, Qt::Key_Escape);
        QVERIFY2(answers.texts() == (typed ? QStringList{QStringLiteral("是否保存？")} : QStringList()),
                 qPrintable(answers.texts().join('|')));
        QCOMPARE(form.isVisible(), !closed);
        const QString stored = number.isEmpty() ? "N9" : "N1";
        const bool saved = typed && answer == int(MessageButton::Yes);
        // If a new admission was not saved there is no row N9, and the text read is simply
        // different from the typed address. One comparison therefore covers both kinds of form.
        QCOMPARE(f.value(stored, 1, "Address").toString() == QStringLiteral("新地址"), saved);
        // 否 closes the form with Rejected, and a form kept open reports the same value; only a
        // save gives Accepted.
        QCOMPARE(form.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!closed)
            QCOMPARE(qobject_cast<QLineEdit *>(form.Field("Address"))->text(), QStringLiteral("新地址"));
    }

    void diagnosisPicker_data() { TestDatabase::addBackendRows(); }
    void diagnosisPicker()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BrDj form(nullptr, TDMod::DocumentContextOf(DMod), QString());
        form.edt_RuYuanZhenDuan->setText("肺炎");
        // Declared before the handler that captures it by reference, so it outlives that handler.
        bool shown = false;
        auto close = whenShown("fm_ICD10", [&](QWidget *picker) {
            shown = true;
            qobject_cast<QDialog *>(picker)->reject();
        });
        form.btn_icd->click();
        // Checked straight after the click, so the picker must have opened and been rejected
        // before click() returned. A rejected picker must leave the typed diagnosis alone.
        QVERIFY(shown);
        QCOMPARE(form.edt_RuYuanZhenDuan->text(), QStringLiteral("肺炎"));
    }

    // Parts that are zero, empty or blank are dropped together with their unit, and blanks around
    // a figure are cut: " 3 ", "0" and "12" give 3岁12天. If no part is left the text is empty.
    void ageText_data()
    {
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << "3" << "1" << "12" << "3岁1月12天";
        QTest::newRow("days only") << "0" << "0" << "5" << "5天";
        QTest::newRow("nothing") << "0" << "" << " 0 " << "";
        QTest::newRow("years and days") << " 3 " << "0" << "12" << "3岁12天";
    }

    void ageText()
    {
        QFETCH(QString, years);
        QFETCH(QString, months);
        QFETCH(QString, days);
        QFETCH(QString, text);
        QCOMPARE(Tfm_BrDj::AgeText(years, months, days), text);
    }

    // Two seats register one number at the same time: one admission is in hospital afterwards.
    void twoSeatsOneNumber()
    {
        ConnectionSettings settings;
        // Without settings for a server the test is skipped rather than failed.
        if (!TestDatabase::serverSettings(&settings))
            QSKIP("no PostgreSQL");
        TestDatabase t(QStringLiteral("postgresql"), TestDatabase::Schema::Full);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // A discharged first stay makes the next count 2, so both seats compete for the same key
        // N1/2.
        QVERIFY(t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleEmrState) values ('N1', 1, '出院')"));
        MessageRecorder messages;
        // Each seat counts in its own element, so the two never write to the same variable.
        int created[2] = {0, 0};
        QVERIFY(BothSeats(t.settings(), [&](TDataBase &db, int seat) {
            Registration registration(db, nullptr, QStringLiteral("张医生"), QStringLiteral("D1"));
            QString count;
            // Twenty tries for each seat make it likely that the two overlap. Once one Create has
            // succeeded the patient is in hospital, and every other try must be refused.
            for (int round = 0; round < 20; ++round)
                if (registration.Create(QStringLiteral("N1"), {{QStringLiteral(":PeopleName"), QStringLiteral("甲")}},
                                        QStringLiteral("01"), &count))
                    ++created[seat];
        }));
        // Which seat wins is left open; only the sum is fixed.
        QCOMPARE(created[0] + created[1], 1);
        // Looks at the table as well, since the counters show only what Create reported and not
        // what was stored.
        QCOMPARE(admissionKeys(t, "select ZhuYuanNo, RuYuanCount from EMR_DOC_EMR_INFO where PeopleEmrState = '在院'"),
                 QStringList{"N1/2"});
    }
};

QTEST_MAIN(TestRegistration)
#include "test_registration.moc"
