/*
 * Checks login, card lists, name lookups and the loading of a CPerson, running the database tests
 * on the back ends that TestDatabase names. A _data function supplies the rows, and the test body
 * then builds its own TestDatabase, fills it through addUser or plain SQL, and calls TDatabase or
 * CPerson. The current ProgramProfile is shared by the whole process and decides which flag column
 * and which user query apply, so a test that needs another program sets it before the call under
 * test, and init and cleanup put doctordesk back.
 */
#include "core/access/cperson.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/pbkdf2sha256.h"
#include "core/password/workpassword.h"
#include "core/profile/programprofile.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QTest>

// The user operations of both dialects and the signed-in user.
class TestUserQueries : public QObject {
    Q_OBJECT

private:
    // The defaults describe an active user with both login flags set, no password and no group, so
    // a test states just what differs. Tests use brace initialisation such as {"7",
    // QVariant("Secret")}, which relies on card and mm staying the first two fields.
    struct User {
        QString card;
        QVariant mm{};
        int zt = 1;
        int doctor = 1;
        int sysManager = 1;
        QString name = "张三";
        QString dept{};
        QString viewkb{};
        QVariant group{};
    };

    // Values go in as bound parameters, so a card like 0'1 or a password with quotes reaches the
    // table unchanged. Returns false when the insert fails; the text is then in t.error().
    static bool addUser(TestDatabase &t, const User &u)
    {
        // An invalid mm means no password. An unset group is bound as a null of type int, so the
        // parameter still carries a type for the back end.
        return t.exec("insert into EMR_YHB (GZKH, XM, KBBH, ZT, DoctorWorkStation, SysManager, Mm, viewkb, "
                      "powergroupid) values (:gzkh, :xm, :kbbh, :zt, :doctor, :sys, :mm, :viewkb, :group)",
                      {{":gzkh", u.card}, {":xm", u.name}, {":kbbh", u.dept}, {":zt", u.zt}, {":doctor", u.doctor},
                       {":sys", u.sysManager}, {":mm", u.mm}, {":viewkb", u.viewkb},
                       {":group", u.group.isValid() ? u.group : QVariant(QMetaType::fromType<int>())}});
    }

    // Returns the raw variant instead of a string, so that checkLogin can tell a null password
    // from an empty one. The field is asked for as "mm" although the select says Mm, so the test
    // relies on a lookup that does not depend on case.
    static QVariant storedMm(TestDatabase &t, const QString &card)
    {
        TQuery q;
        t.db().ExecSql(q, "select Mm from EMR_YHB where GZKH = :gzkh", {{":gzkh", card}});
        return q.Value("mm");
    }

    // True when the four texts and the ViewKb list are empty and the three rights are off. One
    // leftover from a user loaded earlier is enough to make it false.
    static bool isNobody(const CPerson &p)
    {
        return p.GZKH.isEmpty() && p.Name.isEmpty() && p.DeptNo.isEmpty() && p.DeptName.isEmpty()
               && p.ViewKb.isEmpty() && !p.ShowRight && !p.EditRight && !p.DeleteRight;
    }

    // Sorted, so the comparison does not depend on the order in which a back end returns the rows.
    // The query is left at its end.
    static QStringList cards(TQuery &q)
    {
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.AsString("gzkh");
        out.sort();
        return out;
    }

private slots:
    // QtTest calls init before each data row and cleanup after it, also when the row failed, so a
    // profile set by one row cannot leak into the next.
    void init() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }
    void cleanup() { ProgramProfile::setCurrent(ProgramProfile::forProgram("doctordesk")); }

    // loginFlag goes into both flag columns. accepted is the expected answer of CheckLogin, and
    // upgraded says whether that login must rewrite the stored password.
    void checkLogin_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("loginFlag");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("upgraded");
        // A typed null, as opposed to an empty string: checkLogin compares isNull() as well as the
        // text.
        const QVariant null(QMetaType::fromType<QString>());
        const QVariant storedForm(MakeStoredPassword("pw"));
        // The salt is fixed, so the earlier form comes out the same in each run.
        const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        // The layout is scheme, count, salt in hex and key in hex, separated by $. Here the
        // 16-byte salt gives 32 hex digits and the 32-byte key gives 64. The count in the text
        // must equal the one passed to derive, or the right password would not match.
        const QVariant earlierForm("pbkdf2-sha256$10000$" + QString::fromLatin1(salt.toHex()) + "$"
                                   + QString::fromLatin1(Pbkdf2Sha256::derive("pw", salt, 10000, 32).toHex()));
        for (const QString &b : TestDatabase::backendNames()) {
            // Starts a row named like "backend/plain, wrong" and already fills its backend column.
            // The lines below therefore stream the remaining six columns, in the order of the
            // addColumn calls.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(b + "/" + name)) << b; };
            // A null password is matched by empty input alone, and even that login replaces the
            // null with the stored form.
            row("null mm, empty password") << "doctordesk" << null << 1 << "" << true << true;
            row("null mm, a password") << "doctordesk" << null << 1 << "x" << false << false;
            // Plain text is compared without case and without trailing blanks: "Secret" plus two
            // blanks accepts "sECRET".
            row("plain, other case and blanks") << "doctordesk" << QVariant("Secret  ") << 1 << "sECRET" << true << true;
            // "Secrets" begins with the stored text, so a comparison of the common prefix would
            // wrongly accept it.
            row("plain, wrong") << "doctordesk" << QVariant("Secret") << 1 << "Secrets" << false << false;
            row("plain with quotes") << "doctordesk" << QVariant("a'b\";c") << 1 << "a'b\";c" << true << true;
            row("stored form") << "doctordesk" << storedForm << 1 << "pw" << true << false;
            // A matching form with a count of 10000 is accepted and rewritten with 600000, while
            // the current form two lines up stays as it is.
            row("form of an earlier count") << "doctordesk" << earlierForm << 1 << "pw" << true << true;
            // Derived forms are case sensitive, unlike plain text: "PW" fails against "pw", and a
            // failed login must not rewrite the row.
            row("form of an earlier count, wrong") << "doctordesk" << earlierForm << 1 << "PW" << false << false;
            row("stored form, wrong") << "doctordesk" << storedForm << 1 << "PW" << false << false;
            // The same user with flag 0 gets into doctordesk but not into admindesk, so the
            // difference comes from the profile alone.
            row("doctordesk ignores its column") << "doctordesk" << storedForm << 0 << "pw" << true << false;
            row("admindesk needs its column") << "admindesk" << storedForm << 0 << "pw" << false << false;
            row("admindesk with its column") << "admindesk" << storedForm << 1 << "pw" << true << false;
        }
    }
    void checkLogin()
    {
        QFETCH(QString, program);
        QFETCH(QVariant, stored);
        QFETCH(int, loginFlag);
        QFETCH(QString, entered);
        QFETCH(bool, accepted);
        QFETCH(bool, upgraded);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        User u;
        // The quote in the card would break a statement that pasted the card into its text.
        u.card = "0'1";
        u.mm = stored;
        // Both columns get the same value, so the row does not depend on which of them a program
        // reads.
        u.doctor = loginFlag;
        u.sysManager = loginFlag;
        QVERIFY2(addUser(t, u), qPrintable(t.error()));
        // Created after the set-up, so it records the login calls. The final count of 0 means that
        // neither a refusal nor an upgrade shows a message.
        MessageRecorder messages;

        QCOMPARE(t.db().CheckLogin(u.card, entered), accepted);
        const QVariant after = storedMm(t, u.card);
        if (upgraded) {
            // The new text must match what was typed. The second login has to succeed and leave
            // the text identical, which shows that a current form is not salted and written again
            // at each login.
            QVERIFY(after.toString().startsWith("pbkdf2-sha256$600000$"));
            QCOMPARE(MatchWorkPassword(after.toString(), entered), PasswordMatch::Match);
            QVERIFY(t.db().CheckLogin(u.card, entered));
            QCOMPARE(storedMm(t, u.card), after);
        } else {
            // A null variant and an empty string give the same toString(), so the null state is
            // compared separately.
            QCOMPARE(after.isNull(), stored.isNull());
            QCOMPARE(after.toString(), stored.toString());
        }
        // With the empty password of the first row this also shows that a missing card is not
        // treated like a user whose password is null.
        QVERIFY(!t.db().CheckLogin("no such card", entered));
        QCOMPARE(messages.count(), 0);
    }

    void upgradedPlainMatchesOnlyAsTyped_data() { TestDatabase::addBackendRows(); }
    // The upgrade derives the new form from the typed text, not from the stored one. After
    // "secret" has opened the plain "Secret", the former spelling no longer works and "secret"
    // still does.
    void upgradedPlainMatchesOnlyAsTyped()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addUser(t, {"7", QVariant("Secret")}));
        QVERIFY(addUser(t, {"8", QVariant("Secret")}));
        QVERIFY(t.db().CheckLogin("7", "secret"));
        QVERIFY(t.db().CheckLogin("8", "secret"));
        QVERIFY(!t.db().CheckLogin("7", "Secret"));
        QVERIFY(t.db().CheckLogin("7", "secret"));
        // Both users had the same password and typed the same text, so the stored texts can differ
        // only through separate salts.
        QVERIFY(storedMm(t, "7") != storedMm(t, "8"));
    }

    // doctordesk lists users with DoctorWorkStation set, admindesk those with SysManager set, and
    // nursedesk looks at neither flag. Inactive B is expected nowhere.
    void userCards_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk" << QStringList{"A"};
            QTest::newRow(qPrintable(b + "/admindesk")) << b << "admindesk" << QStringList{"D"};
            QTest::newRow(qPrintable(b + "/nursedesk")) << b << "nursedesk" << QStringList{"A", "C", "D"};
        }
    }
    void userCards()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The flags (doctor, sysManager) end up as A 1,0, C 0,0 and D 0,1. B has both but ZT 0, so
        // its absence can only be due to its state.
        User a{"A"}, b{"B"}, c{"C"}, d{"D"};
        a.sysManager = 0;
        b.zt = 0;
        c.doctor = 0;
        c.sysManager = 0;
        d.doctor = 0;
        for (const User &u : {a, b, c, d})
            QVERIFY2(addUser(t, u), qPrintable(t.error()));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        TQuery q;
        t.db().GetUserCards(q);
        QVERIFY(!q.Failed());
        QCOMPARE(cards(q), expected);
    }

    // Rows written by older programs may hold no state at all; such users are not listed.
    void userCardsWithoutState_data() { TestDatabase::addBackendRows(); }
    void userCardsWithoutState()
    {
        // Starts without the ready schema and creates the table here, with ZT and the flag
        // nullable and just the columns this query needs under doctordesk.
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.exec("create table EMR_YHB (GZKH varchar(50) primary key, ZT integer, DoctorWorkStation integer)"));
        // Card 2 has no state and card 3 no flag. In SQL a comparison with null is not true, so
        // both drop out and card 1 remains.
        QVERIFY(t.exec("insert into EMR_YHB (GZKH, ZT, DoctorWorkStation) values ('1', 1, 1), ('2', null, 1), "
                       "('3', 1, null)"));
        TQuery q;
        t.db().GetUserCards(q);
        QCOMPARE(cards(q), QStringList{"1"});
    }

    void userNameAndDepartment_data() { TestDatabase::addBackendRows(); }
    // One TQuery serves the three lookups in turn, each replacing the result before it. For the
    // inactive user the result is empty yet not Failed, which keeps "no such user" apart from a
    // read error.
    void userNameAndDepartment()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科')"), qPrintable(t.error()));
        User on{"on"}, off{"off"};
        on.dept = "01";
        off.dept = "01";
        off.zt = 0;
        QVERIFY(addUser(t, on));
        QVERIFY(addUser(t, off));
        TQuery q;
        t.db().GetUserName(q, "on");
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.AsString("姓名"), QString("张三"));
        t.db().GetDeptName(q, "on");
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.AsString("科室名称"), QString("内科"));
        t.db().GetUserName(q, "off");
        QCOMPARE(q.RecordCount(), 0);
        QVERIFY(!q.Failed());
    }

    // Both programs read the same stored "01,03,", but under warddesk ViewKb must stay empty.
    void loadUser_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("viewKb");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk")) << b << "doctordesk" << QStringList{"01", "03"};
            QTest::newRow(qPrintable(b + "/warddesk")) << b << "warddesk" << QStringList();
        }
    }
    void loadUser()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, viewKb);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        QVERIFY(t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科')"));
        // The rights 1, 0, 1 are mixed on purpose: a load that set the three alike, or exchanged
        // edit with a neighbour, would fail the checks below.
        QVERIFY(t.exec("insert into Emr_Powergroup (groupid, groupname, power_show, power_edt, power_del) "
                       "values (5, 'g', 1, 0, 1)"));
        User u{"1001"};
        u.name = "李四";
        u.dept = "01";
        u.viewkb = "01,03,";
        u.group = 5;
        QVERIFY(addUser(t, u));
        // Group 9 has no row in Emr_Powergroup. Such a user still loads, but without rights.
        User noGroup{"1002"};
        noGroup.group = 9;
        QVERIFY(addUser(t, noGroup));

        CPerson person(&t.db());
        QVERIFY(person.LoadUser("1001"));
        QCOMPARE(person.GZKH, QString("1001"));
        QCOMPARE(person.Name, QString("李四"));
        QCOMPARE(person.DeptNo, QString("01"));
        QCOMPARE(person.DeptName, QString("内科"));
        QCOMPARE(person.ViewKb, viewKb);
        QVERIFY(person.ShowRight);
        QVERIFY(!person.EditRight);
        QVERIFY(person.DeleteRight);

        // A card without a row leaves no user behind, in particular not the one loaded before.
        QVERIFY(!person.LoadUser("nobody"));
        QVERIFY(isNobody(person));

        QVERIFY(person.LoadUser("1002"));
        QVERIFY(!person.ShowRight && !person.EditRight && !person.DeleteRight);
    }

    // A read that fails (a table or view gone, the connection lost) loads nobody, even when the
    // card's row exists and a user was loaded before.
    void loadUserReadFails_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("breakRead");
        // Renaming the group table leaves the user's own row readable, so the first read succeeds
        // and the later read of the rights fails. The "user" rows break the first read instead:
        // doctordesk needs emr_kb, warddesk the view.
        const QString noGroups = "alter table Emr_Powergroup rename to Emr_Powergroup_gone";
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(b + "/doctordesk user")) << b << "doctordesk"
                                                              << "alter table emr_kb rename to emr_kb_gone";
            QTest::newRow(qPrintable(b + "/doctordesk rights")) << b << "doctordesk" << noGroups;
            QTest::newRow(qPrintable(b + "/warddesk user")) << b << "warddesk" << "drop view VIEW_EMR_YHB";
            QTest::newRow(qPrintable(b + "/warddesk rights")) << b << "warddesk" << noGroups;
        }
    }
    void loadUserReadFails()
    {
        QFETCH(QString, program);
        QFETCH(QString, breakRead);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        QVERIFY(t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科')"));
        QVERIFY(t.exec("insert into Emr_Powergroup (groupid, groupname, power_show, power_edt, power_del) "
                       "values (5, 'g', 1, 1, 1)"));
        // Both cards get the same full data, so 1002 would load just like 1001 if the read were
        // not broken, and leftovers of 1001 would show in isNobody.
        for (const char *card : {"1001", "1002"}) {
            User u{card};
            u.dept = "01";
            u.viewkb = "01,";
            u.group = 5;
            QVERIFY(addUser(t, u));
        }
        CPerson person(&t.db());
        QVERIFY(person.LoadUser("1001"));
        // Makes sure there is something to clear; otherwise isNobody below could pass without
        // LoadUser resetting anything.
        QVERIFY(person.ShowRight && !person.DeptName.isEmpty());

        QVERIFY2(t.exec(breakRead), qPrintable(t.error()));
        MessageRecorder messages;
        QVERIFY(!person.LoadUser("1002"));
        QVERIFY(isNobody(person));
        // A failed read is reported to the user, whereas a refused login in checkLogin stays
        // silent.
        QVERIFY(messages.count() > 0);
    }

    void checkPassword_data() { TestDatabase::addBackendRows(); }
    void checkPassword()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(addUser(t, {"1", QVariant(MakeStoredPassword("ok"))}));
        CPerson person(&t.db());
        QVERIFY(person.CheckPassword("1", "ok"));
        QVERIFY(!person.CheckPassword("1", "no"));
        QVERIFY(!person.CheckPassword("2", "ok"));
        // A CPerson built without a database answers false instead of using a missing connection.
        QVERIFY(!CPerson().CheckPassword("1", "ok"));
    }

    // The comma ends an entry rather than separating two, so text after the last comma is dropped:
    // "01,03" gives just 01, and "01" gives nothing.
    void setViewKb_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two, each with comma") << "01,03," << QStringList{"01", "03"};
        QTest::newRow("no final comma") << "01,03" << QStringList{"01"};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("no comma") << "01" << QStringList();
    }
    void setViewKb()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        CPerson person;
        // The old entry must be gone even when the new text yields no entries.
        person.ViewKb = QStringList{"old"};
        person.SetViewKb(text);
        QCOMPARE(person.ViewKb, expected);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
QTEST_MAIN(TestUserQueries)
#include "test_userqueries.moc"
