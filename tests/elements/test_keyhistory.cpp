/*
 * Opens the key history window on a seeded EMR_KeyHistory table and checks what its grid shows and
 * what its two delete actions remove. Every test builds the fixture, signs in and only then
 * creates the window, because the window takes its context from the global DMod that signIn fills.
 * Where rows are needed, addTrail has to run before the window is created as well. Deletions are
 * checked in the grid and by counts in the table, and a row of a second admission shows whether a
 * deletion reaches too far.
 */
#include "document/dialogs/Frm_keyhistory.h"

#include "core/access/cperson.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Five rows of admission 1 (inserted out of time order) and one of admission 2.
bool addTrail(ProgramFixture &fixture)
{
    // The letters follow the dates, a on 1 January up to e on 5 January, but are inserted as c, a,
    // e, b, d. A grid that reads a to e is therefore sorted by time and not by insertion.
    const struct { int admission; const char *newkey; const char *at; } rows[] = {
        {1, "c", "2024-01-03 08:00:00"}, {1, "a", "2024-01-01 08:00:00"}, {1, "e", "2024-01-05 08:00:00"},
        {1, "b", "2024-01-02 08:00:00"}, {1, "d", "2024-01-04 08:00:00"}, {2, "other", "2024-01-01 09:00:00"},
    };
    for (const auto &row : rows) {
        if (!fixture.database().exec(
                QStringLiteral("insert into EMR_KeyHistory (zhuyuanno, xm, ruyuancount, blname, oldkey, newkey, xgr, "
                               "xgrq) values ('Z1', '张三', :count, '入院记录', 'old', :newkey, '李医生', :at)"),
                {{QStringLiteral(":count"), row.admission},
                 {QStringLiteral(":newkey"), QString::fromUtf8(row.newkey)},
                 {QStringLiteral(":at"), fixture.db().DateTimeValue(
                                             QDateTime::fromString(QString::fromLatin1(row.at), Qt::ISODate))}}))
            return false;
    }
    return true;
}

// Column 5 is 修改后关键字内容, the value stored as newkey. item() returns null for a cell that was never
// filled, so each row must have an item there.
QStringList newKeys(QTableWidget *grid)
{
    QStringList keys;
    for (int r = 0; r < grid->rowCount(); ++r)
        keys << grid->item(r, 5)->text();
    return keys;
}

// Asks the table and not the grid. Filtering on ruyuancount alone is enough because addTrail
// writes a single zhuyuanno, Z1.
int remaining(ProgramFixture &fixture, int admission)
{
    TQuery query;
    fixture.db().ExecSql(query, QStringLiteral("select count(*) as n from EMR_KeyHistory where ruyuancount = :c"),
                         {{QStringLiteral(":c"), admission}});
    return query.AsInteger(QStringLiteral("n"));
}

// Z1 and 1 match the five rows of the first admission in addTrail, so the window has a trail to
// show.
bool signIn(ProgramFixture &fixture, bool withRight)
{
    if (!fixture.addUser({QStringLiteral("0001"), QStringLiteral("pw")}))
        return false;
    if (withRight && !fixture.grant(QStringLiteral("0001"), QStringLiteral("关键字痕迹删除权限"),
                                    QStringLiteral("医生工作站")))
        return false;
    DMod->Person->GZKH = QStringLiteral("0001");
    DMod->ZhuYuanNo = QStringLiteral("Z1");
    DMod->RuYuanCount = QStringLiteral("1");
    return true;
}

}

class TestKeyHistory : public QObject {
    Q_OBJECT
private slots:
    void emptyTrailShowsCaptions_data() { TestDatabase::addBackendRows(); }
    void emptyTrailShowsCaptions()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, false));
        Tfm_keyhistory window(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(window.windowTitle(), QStringLiteral("病历修改记录"));
        QCOMPARE(window.DBGrid1->rowCount(), 0);
        QStringList captions;
        for (int c = 0; c < window.DBGrid1->columnCount(); ++c)
            captions << window.DBGrid1->horizontalHeaderItem(c)->text();
        QCOMPARE(captions, (QStringList{"住院号", "患者姓名", "入院次数", "病历名称", "修改前关键字内容",
                                        "修改后关键字内容", "修改人", "修改时间", "序号"}));
        // Columns 0 to 7 need a minimum width; the ninth, 序号, is left out of the check.
        for (int c = 0; c < 8; ++c)
            QVERIFY(window.DBGrid1->columnWidth(c) >= 100);
    }

    void deleteOneInTimeOrder_data() { TestDatabase::addBackendRows(); }
    void deleteOneInTimeOrder()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, true));
        QVERIFY(addTrail(fixture));
        Tfm_keyhistory window(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(newKeys(window.DBGrid1), (QStringList{"a", "b", "c", "d", "e"}));
        // In time order row 2 holds c, so the expected list loses just that letter.
        window.DBGrid1->setCurrentCell(2, 0);
        window.N1->trigger();
        QCOMPARE(newKeys(window.DBGrid1), (QStringList{"a", "b", "d", "e"}));
        QCOMPARE(remaining(fixture, 2), 1);
    }

    void deleteAllKeepsOtherAdmissions_data() { TestDatabase::addBackendRows(); }
    void deleteAllKeepsOtherAdmissions()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, true));
        QVERIFY(addTrail(fixture));
        Tfm_keyhistory window(nullptr, TDMod::DocumentContextOf(DMod));
        window.N2->trigger();
        QCOMPARE(window.DBGrid1->rowCount(), 0);
        QCOMPARE(remaining(fixture, 1), 0);
        QCOMPARE(remaining(fixture, 2), 1);
    }

    void deletesRefusedWithoutTheRight_data() { TestDatabase::addBackendRows(); }
    void deletesRefusedWithoutTheRight()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, false));
        QVERIFY(addTrail(fixture));
        Tfm_keyhistory window(nullptr, TDMod::DocumentContextOf(DMod));
        // The watcher has to be set before the trigger, as its click on bu_exit closes the
        // fm_checkpower dialog that the refused action brings up. Keeping it in a variable holds
        // it until the action has returned.
        for (QAction *action : {window.N1, window.N2}) {
            auto watch = whenShown(QStringLiteral("fm_checkpower"), [](QWidget *dialog) {
                dialog->findChild<QPushButton *>(QStringLiteral("bu_exit"))->click();
            });
            action->trigger();
        }
        QCOMPARE(window.DBGrid1->rowCount(), 5);
        QCOMPARE(remaining(fixture, 1), 5);
    }
};

QTEST_MAIN(TestKeyHistory)
#include "test_keyhistory.moc"
