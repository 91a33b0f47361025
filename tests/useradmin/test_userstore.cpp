/*
 * Runs UserStore and RightsGroupStore against a test database that each test gets from its own
 * ProgramFixture, then reads the tables back with plain SQL instead of trusting the stores'
 * answers. The user tests start from the rows that seed() writes, and the helpers flatten a row or
 * a set of rights into one string so that a single comparison covers it. Failure cases install a
 * refusal on one table and check that nothing of the attempted change remains. The last three
 * tests run on PostgreSQL only, where a second seat writes at the same time.
 */
#include "core/access/rightsgroupstore.h"
#include "core/access/userstore.h"
#include "core/db/tdatabase.h"
#include "tests/support/otherseat.h"
#include "tests/support/programfixture.h"
#include "tests/support/refusal.h"

#include <QSqlQuery>
#include <QtTest>

// The shared stores of users, their rights and the rights groups, on both back ends.
class TestUserStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot with the _data suffix before the test of the same name and then runs
    // the test once per row. The twoSeats slots have no such partner, so they run once and name
    // their back end themselves.
    void save_data();
    void save();
    void refusedRights_data() { TestDatabase::addBackendRows(); }
    void refusedRights();
    void remove_data() { TestDatabase::addBackendRows(); }
    void remove();
    void changesRights_data();
    void changesRights();
    void administratorCard_data() { TestDatabase::addBackendRows(); }
    void administratorCard();
    void rightsGroups_data() { TestDatabase::addBackendRows(); }
    void rightsGroups();
    void twoSeatsOneCard();
    void twoSeatsNewGroups();
    void twoSeatsOneGroupsRights();
};

namespace {

using Result = UserStore::Result;

// A: department 01, group 3, rights 01 and 12, a nurse row; B holds card B.
bool seed(TestDatabase &t)
{
    // The chain stops at the first failing statement, so a caller can print the database's error
    // right after a false return. G is in group 10 but gets no rows in EMR_YHBQX, which the group
    // 10 cases of changesRights depend on.
    return t.exec("insert into EMR_YHB (GZKH, XM, XB, KBBH, ZWBH, qxzid, viewkb, ZT, DoctorWorkStation, warddesk, "
                  "SysManager, recorddesk, LXDH) values ('A', '甲', '男', '01', '02', 3, '01,', 1, 1, 1, 0, 0, '111')")
        && t.exec("insert into EMR_YHB (GZKH, XM, ZT) values ('B', '乙', 1)")
        && t.exec("insert into EMR_YHB (GZKH, XM, ZT, qxzid) values ('G', '全', 1, 10)")
        && t.exec("insert into EMR_YHBQX (gzkh, qxid) values ('A', '01')")
        && t.exec("insert into EMR_YHBQX (gzkh, qxid) values ('A', '12')")
        && t.exec("insert into EMR_YHBQX (gzkh, qxid) values ('B', '14')")
        // A row left behind by an earlier user of card C: a new C must not inherit it.
        && t.exec("insert into EMR_YHBQX (gzkh, qxid) values ('C', '17')")
        && t.exec("insert into EMR_NURSEBRLIST (NurseGZKH, NurseXM, PeopleName, Chuanghao) values ('A', '甲', '病人', '5')");
}

// The user row of the card as "XM|XB|KBBH|ZWBH|qxzid|viewkb|LXDH|ZT flags", nulls as "-"; "none" without a row.
QString user(TestDatabase &t, const QString &card)
{
    // A failed query also reads as "none", so that result alone doesn't prove the card is absent.
    QSqlQuery query(t.connection());
    query.prepare("select XM, XB, KBBH, ZWBH, qxzid, viewkb, LXDH, ZT, DoctorWorkStation, warddesk, SysManager, "
                  "recorddesk from EMR_YHB where GZKH = ?");
    query.addBindValue(card);
    if (!query.exec() || !query.next())
        return QStringLiteral("none");
    QStringList values;
    // Columns 0 to 6 are the text part, where "-" for null stays distinct from an empty string.
    // Columns 7 to 11 become digits, with null counted as 0, so the seeded A reads
    // "甲|男|01|02|3|01,|111 11100".
    for (int i = 0; i < 7; ++i)
        values << (query.value(i).isNull() ? QStringLiteral("-") : query.value(i).toString());
    QString flags;
    for (int i = 7; i < 12; ++i)
        flags += QString::number(query.value(i).toInt());
    return values.join('|') + ' ' + flags;
}

// The rights of the card in ascending order, joined by commas. Nothing is merged here: a right
// stored twice would show as "01,01,20", which is how the tests notice duplicates. No rows and a
// failed query both give an empty string.
QString rights(TestDatabase &t, const QString &card)
{
    QSqlQuery query(t.connection());
    query.prepare("select qxid from EMR_YHBQX where gzkh = ? order by qxid");
    query.addBindValue(card);
    QStringList values;
    if (query.exec())
        while (query.next())
            values << query.value(0).toString();
    return values.join(',');
}

// Also used for single text columns, so callers compare with a string, such as "1" instead of 1.
QString count(TestDatabase &t, const QString &statement)
{
    return t.value(statement).toString();
}

// Sets only card, name and sex. The other fields stay at their defaults, and the rows of save_data
// show what Save makes of that: null codes for a new user, the stored codes kept for an existing
// one.
UserStore::User form(const QString &card, const QString &name)
{
    UserStore::User u;
    u.card = card;
    u.name = name;
    u.sex = QStringLiteral("女");
    return u;
}

}

void TestUserStore::save_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("oldCard");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("what");   // 0 plain, 1 codes and flags set, 2 no rights given
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("row");       // the row of the trimmed card afterwards
    QTest::addColumn<QString>("rightsOf");  // its rights afterwards
    // An empty string here means that A's row isn't checked in that case.
    QTest::addColumn<QString>("rowA");      // A's row afterwards
    // C starts with a leftover right 17, so the expected "01,20" for the first row proves both
    // that it is cleared and that the doubled 01 is stored once. When A is changed, its unset
    // codes 01, 02 and 3 stay, but the phone doesn't: 111 becomes an empty string, seen as nothing
    // between the last bar and the flags.
    for (const QString &b : TestDatabase::backendNames()) {
        // The lambda returns a pointer because a plain auto return would drop the reference and
        // try to copy the row object, which can't be copied. The back end is already streamed in,
        // so each row goes on with oldCard, and its values must follow the order and types of the
        // columns above, hence the int() around the results.
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *add("new user, blanks trimmed, unset codes null")
            << "" << "  C " << 0 << QStringList{"01", "01", "20"} << int(Result::Saved)
            << "丙|女|-|-|-|-| 10000" << "01,20" << "甲|男|01|02|3|01,|111 11100";
        *add("new user with codes, group 10 and flags") << "" << "C" << 1 << QStringList{} << int(Result::Saved)
                                                        << "丙|女|02|-|10|01,03,|电话 11111" << "" << "";
        *add("new user on a taken card") << "" << " B " << 0 << QStringList{"01"} << int(Result::CardTaken)
                                         << "乙|-|-|-|-|-|- 10000" << "14" << "";
        *add("change keeps unset codes and the flags") << "A" << "A" << 0 << QStringList{"02"} << int(Result::Saved)
                                                       << "丙|女|01|02|3|01,| 11100" << "02" << "";
        *add("change without rights keeps them") << "A" << "A" << 2 << QStringList{} << int(Result::Saved)
                                                 << "丙|女|01|02|3|01,| 11100" << "01,12" << "";
        *add("card changed: rights move, old card leftovers gone") << "A" << "C" << 0 << QStringList{"03"}
                                                                    << int(Result::Saved) << "丙|女|01|02|3|01,| 11100"
                                                                    << "03" << "none";
        *add("card changed to another user's") << "A" << "B" << 0 << QStringList{"03"} << int(Result::CardTaken)
                                               << "乙|-|-|-|-|-|- 10000" << "14" << "甲|男|01|02|3|01,|111 11100";
        *add("no such user") << "Z" << "Z" << 0 << QStringList{"03"} << int(Result::Missing) << "none" << "" << "";
        *add("empty name") << "" << "D" << 0 << QStringList{} << int(Result::Empty) << "none" << "" << "";
    }
}

void TestUserStore::save()
{
    QFETCH(QString, oldCard);
    QFETCH(QString, card);
    QFETCH(int, what);
    QFETCH(QStringList, given);
    QFETCH(int, result);
    QFETCH(QString, row);
    QFETCH(QString, rightsOf);
    QFETCH(QString, rowA);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    UserStore store(f.moduleDb());
    // Card D gets a name of one blank, which has to count as empty. Every other case passes blanks
    // around the name and expects them gone from the stored row.
    UserStore::User u = form(card, card == "D" ? " " : " 丙 ");
    // All four login flags are set, which together with ZT gives the expected 11111. The blanks
    // around department and phone must not reach the table.
    if (what == 1) {
        u.department = QStringLiteral(" 02 ");
        u.rightsGroup = 10;
        u.viewKb = QStringLiteral("01,03,");
        u.phone = QStringLiteral(" 电话 ");
        u.loginFlags = UserStore::LoginFlags{true, true, true, true};
    }
    // No list and an empty list are different requests. Without a list A keeps 01,12, while the
    // empty list for the new user C leaves it with no rights, not even the leftover 17.
    const std::optional<QStringList> rights = what == 2 ? std::nullopt : std::optional<QStringList>(given);
    QCOMPARE(int(store.Save(u, oldCard, rights)), result);
    // Rows are looked up under the trimmed card, since "  C " has to be stored as "C". In the
    // CardTaken cases this reads the row of the card's present holder, which must be unchanged.
    QCOMPARE(user(f.database(), card.trimmed()), row);
    // The local variable rights hides the helper of that name, so the call needs the leading
    // colons.
    QCOMPARE(::rights(f.database(), card.trimmed()), rightsOf);
    if (!rowA.isEmpty())
        QCOMPARE(user(f.database(), "A"), rowA);
    // Other tables keep the old card.
    QCOMPARE(count(f.database(), "select NurseGZKH from EMR_NURSEBRLIST"), QStringLiteral("A"));
}

void TestUserStore::refusedRights()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    // Only right 13 is refused, while 02 would be accepted by itself. A save with both therefore
    // has to take back whatever it has already written.
    QVERIFY2(refuse(f.database(), "insert", "EMR_YHBQX", "new.qxid = '13'"), qPrintable(f.database().error()));
    UserStore store(f.moduleDb());
    // Card, name and rights all change in this one call, so the checks below cover the old card,
    // the new card and the old rights after the failure.
    QCOMPARE(int(store.Save(form("A2", "改名"), "A", QStringList{"02", "13"})), int(Result::Failed));
    QVERIFY2(store.LastError().contains("refused by the test"), qPrintable(store.LastError()));
    QCOMPARE(user(f.database(), "A"), QStringLiteral("甲|男|01|02|3|01,|111 11100"));
    QCOMPARE(user(f.database(), "A2"), QStringLiteral("none"));
    QCOMPARE(rights(f.database(), "A"), QStringLiteral("01,12"));
    // The same for a new user: the refused right must not leave a user row without its rights.
    QCOMPARE(int(store.Save(form("N", "新"), "", QStringList{"13"})), int(Result::Failed));
    QCOMPARE(user(f.database(), "N"), QStringLiteral("none"));
    // The database object is usable again afterwards.
    QCOMPARE(int(store.Save(form("N", "新"), "", QStringList{"02"})), int(Result::Saved));
    QCOMPARE(rights(f.database(), "N"), QStringLiteral("02"));
}

void TestUserStore::remove()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    UserStore store(f.moduleDb());
    QCOMPARE(int(store.Remove("A")), int(Result::Saved));
    QCOMPARE(user(f.database(), "A"), QStringLiteral("none"));
    QCOMPARE(rights(f.database(), "A"), QString());
    // The delete is limited to the given card: B's rights stay, and so does the nurse row that
    // names A.
    QCOMPARE(rights(f.database(), "B"), QStringLiteral("14"));
    QCOMPARE(count(f.database(), "select count(*) from EMR_NURSEBRLIST"), QStringLiteral("1"));
    QCOMPARE(int(store.Remove("A")), int(Result::Missing));
    // A refused rights delete keeps the user.
    QVERIFY(refuse(f.database(), "delete", "EMR_YHBQX", "old.gzkh = 'B'"));
    // B still exists, so the answer must be Failed and not Missing, and the user row must survive
    // together with its rights.
    QCOMPARE(int(store.Remove("B")), int(Result::Failed));
    QCOMPARE(user(f.database(), "B"), QStringLiteral("乙|-|-|-|-|-|- 10000"));
}

void TestUserStore::changesRights_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("oldCard");
    // With -1 the test leaves rightsGroup unset, which the expected results treat as no change of
    // group.
    QTest::addColumn<int>("group"); // -1 unset
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<bool>("changes");
    // A holds 01 and 12 in group 3. The lists are compared as sets, so neither order nor a
    // repeated 01 counts as a change. For someone who is in group 10 and stays there the list
    // doesn't matter: G has no stored rights, yet giving 01 is no change. A card without a user
    // counts as a change even with nothing given.
    for (const QString &b : TestDatabase::backendNames()) {
        auto add = [&](const char *tag) { return &(QTest::newRow(qPrintable(b + ": " + tag)) << b); };
        *add("same rights, other order, no group") << "A" << -1 << QStringList{"12", "01"} << false;
        *add("same rights, same group") << "A" << 3 << QStringList{"01", "12", "01"} << false;
        *add("a right less") << "A" << -1 << QStringList{"01"} << true;
        *add("a right more") << "A" << 3 << QStringList{"01", "12", "13"} << true;
        *add("group 10") << "A" << 10 << QStringList{"01", "12"} << true;
        *add("a new user without rights") << "" << -1 << QStringList{} << false;
        *add("a new user with a right") << "" << -1 << QStringList{"01"} << true;
        *add("a new user with a group") << "" << 4 << QStringList{} << true;
        *add("a missing user") << "Z" << -1 << QStringList{} << true;
        *add("a member of group 10 staying in it") << "G" << 10 << QStringList{"01"} << false;
        *add("a member of group 10 leaving it") << "G" << 3 << QStringList{} << true;
    }
}

void TestUserStore::changesRights()
{
    QFETCH(QString, oldCard);
    QFETCH(int, group);
    QFETCH(QStringList, given);
    QFETCH(bool, changes);
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY2(seed(f.database()), qPrintable(f.database().error()));
    // The form carries card A in every case, whatever oldCard is. The row for G staying in group
    // 10 thus also shows that a different card alone is not a change of rights.
    UserStore::User u = form("A", "甲");
    if (group >= 0)
        u.rightsGroup = group;
    QCOMPARE(UserStore(f.moduleDb()).ChangesRights(u, oldCard, given), changes);
}

void TestUserStore::administratorCard()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QCOMPARE(UserStore::AdministratorCard(f.moduleDb()), QStringLiteral("415263"));
    QVERIFY(f.database().exec("insert into Emr_XTCSB (MC, CSZ) values ('AdminCard', ' 9001 ')"));
    // The stored value is used without its blanks, and the second call sees the row inserted after
    // the first one.
    QCOMPARE(UserStore::AdministratorCard(f.moduleDb()), QStringLiteral("9001"));
}

void TestUserStore::rightsGroups()
{
    ProgramFixture f("admindesk");
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TestDatabase &t = f.database();
    // Starts without groups so that the first number handed out is 1.
    QVERIFY(t.exec("delete from EMR_QXZ"));
    RightsGroupStore store(f.moduleDb());
    QCOMPARE(store.Add("第一"), 1);
    // Written by SQL to get past 9 quickly. Compared as text, 9 would rank above 11 and the next
    // number would come out as 10, so the expected 12 shows that the numbers are compared as
    // numbers.
    for (int n = 2; n <= 11; ++n)
        QVERIFY(t.exec(QStringLiteral("insert into EMR_QXZ (qxzid, qxzmc) values (%1, '组%1')").arg(n)));
    QCOMPARE(store.Add("新组"), 12);
    QVector<RightsGroupStore::Group> groups;
    QVERIFY(store.Groups(&groups));
    QCOMPARE(groups.size(), 12);
    // The list is in numeric order too; sorted as text it would end with group 9.
    QCOMPARE(groups.last().name, QStringLiteral("新组"));

    // The repeated 02 is stored once, leaving two rights.
    QCOMPARE(int(store.SetRights(11, {"02", "01", "02"})), int(RightsGroupStore::Result::Saved));
    QCOMPARE(store.Rights(11).size(), 2);
    // A refused insert keeps the old rights.
    QVERIFY(refuse(t, "insert", "EMR_QXZQX", "new.qxid = '13'"));
    QCOMPARE(int(store.SetRights(11, {"03", "13"})), int(RightsGroupStore::Result::Failed));
    // Sorted before the comparison, so the test doesn't depend on the order in which Rights
    // returns them.
    QStringList held = store.Rights(11);
    held.sort();
    QCOMPARE(held, (QStringList{"01", "02"}));

    QCOMPARE(int(store.Rename(11, "改名")), int(RightsGroupStore::Result::Saved));
    QCOMPARE(int(store.Rename(99, "无")), int(RightsGroupStore::Result::Missing));
    QVERIFY(t.exec("insert into EMR_YHB (GZKH, XM, qxzid) values ('U', '用户', 11)"));
    // Groups 1 to 10 can't be removed, which makes 11 the first number on which a removal can be
    // tested.
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(int(store.Remove(n)), int(RightsGroupStore::Result::Default));
    // A member doesn't block the removal. The group and its rights rows go, while user U keeps the
    // number 11 in its row.
    QCOMPARE(int(store.Remove(11)), int(RightsGroupStore::Result::Saved));
    QCOMPARE(count(t, "select count(*) from EMR_QXZ where qxzid = 11"), QStringLiteral("0"));
    QCOMPARE(count(t, "select count(*) from EMR_QXZQX where qxzid = 11"), QStringLiteral("0"));
    QCOMPARE(count(t, "select qxzid from EMR_YHB where GZKH = 'U'"), QStringLiteral("11"));
    QCOMPARE(int(store.Remove(11)), int(RightsGroupStore::Result::Missing));

    // The catalogue of a workstation in its order.
    QVector<RightsGroupStore::Right> catalogue;
    // The test adds no rights to the catalogue itself, so both the count and the order rest on the
    // data the fixture's database starts with.
    QVERIFY(store.Catalogue(QStringLiteral("护士工作站"), &catalogue));
    QCOMPARE(catalogue.size(), 2);
    QCOMPARE(catalogue[0].name, QStringLiteral("护理文档录入权限"));
    QCOMPARE(catalogue[1].id, QStringLiteral("13"));
}

// Two administrators give two new users the same card at once: one is saved, the other refused.
void TestUserStore::twoSeatsOneCard()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG); the local file lets one writer in at a time");
    // The back end is named here because this test has no data rows to choose it.
    ProgramFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const ConnectionSettings settings = f.database().settings();
    // The other seat writes the same card S with its own name and right 14, so the rows left at
    // the end tell which seat won.
    OtherSeat other(settings, QStringList{"insert into EMR_YHB (GZKH, XM, ZT) values ('S', '别处', 1)",
                                          "insert into EMR_YHBQX (gzkh, qxid) values ('S', '14')"});
    UserStore store(f.moduleDb());
    // The result is only kept here and compared after join(), because a failing QCOMPARE returns
    // from the test at once and would leave before the other seat has been waited for.
    const Result result = store.Save(form("S", "本处"), "", QStringList{"01"});
    other.join();
    QCOMPARE(int(result), int(Result::CardTaken));
    QCOMPARE(user(f.database(), "S"), QStringLiteral("别处|-|-|-|-|-|- 10000"));
    // Right 01 must not have been added to the card that the other seat won.
    QCOMPARE(rights(f.database(), "S"), QStringLiteral("14"));
    // The database object works on after the refusal.
    QCOMPARE(int(store.Save(form("T", "本处"), "", QStringList{"01"})), int(Result::Saved));
}

// Two administrators add a rights group at once: each group gets its own number.
void TestUserStore::twoSeatsNewGroups()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG)");
    ProgramFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const ConnectionSettings settings = f.database().settings();
    // The other seat takes number 11 directly. Add must therefore arrive at 12, and both names are
    // read back to show that neither group replaced the other.
    OtherSeat other(settings, "insert into EMR_QXZ (qxzid, qxzmc) values (11, '别处的组')");
    const int number = RightsGroupStore(f.moduleDb()).Add("本处的组");
    other.join();
    QCOMPARE(number, 12);
    QCOMPARE(count(f.database(), "select qxzmc from EMR_QXZ where qxzid = 11"), QStringLiteral("别处的组"));
    QCOMPARE(count(f.database(), "select qxzmc from EMR_QXZ where qxzid = 12"), QStringLiteral("本处的组"));
}

// Two administrators set the rights of one group at once: the group holds the one seat's rights or
// the other's, never both mixed.
void TestUserStore::twoSeatsOneGroupsRights()
{
    ConnectionSettings server;
    if (!TestDatabase::serverSettings(&server))
        QSKIP("needs the server (EMR_TEST_PG)");
    ProgramFixture f(QStringLiteral("postgresql"), QStringLiteral("admindesk"), ProgramFixture::NoSkin,
                     MessageButton::Ok);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Slowing the inserts makes the two calls overlap for longer, so that a mix of both lists
    // would have a real chance to appear.
    QVERIFY2(slowInserts(f.database(), QStringLiteral("EMR_QXZQX")), qPrintable(f.database().error()));
    // The lists share no right and differ in length, so any mixture equals neither. Both are
    // written in ascending order because the stored rights are sorted before the comparison.
    const QStringList mine{"01", "02", "03"};
    const QStringList theirs{"11", "12", "13", "14"};
    // Starting from Failed means that a seat which never ran can't pass as saved. Each seat writes
    // only its own element.
    RightsGroupStore::Result results[2] = {RightsGroupStore::Result::Failed, RightsGroupStore::Result::Failed};
    // Each seat must work through the db it is handed and not through the fixture's connection,
    // otherwise the two calls wouldn't compete as separate seats.
    QVERIFY(BothSeats(f.database().settings(), [&](TDataBase &db, int seat) {
        results[seat] = RightsGroupStore(db).SetRights(1, seat == 0 ? mine : theirs);
    }));
    // Neither seat may be refused: both report Saved, and the group ends up with one complete
    // list.
    QCOMPARE(int(results[0]), int(RightsGroupStore::Result::Saved));
    QCOMPARE(int(results[1]), int(RightsGroupStore::Result::Saved));
    QStringList held = RightsGroupStore(f.moduleDb()).Rights(1);
    held.sort();
    QVERIFY2(held == mine || held == theirs, qPrintable(held.join(QLatin1Char(' '))));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below for the program to link.
QTEST_MAIN(TestUserStore)
#include "test_userstore.moc"
