/*
 * Checks the login policy object and the module switches against database rows on each back end.
 * The data functions cross the back ends with their cases, and the test bodies that use a database
 * build a fresh ProgramFixture and set up their rows before asking for results. That order matters
 * most for the policy, which keeps the threshold it had at construction. Stored values are also
 * read back past the policy, so a count or flag held only in memory would fail.
 */
#include "core/access/temryhrz.h"
#include "core/access/tmenucontrol.h"
#include "core/db/tdatabase.h"
#include "tests/support/programfixture.h"

#include <QtTest>

// The login policy object and the module switches on both back ends.
class TestLoginPolicy : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its rows by name alone, so a test and its _data function have to
    // be renamed together.
    void switchAndThreshold_data();
    void switchAndThreshold();
    void lockout_data();
    void lockout();
    void countsInTheDatabase_data() { TestDatabase::addBackendRows(); }
    void countsInTheDatabase();
    void validity_data();
    void validity();
    void passwordChangedFlag_data() { TestDatabase::addBackendRows(); }
    void passwordChangedFlag();
    void strength_data();
    void strength();
    void moduleSwitches_data() { TestDatabase::addBackendRows(); }
    void moduleSwitches();
};

void TestLoginPolicy::switchAndThreshold_data()
{
    // This column comes first because each row streams the back end name before its other values.
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("row");
    QTest::addColumn<int>("on");
    QTest::addColumn<QVariant>("threshold");
    QTest::addColumn<bool>("expectOn");
    QTest::addColumn<int>("expectThreshold");
    for (const QString &b : TestDatabase::backendNames()) {
        // The 1 and 3 here are not written, since the body deletes the configuration row instead.
        // A missing row means switched off with a threshold of 5.
        QTest::addRow("%s no row", qPrintable(b)) << b << false << 1 << QVariant(3) << false << 5;
        QTest::addRow("%s off", qPrintable(b)) << b << true << 0 << QVariant(3) << false << 3;
        QTest::addRow("%s on zero", qPrintable(b)) << b << true << 1 << QVariant(0) << true << 5;
        // A QVariant built from a type alone is null, so this binds SQL NULL. Like the zero above,
        // it gives 5, while a stored 3 stays 3 even with the switch off.
        QTest::addRow("%s on empty", qPrintable(b)) << b << true << 1 << QVariant(QMetaType(QMetaType::Int)) << true << 5;
        QTest::addRow("%s on three", qPrintable(b)) << b << true << 1 << QVariant(3) << true << 3;
    }
}

void TestLoginPolicy::switchAndThreshold()
{
    QFETCH(bool, row);
    QFETCH(int, on);
    QFETCH(QVariant, threshold);
    QFETCH(bool, expectOn);
    QFETCH(int, expectThreshold);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    if (row)
        QVERIFY(f.database().exec(QStringLiteral("update Emr_Gconfig set YHRZKG = :on, DLCWCSYZ = :t where ID = 1"),
                                  {{QStringLiteral(":on"), on}, {QStringLiteral(":t"), threshold}}));
    else
        QVERIFY(f.database().exec(QStringLiteral("delete from Emr_Gconfig")));
    // Built only after the table is in its final state, because a later change no longer reaches
    // the threshold.
    TEmrYHRZ policy(f.db());
    QCOMPARE(policy.Threshold(), expectThreshold);
    QCOMPARE(policy.IsPolicyOn(), expectOn);
    // Construction alone makes the policy the current one.
    QCOMPARE(TEmrYHRZ::current(), &policy);
    // The switch is read anew at every call; the threshold is not.
    QVERIFY(f.setPolicy(!expectOn, 9));
    // Traced for "on three": the table now holds off and 9, so IsPolicyOn turns false while
    // Threshold still answers 3.
    if (row) {
        QCOMPARE(policy.IsPolicyOn(), !expectOn);
        QCOMPARE(policy.Threshold(), expectThreshold);
    }
}

void TestLoginPolicy::lockout_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QVariant>("failed");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("locked");
    for (const QString &b : TestDatabase::backendNames()) {
        // A stored threshold of 0 means the default of 5, so 4 failures leave the account open and
        // 5 lock it.
        QTest::addRow("%s below default", qPrintable(b)) << b << 0 << QVariant(4) << 0 << false;
        QTest::addRow("%s at default today", qPrintable(b)) << b << 0 << QVariant(5) << 0 << true;
        // Seven failures exceed the limit of 5, but they date from yesterday, and only a count
        // from today locks.
        QTest::addRow("%s at default yesterday", qPrintable(b)) << b << 0 << QVariant(7) << 1 << false;
        QTest::addRow("%s threshold three", qPrintable(b)) << b << 3 << QVariant(3) << 0 << true;
        QTest::addRow("%s empty count", qPrintable(b)) << b << 0 << QVariant() << 0 << false;
        // The -1 tells the body to leave lastLogin unset. Even 9 failures do not lock without a
        // date.
        QTest::addRow("%s empty date", qPrintable(b)) << b << 0 << QVariant(9) << -1 << false;
    }
}

void TestLoginPolicy::lockout()
{
    QFETCH(int, threshold);
    QFETCH(QVariant, failed);
    QFETCH(int, daysAgo);
    QFETCH(bool, locked);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.setPolicy(true, threshold));
    ProgramFixture::User user(QStringLiteral("1001"), QStringLiteral("pw"));
    user.failedLogins = failed;
    // The date is taken from the fixture's serverNow, so the age in days is not counted from the
    // test's own clock.
    if (daysAgo >= 0)
        user.lastLogin = f.serverNow().addDays(-daysAgo);
    QVERIFY(f.addUser(user));
    TEmrYHRZ policy(f.db());
    QCOMPARE(policy.IsAccountLocked(QStringLiteral("1001")), locked);
    QVERIFY(!policy.IsAccountLocked(QStringLiteral("nobody")));
}

// Takes one account through lock, change of day, renewed lock and reset, with the stored DLCWJS
// count checked beside the policy's answers.
void TestLoginPolicy::countsInTheDatabase()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.setPolicy(true, 3));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("1001"), QStringLiteral("pw"))));
    TEmrYHRZ policy(f.db());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Asked before each failure is added, so the account must still be open at counts 0, 1 and
        // 2. The third failure reaches the threshold and locks it.
        QVERIFY(!policy.IsAccountLocked(QStringLiteral("1001")));
        QVERIFY(policy.AddFailedLogin(QStringLiteral("1001")));
        QCOMPARE(f.userValue(QStringLiteral("1001"), QStringLiteral("DLCWJS")).toInt(), attempt);
    }
    QVERIFY(policy.IsAccountLocked(QStringLiteral("1001")));
    // A count kept from an earlier day locks again after one more failure today.
    QVERIFY(f.database().exec(QStringLiteral("update EMR_YHB set SCDLRQ = :d"),
                              {{QStringLiteral(":d"), f.db().DateTimeValue(f.serverNow().addDays(-1))}}));
    QVERIFY(!policy.IsAccountLocked(QStringLiteral("1001")));
    // One failure alone is below the threshold of 3. The lock that follows therefore shows that
    // the old count was carried on and the date renewed.
    QVERIFY(policy.AddFailedLogin(QStringLiteral("1001")));
    QVERIFY(policy.IsAccountLocked(QStringLiteral("1001")));
    QVERIFY(policy.ResetFailedLogins(QStringLiteral("1001")));
    QCOMPARE(f.userValue(QStringLiteral("1001"), QStringLiteral("DLCWJS")).toInt(), 0);
    QVERIFY(!policy.IsAccountLocked(QStringLiteral("1001")));
}

void TestLoginPolicy::validity_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<int>("days"); // last valid day relative to today; 999 for none
    QTest::addColumn<bool>("valid");
    for (const QString &b : TestDatabase::backendNames()) {
        QTest::addRow("%s no limit", qPrintable(b)) << b << 999 << true;
        // The last valid day is inclusive: an account that ends today still works, one that ended
        // yesterday does not.
        QTest::addRow("%s today", qPrintable(b)) << b << 0 << true;
        QTest::addRow("%s tomorrow", qPrintable(b)) << b << 1 << true;
        QTest::addRow("%s yesterday", qPrintable(b)) << b << -1 << false;
    }
}

void TestLoginPolicy::validity()
{
    QFETCH(int, days);
    QFETCH(bool, valid);
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ProgramFixture::User user(QStringLiteral("1001"), QStringLiteral("pw"));
    if (days != 999)
        user.validUntil = f.serverNow().date().addDays(days);
    QVERIFY(f.addUser(user));
    TEmrYHRZ policy(f.db());
    QCOMPARE(policy.IsAccountValid(QStringLiteral("1001")), valid);
    // An unknown card counts as invalid, whereas IsAccountLocked reports it as not locked. A
    // caller that asks only about the lock would not notice the missing user.
    QVERIFY(!policy.IsAccountValid(QStringLiteral("nobody")));
}

void TestLoginPolicy::passwordChangedFlag()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    ProgramFixture::User user(QStringLiteral("1001"), QStringLiteral("pw"));
    // Starts the flag as SQL NULL, which must read as not changed.
    user.passwordChanged = QVariant(QMetaType(QMetaType::QString));
    QVERIFY(f.addUser(user));
    TEmrYHRZ policy(f.db());
    QVERIFY(!policy.IsPasswordChanged(QStringLiteral("1001")));
    QVERIFY(policy.SetPasswordChanged(QStringLiteral("1001"), true));
    QVERIFY(policy.IsPasswordChanged(QStringLiteral("1001")));
    QVERIFY(policy.SetPasswordChanged(QStringLiteral("1001"), false));
    // Clearing the flag stores the text 0 and does not go back to NULL, so both forms have to read
    // as not changed.
    QCOMPARE(f.userValue(QStringLiteral("1001"), QStringLiteral("MMXGBJ")).toString(), QStringLiteral("0"));
    QVERIFY(!policy.IsPasswordChanged(QStringLiteral("1001")));
}

void TestLoginPolicy::strength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    // Seven bytes are long enough, so the kinds of character decide: one kind gives 3, two give 2
    // and all four give 0.
    QTest::newRow("seven lower") << QStringLiteral("abcdefg") << 3;
    QTest::newRow("four lower three digits") << QStringLiteral("abcd123") << 2;
    QTest::newRow("all four classes") << QStringLiteral("aB3!xyz") << 0;
    // Length outranks variety. All four kinds are present, but anything up to six bytes gives 4.
    QTest::newRow("four bytes") << QStringLiteral("aB3!") << 4;
    QTest::newRow("six bytes") << QStringLiteral("aB3!xy") << 4;
    QTest::newRow("empty") << QString() << 4;
    // A Chinese character counts as two bytes here: three of them and a digit make 7, which passes
    // the length check, while three alone make 6 and give 4. Counting UTF-8 bytes would let the
    // second text through.
    QTest::newRow("three chinese one digit") << QStringLiteral("病历库1") << 2;
    QTest::newRow("three chinese") << QStringLiteral("病历库") << 4;
    QTest::newRow("seven digits") << QStringLiteral("1234567") << 3;
}

void TestLoginPolicy::strength()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QCOMPARE(TEmrYHRZ::CheckPasswordStrength(text), result);
}

void TestLoginPolicy::moduleSwitches()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.database().exec(QStringLiteral("update EMR_ModuleSet set 医嘱 = 0, 工作提醒 = 0 where wordstation = :w"),
                              {{QStringLiteral(":w"), QStringLiteral("医生工作站")}}));
    TMenuControl menu(QStringLiteral("医生工作站"));
    // Before Load even a module that is on in the table reads as off.
    QVERIFY(!menu.IsOn(TMenuControl::SystemAdministration));
    menu.Load(f.db());
    QVERIFY(!menu.IsOn(TMenuControl::Orders));
    QVERIFY(!menu.IsOn(TMenuControl::WorkReminders));
    // The update left these modules alone, so they show that Load reads each switch separately.
    QVERIFY(menu.IsOn(TMenuControl::SubTemplates));
    QVERIFY(menu.IsOn(TMenuControl::SystemAdministration));
    QVERIFY(menu.IsOn(TMenuControl::TemperatureChart));

    TMenuControl other(QStringLiteral("护士工作站"));
    other.Load(f.db());
    // The cast relies on the Module values running from 0 without gaps up to ModuleCount. For this
    // station all of them must be off, so nothing of the doctor station's row may show through.
    for (int m = 0; m < TMenuControl::ModuleCount; ++m)
        QVERIFY(!other.IsOn(TMenuControl::Module(m)));
}

// The moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestLoginPolicy)
#include "test_loginpolicy.moc"
