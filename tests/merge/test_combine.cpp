/*
 * Tests the form that picks medical records and arranges them for merging, on each database
 * backend. Records are inserted first, since the form reads them for one zyh when it is built.
 * Buttons then move entries from the left list ListBox1 to the right list ListBox2, back again, or
 * up and down within the right one. Each entry carries its record number beside its text, and the
 * right list's order is what ShowCombine finally hands back.
 */
#include "doctordesk/merge/Frm_combinebl.h"
#include "doctordesk/merge/showcombine.h"

#include "tests/support/programfixture.h"

#include "core/db/tdatabase.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Inserts one record with a fixed ywyno. A missing creation time is stored as null, and a given
// one is converted by the connection's DateTimeValue. The result has to be checked by the caller,
// which is why the calls stand inside QVERIFY.
bool addRecord(ProgramFixture &f, int bh, const QString &name, const QString &zyh, int count,
               const QVariant &created = QVariant())
{
    TestDatabase &d = f.database();
    return d.exec(QStringLiteral("insert into EMR_BGBLB (BH, ywyno, BLMC, zyh, ruyuancount, CJRQ) "
                                 "values (:bh, 5, :name, :zyh, :count, :created)"),
                  {{QStringLiteral(":bh"), bh},
                   {QStringLiteral(":name"), name},
                   {QStringLiteral(":zyh"), zyh},
                   {QStringLiteral(":count"), count},
                   {QStringLiteral(":created"), created.isNull() ? QVariant()
                                                                 : d.db().DateTimeValue(created.toDateTime())}});
}

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The record number BH travels with the entry under Qt::UserRole. Comparing it beside the text
// shows that a move took the whole entry and not just its caption.
QStringList numbers(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(Qt::UserRole).toString();
    return out;
}

// Drops the earlier selection first, so that exactly the given rows are selected. They are
// selected in the order given, and each row must exist in the list.
void select(QListWidget *list, const QList<int> &rows)
{
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

// A missing button is reported by its name before the pointer is used. A failed QVERIFY2 returns
// from this helper only, not from the test that called it.
void click(QWidget *form, const char *name)
{
    auto *b = form->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

// Only the day varies, so a higher day means a later creation time. It must be a valid day of
// March.
QDateTime at(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(9, 0));
}

}

class TestCombine : public QObject {
    Q_OBJECT
private slots:
    void listsByCreationAcrossAdmissions_data() { TestDatabase::addBackendRows(); }
    void listsByCreationAcrossAdmissions();
    void addAndUndoMoveInListOrder_data() { TestDatabase::addBackendRows(); }
    void addAndUndoMoveInListOrder();
    // Has its own rows, because six button cases are combined with each backend.
    void upAndDown_data();
    void upAndDown();
    void okHandsBackTheArrangedNumbers_data() { TestDatabase::addBackendRows(); }
    void okHandsBackTheArrangedNumbers();
};

void TestCombine::listsByCreationAcrossAdmissions()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The insertion order 11, 12, 13 differs from the order of creation, which is day 1 for 12,
    // day 3 for 13 and day 5 for 11. Record 11 also has another ruyuancount and must be listed all
    // the same.
    QVERIFY(addRecord(f, 11, QStringLiteral("病程记录"), QStringLiteral("Z1"), 2, at(5)));
    QVERIFY(addRecord(f, 12, QStringLiteral("入院记录"), QStringLiteral("Z1"), 1, at(1)));
    QVERIFY(addRecord(f, 13, QStringLiteral("出院记录"), QStringLiteral("Z1"), 1, at(3)));
    // Created on day 2, this record would fall between 12 and 13, but its zyh is different and it
    // must not appear.
    QVERIFY(addRecord(f, 14, QStringLiteral("他人记录"), QStringLiteral("Z2"), 1, at(2)));
    Tfm_combinebl form(nullptr, QStringLiteral("Z1"));
    auto *left = form.findChild<QListWidget *>(QStringLiteral("ListBox1"));
    auto *right = form.findChild<QListWidget *>(QStringLiteral("ListBox2"));
    QVERIFY(left && right);
    QCOMPARE(texts(left), (QStringList{QStringLiteral("入院记录"), QStringLiteral("出院记录"), QStringLiteral("病程记录")}));
    QCOMPARE(numbers(left), (QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("11")}));
    QCOMPARE(right->count(), 0);
    // The chosen numbers stay empty as long as nothing has been confirmed.
    QVERIFY(form.items.isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("合并病历"));
}

void TestCombine::addAndUndoMoveInListOrder()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(addRecord(f, i, QStringLiteral("R%1").arg(i), QStringLiteral("Z1"), 1, at(i)));
    Tfm_combinebl form(nullptr, QStringLiteral("Z1"));
    auto *left = form.findChild<QListWidget *>(QStringLiteral("ListBox1"));
    auto *right = form.findChild<QListWidget *>(QStringLiteral("ListBox2"));
    // Row 3 is selected before row 1. The right list must still read R2, R4, so the move follows
    // the list and not the order of selection.
    select(left, {3, 1});
    click(&form, "suiButton1");
    QCOMPARE(texts(left), (QStringList{QStringLiteral("R1"), QStringLiteral("R3")}));
    QCOMPARE(texts(right), (QStringList{QStringLiteral("R2"), QStringLiteral("R4")}));
    QCOMPARE(numbers(right), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    // Back to the end of the left list, not to its place in creation order.
    select(right, {0});
    click(&form, "suiButton2");
    QCOMPARE(texts(left), (QStringList{QStringLiteral("R1"), QStringLiteral("R3"), QStringLiteral("R2")}));
    QCOMPARE(numbers(left).last(), QStringLiteral("2"));
    // suiButton5 selects the whole left list and suiButton6 takes the selection away again.
    click(&form, "suiButton5");
    QCOMPARE(left->selectedItems().size(), 3);
    click(&form, "suiButton6");
    QCOMPARE(left->selectedItems().size(), 0);
    click(&form, "suiButton5");
    click(&form, "suiButton1");
    QCOMPARE(left->count(), 0);
    // R4 had stayed on the right, and the left entries R1, R3, R2 are appended after it in the
    // order they had there.
    QCOMPARE(texts(right), (QStringList{QStringLiteral("R4"), QStringLiteral("R1"), QStringLiteral("R3"),
                                        QStringLiteral("R2")}));
    QCOMPARE(f.messages().count(), 0);
}

// The column current is the row made current before the click, and selected is the one expected
// afterwards. For both, -1 stands for no row.
void TestCombine::upAndDown_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("message");
    const QStringList start{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    for (const QString &backend : TestDatabase::backendNames()) {
        const QByteArray b = backend.toUtf8();
        // Moving row 1 up swaps R1 and R2, and the selection goes with the moved entry to row 0.
        QTest::newRow(b + " second up") << backend << "suiButton7" << 1
                                        << QStringList{QStringLiteral("R2"), QStringLiteral("R1"), QStringLiteral("R3")}
                                        << 0 << QString();
        // At either end of the list the order and the selection stay as they are, and a message
        // explains why.
        QTest::newRow(b + " first up") << backend << "suiButton7" << 0 << start << 0
                                       << QStringLiteral("已经是第一条记录，不能向上移动！");
        QTest::newRow(b + " first down") << backend << "suiButton8" << 0
                                         << QStringList{QStringLiteral("R2"), QStringLiteral("R1"), QStringLiteral("R3")}
                                         << 1 << QString();
        QTest::newRow(b + " last down") << backend << "suiButton8" << 2 << start << 2
                                        << QStringLiteral("已经是最后一条记录，不能向下移动！");
        // Without a current row both buttons do nothing, and no message appears.
        QTest::newRow(b + " none up") << backend << "suiButton7" << -1 << start << -1 << QString();
        QTest::newRow(b + " none down") << backend << "suiButton8" << -1 << start << -1 << QString();
    }
}

void TestCombine::upAndDown()
{
    QFETCH(QString, button);
    QFETCH(int, current);
    QFETCH(QStringList, order);
    QFETCH(int, selected);
    QFETCH(QString, message);
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(addRecord(f, 10 + i, QStringLiteral("R%1").arg(i), QStringLiteral("Z1"), 1, at(i)));
    Tfm_combinebl form(nullptr, QStringLiteral("Z1"));
    auto *right = form.findChild<QListWidget *>(QStringLiteral("ListBox2"));
    // Selecting everything and adding it fills the right list with R1, R2, R3, the start order of
    // the rows.
    click(&form, "suiButton5");
    click(&form, "suiButton1");
    right->setCurrentRow(current);
    click(&form, button.toLatin1().constData());
    QCOMPARE(texts(right), order);
    // The number is derived from the text: "R2" gives 2 and so 12. A swap that moved only the
    // captions would fail here.
    for (int i = 0; i < right->count(); ++i)
        QCOMPARE(right->item(i)->data(Qt::UserRole).toString(), QString::number(10 + order.at(i).mid(1).toInt()));
    QCOMPARE(right->currentRow(), selected);
    if (selected >= 0)
        QVERIFY(right->item(selected)->isSelected());
    QCOMPARE(f.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(f.messages().captions(), QStringList{QStringLiteral("错误：")});
}

void TestCombine::okHandsBackTheArrangedNumbers()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    {
        // Nothing chosen: refused, the form stays open.
        Tfm_combinebl empty(nullptr, QStringLiteral("Z9"));
        QCOMPARE(empty.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 0);
        empty.show();
        click(&empty, "suiButton3");
        QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("请先选择要合并的病历！")});
        QVERIFY(empty.isVisible());
        QCOMPARE(empty.result(), 0);
    }
    for (int i = 1; i <= 3; ++i)
        QVERIFY(addRecord(f, 20 + i, QStringLiteral("R%1").arg(i), QStringLiteral("Z1"), 1, at(i)));
    QStringList chosen;
    // ShowCombine does not return until its form is closed, so the clicks are queued beforehand
    // and run in the form's own event loop, where it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<Tfm_combinebl *>(QApplication::activeModalWidget());
        QVERIFY(form);
        auto *right = form->findChild<QListWidget *>(QStringLiteral("ListBox2"));
        form->findChild<QPushButton *>(QStringLiteral("suiButton5"))->click();
        form->findChild<QPushButton *>(QStringLiteral("suiButton1"))->click();
        // R3 in row 2 is moved up once, which turns R1, R2, R3 into R1, R3, R2 and gives the
        // numbers 21, 23, 22 expected below.
        right->setCurrentRow(2);
        form->findChild<QPushButton *>(QStringLiteral("suiButton7"))->click();
        form->findChild<QPushButton *>(QStringLiteral("suiButton3"))->click();
    });
    QVERIFY(ShowCombine(nullptr, QStringLiteral("Z1"), &chosen));
    QCOMPARE(chosen, (QStringList{QStringLiteral("21"), QStringLiteral("23"), QStringLiteral("22")}));

    QTimer::singleShot(0, [] {
        auto *form = QApplication::activeModalWidget();
        QVERIFY(form);
        form->findChild<QPushButton *>(QStringLiteral("suiButton5"))->click();
        form->findChild<QPushButton *>(QStringLiteral("suiButton1"))->click();
        // suiButton4 cancels although the right list is filled, so it is the way of closing that
        // decides and not the contents.
        form->findChild<QPushButton *>(QStringLiteral("suiButton4"))->click();
    });
    // The entry "x" is a marker: finding it unchanged shows that a cancelled form does not write
    // to the caller's list, not even to empty it.
    QStringList untouched{QStringLiteral("x")};
    QVERIFY(!ShowCombine(nullptr, QStringLiteral("Z1"), &untouched));
    QCOMPARE(untouched, QStringList{QStringLiteral("x")});
}

QTEST_MAIN(TestCombine)
#include "test_combine.moc"
