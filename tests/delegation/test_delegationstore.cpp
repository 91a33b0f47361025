// The delegation store without its form, on both back ends: the admissions and doctors it lists, the
// grants it reads, saves and removes by admission and card, and a failed save that leaves every grant.
#include "doctordesk/delegation/delegationstore.h"
#include "core/db/tdatabase.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/refusal.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using namespace DelegationStore;

namespace {

// D1 attends Z1/1 "甲", Z2/1 "乙" and Z3/2 in hospital and a discharged Z4; Z5 is D2's. D2 and D4 share
// a name; D5 belongs to no department. D9 granted Z1/1 to D3.
bool seed(TestDatabase &t)
{
    // Department 03 has no users, which separates a list of departments from a list of matches.
    // Z10_ contains an underscore for the prefix searches.
    return t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科'), ('03', '空科')")
           && t.exec("insert into EMR_YHB (GZKH, XM, KBBH) values ('D1', '张医生', '01'), ('D2', '李医生', '01'),"
                     " ('D3', '王医生', '02'), ('D4', '李医生', '02'), ('D5', '赵医生', '99')")
           && t.exec("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, ZhuZhiYiShengUid,"
                     " PeopleEmrState) values ('Z1', 1, '甲', 'D1', '在院'), ('Z2', 1, '乙', 'D1', '在院'),"
                     " ('Z3', 2, '甲', 'D1', '在院'), ('Z4', 1, '丙', 'D1', '出院'), ('Z5', 1, '丁', 'D2', '在院'),"
                     " ('Z10_', 1, '戊', 'D1', '在院')")
           && t.exec("insert into EMR_SQBRB (SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng, ZhuZhiYiShengUid, KBBH)"
                     " values ('D9', '甲', 'Z1', 1, '王医生', 'D3', '02')");
}

// trimmed() removes the blank left by an empty name: GrantedBy gives admissions without names,
// which print as "Z1/1" and not "Z1/1 ".
QStringList admissions(const QList<Admission> &list)
{
    QStringList texts;
    for (const Admission &a : list)
        texts << QStringLiteral("%1/%2 %3").arg(a.zhuYuanNo).arg(a.ruYuanCount).arg(a.name).trimmed();
    return texts;
}

// "内科(D1 张医生,D2 李医生)" per department.
QString departments(const QList<Department> &list)
{
    QStringList texts;
    for (const Department &d : list) {
        QStringList doctors;
        for (const Doctor &doctor : d.doctors) {
            // A doctor whose own deptNo differs from the department he is listed under adds an
            // extra text, so the comparison fails and shows the wrong number.
            if (doctor.deptNo != d.deptNo)
                doctors << QStringLiteral("wrong department ") + doctor.deptNo;
            doctors << doctor.card + QLatin1Char(' ') + doctor.name;
        }
        texts << QStringLiteral("%1 %2(%3)").arg(d.deptNo, d.name, doctors.join(QLatin1Char(',')));
    }
    return texts.join(QLatin1Char(';'));
}

// Sorted by character code, which puts the rows of 乙 before those of 甲 and the rows of D1 before
// that of D9.
QStringList grants(TestDatabase &t)
{
    QStringList result = t.rows(QStringLiteral("select SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng, ZhuZhiYiShengUid, KBBH"
                                               " from EMR_SQBRB"));
    result.sort();
    return result;
}

const QString kOtherGrant = QStringLiteral("D9|甲|Z1|1|王医生|D3|02");
// The names in these constants are not just for display: Save writes them into the XM and
// ZhuZhiYiSheng columns, so they must agree with the expected rows.
const Admission kZ1{QStringLiteral("Z1"), 1, QStringLiteral("甲")};
const Admission kZ2{QStringLiteral("Z2"), 1, QStringLiteral("乙")};
const Doctor kD2{QStringLiteral("01"), QStringLiteral("D2"), QStringLiteral("李医生")};
const Doctor kD3{QStringLiteral("02"), QStringLiteral("D3"), QStringLiteral("王医生")};

} // namespace

class TestDelegationStore : public QObject {
    Q_OBJECT
private slots:
    void inHospital_data();
    void inHospital();
    void doctors_data();
    void doctors();
    void saveAndRemove_data() { TestDatabase::addBackendRows(); }
    void saveAndRemove();
    void failedSaveKeepsGrants_data() { TestDatabase::addBackendRows(); }
    void failedSaveKeepsGrants();
};

// The first case passes the prefix "Z3" with search off and expects the full list, so the prefix
// must have no effect there. The others treat _ and % as plain characters and match from the start
// of the number.
void TestDelegationStore::inHospital_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("listed");
    const struct {
        const char *tag;
        bool search;
        const char *prefix;
        QStringList listed;
    } cases[] = {
        {"no search: every admission in hospital", false, "Z3", {"Z1/1 甲", "Z10_/1 戊", "Z2/1 乙", "Z3/2 甲"}},
        {"first digits", true, "Z1", {"Z1/1 甲", "Z10_/1 戊"}},
        {"underscore is literal", true, "Z1_", {}},
        {"percent is literal", true, "%", {}},
        {"only from the start", true, "1", {}},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << c.search << QString(c.prefix) << c.listed;
}

void TestDelegationStore::inHospital()
{
    QFETCH(bool, search);
    QFETCH(QString, prefix);
    QFETCH(QStringList, listed);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    // Begins with an entry in the list, so a function that appended instead of replacing would
    // fail, also in the cases that expect no admission.
    QList<Admission> found{kZ2};
    // A null pointer means no search at all; otherwise the prefix is passed by address.
    QVERIFY(InHospital(t.db(), QStringLiteral("D1"), &found, search ? &prefix : nullptr));
    QCOMPARE(admissions(found), listed);
}

// 赵 does match D5, but department 99 is not in EMR_KB, so the result is empty. For 李 the match in
// 01 wins over the one in 02.
void TestDelegationStore::doctors_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listed");
    const struct {
        const char *tag, *text, *listed;
    } cases[] = {
        {"name in two departments: the lower one", "李", "01 内科(D2 李医生)"},
        {"one match", "王", "02 外科(D3 王医生)"},
        {"a match without a known department", "赵", ""},
        {"no match", "钱", ""},
        {"percent is literal", "%", ""},
        {"empty: every user of a known department", "", "01 内科(D1 张医生,D2 李医生);02 外科(D3 王医生,D4 李医生)"},
    };
    for (const QString &backend : TestDatabase::backendNames())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(backend + ": " + c.tag)) << backend << QString(c.text) << QString(c.listed);
}

void TestDelegationStore::doctors()
{
    QFETCH(QString, text);
    QFETCH(QString, listed);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    QList<Department> found;
    QVERIFY(DoctorsNamed(t.db(), text, &found));
    QCOMPARE(departments(found), listed);
    // The same list is passed again and must be replaced. Departments also returns 03 without
    // doctors, which DoctorsNamed leaves out even for an empty text.
    QVERIFY(Departments(t.db(), &found));
    QCOMPARE(departments(found), QStringLiteral("01 内科(D1 张医生,D2 李医生);02 外科(D3 王医生,D4 李医生);03 空科()"));
}

void TestDelegationStore::saveAndRemove()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    const QString d1 = QStringLiteral("D1");
    // D9 has already granted Z1, so this is false only if the granter is part of the lookup.
    QVERIFY(!HasGrant(t.db(), d1, kZ1));
    // Two admissions and two doctors give four rows, one for each pair.
    QVERIFY(Save(t.db(), d1, {kZ1, kZ2}, {kD2, kD3}));
    QCOMPARE(grants(t), (QStringList{"D1|乙|Z2|1|李医生|D2|01", "D1|乙|Z2|1|王医生|D3|02", "D1|甲|Z1|1|李医生|D2|01",
                                     "D1|甲|Z1|1|王医生|D3|02", kOtherGrant}));
    QVERIFY(HasGrant(t.db(), d1, kZ1));
    // The same number with count 2 is another admission. In the next check D2 holds a grant of Z1
    // but gave none.
    QVERIFY(!HasGrant(t.db(), d1, {QStringLiteral("Z1"), 2, {}}));
    QVERIFY(!HasGrant(t.db(), QStringLiteral("D2"), kZ1));

    // A save replaces only the granter's own grants of the admissions saved.
    QVERIFY(Save(t.db(), d1, {kZ1}, {kD3}));
    QCOMPARE(grants(t), (QStringList{"D1|乙|Z2|1|李医生|D2|01", "D1|乙|Z2|1|王医生|D3|02", "D1|甲|Z1|1|王医生|D3|02",
                                     kOtherGrant}));
    QList<Admission> granted;
    // One entry per grant row, not per admission: Z2 appears twice because D2 and D3 both hold it.
    QVERIFY(GrantedBy(t.db(), d1, &granted));
    QStringList listed = admissions(granted);
    listed.sort();
    QCOMPARE(listed, (QStringList{"Z1/1", "Z2/1", "Z2/1"}));
    QStringList cards;
    QVERIFY(GrantedCards(t.db(), d1, kZ2, &cards));
    cards.sort();
    QCOMPARE(cards, (QStringList{"D2", "D3"}));
    // cards still holds D2 and D3 from the call before, so the single D3 shows that the list is
    // replaced.
    QVERIFY(GrantedCards(t.db(), d1, kZ1, &cards));
    QCOMPARE(cards, QStringList{"D3"});
    QList<Grantee> holders;
    // Takes no granter, so the grants of D1 and D9 to D3 both count and the same holder appears
    // twice.
    QVERIFY(Grantees(t.db(), kZ1, &holders));
    QStringList shown;
    for (const Grantee &holder : holders)
        shown << holder.department + QLatin1Char(' ') + holder.doctor;
    QCOMPARE(shown, (QStringList{"外科 王医生", "外科 王医生"}));

    // Saving with no doctor removes the own grants; removing leaves another granter's.
    QVERIFY(Save(t.db(), d1, {kZ2}, {}));
    QCOMPARE(grants(t), (QStringList{"D1|甲|Z1|1|王医生|D3|02", kOtherGrant}));
    // Z2 has no grants left at this point; removing it again is not an error.
    QVERIFY(Remove(t.db(), d1, {kZ1, kZ2}));
    QCOMPARE(grants(t), QStringList{kOtherGrant});
}

void TestDelegationStore::failedSaveKeepsGrants()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY2(seed(t), qPrintable(t.error()));
    const QString d1 = QStringLiteral("D1");
    // Leaves existing grants for the failing save to endanger: a save that replaces grants has to
    // delete these before the new rows are complete.
    QVERIFY(Save(t.db(), d1, {kZ1, kZ2}, {kD2}));
    const QStringList before = grants(t);
    // The condition refuses new rows for D3 alone. Rows for D2 can still be written, so the save
    // fails part of the way through.
    QVERIFY2(refuse(t, QStringLiteral("insert"), QStringLiteral("EMR_SQBRB"), QStringLiteral("new.ZhuZhiYiShengUid = 'D3'")),
             qPrintable(t.error()));
    MessageRecorder messages;
    QVERIFY(!Save(t.db(), d1, {kZ1, kZ2}, {kD2, kD3}));
    // Everything or nothing: the old rows must be back and no new row for D2 may remain.
    QCOMPARE(grants(t), before);
    QVERIFY(messages.count() > 0);
    // Now deleting the rows of Z2 is refused while those of Z1 may go. Remove must then keep the
    // grants of Z1 as well.
    QVERIFY2(refuse(t, QStringLiteral("delete"), QStringLiteral("EMR_SQBRB"), QStringLiteral("old.ZYH = 'Z2'")),
             qPrintable(t.error()));
    QVERIFY(!Remove(t.db(), d1, {kZ1, kZ2}));
    QCOMPARE(grants(t), before);
}

// The generated moc code is included below because the test class is defined in this .cpp.
QTEST_MAIN(TestDelegationStore)
#include "test_delegationstore.moc"
