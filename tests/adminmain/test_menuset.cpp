/*
 * Checks the menu editor on two levels: the code-making functions of MenuEditStore against tables
 * of expected values, and the Tfm_menuset form against a real database. A form test first seeds
 * menus and items through fixture.database() and only then builds the form, whose tree has to show
 * those rows. It then selects nodes by id, fills the edit fields and clicks buttons, and compares
 * the tree and the tables read through fixture.moduleDb(). Questions and errors end up in the
 * fixture's message recorder.
 */
#include "admindesk/mainwindow/Frm_menuset.h"
#include "admindesk/mainwindow/menueditstore.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/adminmain/adminmenurows.h"
#include "tests/support/programfixture.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The menu editor: the codes it makes, the tree whose nodes carry their rows' ids, adding, the
// picture and deleting acting on those rows, and a failed write leaving tree and tables as they were.
class TestMenuSet : public QObject {
    Q_OBJECT
private slots:
    void nextFirstMenuId_data();
    void nextFirstMenuId();
    void nextItemCode_data();
    void nextItemCode();
    // Qt Test runs the matching _data slot first and then the test once for each row it added, so
    // the test repeats for each backend row.
    void addsThroughTheTree_data() { TestDatabase::addBackendRows(); }
    void addsThroughTheTree();
    void oneNameInTwoMenus_data() { TestDatabase::addBackendRows(); }
    void oneNameInTwoMenus();
    void deletesMenuWithItems_data() { TestDatabase::addBackendRows(); }
    void deletesMenuWithItems();
    void picture_data() { TestDatabase::addBackendRows(); }
    void picture();
};

namespace {

using namespace AdminMenuRows;

// Finds a node by the ids in its UserRole data, not by its text, since two items may share a name.
// "07" gives the menu and "07/0703" the item below it. An unknown id gives nullptr, which
// setCurrentItem takes as no current item.
QTreeWidgetItem *node(Tfm_menuset &form, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 0; i < form.TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = form.TreeView1->topLevelItem(i);
        if (root->data(0, Qt::UserRole).toString() != parts[0])
            continue;
        // A path without a slash has no parts[1], so the menu must be returned before its items
        // are searched.
        if (parts.size() == 1)
            return root;
        for (int c = 0; c < root->childCount(); ++c) {
            if (root->child(c)->data(0, Qt::UserRole).toString() == parts[1])
                return root->child(c);
        }
    }
    return nullptr;
}

// "id name" of the tree's nodes, items indented.
QStringList treeLines(const Tfm_menuset &form)
{
    QStringList lines;
    for (int i = 0; i < form.TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *root = form.TreeView1->topLevelItem(i);
        lines << root->data(0, Qt::UserRole).toString() + QLatin1Char(' ') + root->text(0);
        for (int c = 0; c < root->childCount(); ++c)
            lines << QStringLiteral("  ") + root->child(c)->data(0, Qt::UserRole).toString() + QLatin1Char(' ') +
                         root->child(c)->text(0);
    }
    return lines;
}

// Turns each result row into one string with | between the fields, so a whole table compares with
// a string list in one step. An empty last field still leaves its separator, as in "0705|07|另一项|".
QStringList rows(TDataBase &db, const QString &statement)
{
    TQuery query;
    db.ExecSql(query, statement);
    QStringList list;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList fields;
        for (int f = 0; f < query.FieldCount(); ++f)
            fields << query.Value(f).toString();
        list << fields.join(QLatin1Char('|'));
    }
    return list;
}

QStringList items(TDataBase &db)
{
    return rows(db, QStringLiteral("SELECT secondmenuid, firstmenuid, secondmenuname, secondmenuinfo FROM "
                                   "Emr_SecondMenu ORDER BY secondmenuid"));
}

} // namespace

// The expected id is the highest number in use plus one, written with a single "0" in front.
void TestMenuSet::nextFirstMenuId_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("next");
    QTest::newRow("empty") << QStringList() << "01";
    QTest::newRow("01 to 07") << QStringList{"01", "02", "03", "04", "05", "06", "07"} << "08";
    // The zero is a prefix, not padding to a width: 9 + 1 = 10 becomes "010".
    QTest::newRow("09") << QStringList{"01", "09"} << "010";
    // As text "010" sorts before "09"; going on from the last in text order would give "010" a
    // second time, while the highest number, 10, gives "011".
    QTest::newRow("text order is not number order") << QStringList{"010", "09"} << "011";
    QTest::newRow("not all digits skipped") << QStringList{"A1", "03", ""} << "04";
}

void TestMenuSet::nextFirstMenuId()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, next);
    QCOMPARE(MenuEditStore::NextFirstMenuId(ids), next);
}

// An item code goes on from the highest code of its own menu, or of the whole table when the menu
// has no items, and must not be one that another menu already uses.
void TestMenuSet::nextItemCode_data()
{
    using Rows = QList<QPair<QString, QString>>;
    QTest::addColumn<Rows>("rows");  // code, menu
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("next");
    const Rows standard{{"0101", "01"}, {"0107", "01"}, {"0201", "02"}, {"0703", "07"}};
    QTest::newRow("empty table") << Rows() << "01" << "01";
    QTest::newRow("after 0107") << standard << "01" << "0108";
    // Menu 08 has no items, so the highest code of all, 0703, is continued: 0704 and not 0801.
    QTest::newRow("a new menu's first item") << standard << "08" << "0704";
    // 0703 + 1 would be 0704, but menu 08 holds that code, so menu 07 gets 0705.
    QTest::newRow("then menu 07 moves past it") << (standard + Rows{{"0704", "08"}}) << "07" << "0705";
    QTest::newRow("codes not all digits skipped") << Rows{{"0101", "01"}, {"X9", "01"}} << "01" << "0102";
}

void TestMenuSet::nextItemCode()
{
    using Rows = QList<QPair<QString, QString>>;
    // The alias is needed here: QFETCH is a macro, and the comma inside QPair<QString, QString>
    // would split its arguments.
    QFETCH(Rows, rows);
    QFETCH(QString, menu);
    QFETCH(QString, next);
    QCOMPARE(MenuEditStore::NextItemCode(rows, menu), next);
}

// Menus and items added through the form; with an item selected a new item goes into its menu.
void TestMenuSet::addsThroughTheTree()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    for (int m = 1; m <= 7; ++m)
        QVERIFY(AddMenu(db, QStringLiteral("0%1").arg(m), QStringLiteral("菜单%1").arg(m)));
    QVERIFY(AddItem(db, QStringLiteral("0703"), QStringLiteral("07"), QStringLiteral("医院名称设置")));
    Tfm_menuset form;
    QCOMPARE(form.windowTitle(), QStringLiteral("菜单设置"));
    form.Edit1->setText(QStringLiteral("新菜单"));
    form.Button3->click();
    QVERIFY(form.Edit1->text().isEmpty());
    QCOMPARE(treeLines(form).last(), QStringLiteral("08 新菜单"));

    // Menu 08 is still empty, so its first item continues from 0703, the only code in the table,
    // and becomes 0704.
    form.TreeView1->setCurrentItem(node(form, QStringLiteral("08")));
    form.Edit1->setText(QStringLiteral("新项目"));
    form.Edit2->setText(QStringLiteral("新项目的说明"));
    form.Button4->click();
    // The selected node is an item, so its parent menu 07 receives the new one; 0704 is taken by
    // now, which leaves 0705.
    form.TreeView1->setCurrentItem(node(form, QStringLiteral("07/0703")));
    // Edit2 is not set again: the empty description expected in row 0705 holds only if the
    // previous add cleared that field.
    form.Edit1->setText(QStringLiteral("另一项"));
    form.Button4->click();
    QVERIFY(form.Edit2->text().isEmpty());

    QCOMPARE(items(fixture.moduleDb()),
             (QStringList{QStringLiteral("0703|07|医院名称设置|医院名称设置的说明"),
                          QStringLiteral("0704|08|新项目|新项目的说明"), QStringLiteral("0705|07|另一项|")}));
    QVERIFY(node(form, QStringLiteral("08/0704")));
    QVERIFY(node(form, QStringLiteral("07/0705")));
    QCOMPARE(fixture.messages().count(), 0);

    // Nothing selected: no item.
    form.TreeView1->setCurrentItem(nullptr);
    // A name is filled in, so the missing selection is the only reason for the count to stay at 3.
    form.Edit1->setText(QStringLiteral("无处"));
    form.Button4->click();
    QCOMPARE(items(fixture.moduleDb()).size(), 3);
}

// Two menus holding an item of one name: both listed under their menus, deleting one keeps the other.
void TestMenuSet::oneNameInTwoMenus()
{
    QFETCH(QString, backend);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(AddMenu(db, QStringLiteral("01"), QStringLiteral("甲")));
    QVERIFY(AddMenu(db, QStringLiteral("02"), QStringLiteral("乙")));
    QVERIFY(AddItem(db, QStringLiteral("0101"), QStringLiteral("01"), QStringLiteral("同名")));
    QVERIFY(AddItem(db, QStringLiteral("0201"), QStringLiteral("02"), QStringLiteral("同名")));
    Tfm_menuset form;
    QCOMPARE(treeLines(form), (QStringList{QStringLiteral("01 甲"), QStringLiteral("  0101 同名"),
                                           QStringLiteral("02 乙"), QStringLiteral("  0201 同名")}));
    // Both items read 同名, so only the id tells which row has to go.
    form.TreeView1->setCurrentItem(node(form, QStringLiteral("02/0201")));
    form.Button5->click();
    QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("您是否真的要删除!")});
    QCOMPARE(items(fixture.moduleDb()), QStringList{QStringLiteral("0101|01|同名|同名的说明")});
    QCOMPARE(treeLines(form), (QStringList{QStringLiteral("01 甲"), QStringLiteral("  0101 同名"),
                                           QStringLiteral("02 乙")}));
}

// A menu goes with its items in one transaction; when an item cannot be deleted the menu stays.
void TestMenuSet::deletesMenuWithItems()
{
    QFETCH(QString, backend);
    ProgramFixture fixture(backend, QStringLiteral("admindesk"), ProgramFixture::NoSkin, MessageButton::Yes);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(AddMenu(db, QStringLiteral("01"), QStringLiteral("甲")));
    QVERIFY(AddMenu(db, QStringLiteral("02"), QStringLiteral("乙")));
    QVERIFY(AddItems(db, QStringLiteral("01"), 2));
    QVERIFY(AddItems(db, QStringLiteral("02"), 2));
    const bool sqlite = db.isSqlite();
    // The second menu's items refuse to be deleted.
    QVERIFY(db.exec(sqlite ? QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Emr_SecondMenu "
                                            "WHEN old.firstmenuid = '02' BEGIN SELECT RAISE(ABORT, 'kept'); END")
                           : QStringLiteral("CREATE FUNCTION keep() RETURNS trigger AS $$ BEGIN "
                                            "RAISE EXCEPTION 'kept'; END $$ LANGUAGE plpgsql")));
    // The function raises on every call; the WHEN clause is what limits it to the rows of menu 02.
    if (!sqlite)
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Emr_SecondMenu FOR EACH ROW "
                                       "WHEN (old.firstmenuid = '02') EXECUTE FUNCTION keep()")));
    Tfm_menuset form;
    // Menu 01 is outside the trigger's condition, so this delete goes through and takes its two
    // items along.
    form.TreeView1->setCurrentItem(node(form, QStringLiteral("01")));
    form.Button5->click();
    form.TreeView1->setCurrentItem(node(form, QStringLiteral("02")));
    // Drops the messages of the first delete, so the count of 2 below covers the second one alone:
    // the question, then the error.
    fixture.messages().clear();
    form.Button5->click();
    QCOMPARE(fixture.messages().count(), 2);
    QVERIFY(fixture.messages().texts().at(1).startsWith(QStringLiteral("保存失败！")));
    QCOMPARE(rows(fixture.moduleDb(), QStringLiteral("SELECT firstmenuid FROM Emr_FirstMenu ORDER BY firstmenuid")),
             QStringList{QStringLiteral("02")});
    QCOMPARE(items(fixture.moduleDb()).size(), 2);
    // The tree must agree with the tables after both outcomes: menu 01 gone with its items, menu
    // 02 still there with both of its own.
    QCOMPARE(treeLines(form), (QStringList{QStringLiteral("02 乙"), QStringLiteral("  0201 项目0201"),
                                           QStringLiteral("  0202 项目0202")}));
}

// The chosen picture is stored as BMP bytes for the selected item, which becomes visible.
void TestMenuSet::picture()
{
    ProgramFixture fixture(QStringLiteral("admindesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    TestDatabase &db = fixture.database();
    QVERIFY(AddMenu(db, QStringLiteral("01"), QStringLiteral("甲")));
    // Two items of one name, neither visible yet: the picture has to find its row by id, and the
    // other row shows whether it was left alone.
    QVERIFY(AddItem(db, QStringLiteral("0101"), QStringLiteral("01"), QStringLiteral("同名"), false));
    QVERIFY(AddItem(db, QStringLiteral("0102"), QStringLiteral("01"), QStringLiteral("同名"), false));
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = db.folder() + QStringLiteral("/icon");  // no extension: ".bmp" is added
    QVERIFY(image.save(file + QStringLiteral(".bmp"), "BMP"));
    Tfm_menuset form;
    form.TreeView1->setCurrentItem(node(form, QStringLiteral("01/0102")));
    // Set up before the click, because the dialog appears while the click is being handled.
    auto watch = whenShown(QStringLiteral("OpenPictureDialog1"), [&](QWidget *dialog) {
        auto *files = static_cast<QFileDialog *>(dialog);
        files->selectFile(file);
        // accept is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's own version.
        static_cast<QDialog *>(files)->accept();
    });
    form.Button1->click();
    QVERIFY(!form.Image1->pixmap().isNull());
    TQuery query;
    fixture.moduleDb().ExecSql(query, QStringLiteral("SELECT secondmenuid, secondmenuimage, visible FROM "
                                                     "Emr_SecondMenu ORDER BY secondmenuid"));
    // The first row is 0101, the item that was not selected: still hidden and without a picture.
    QCOMPARE(query.AsInteger(QStringLiteral("visible")), 0);
    QVERIFY(query.AsBytes(QStringLiteral("secondmenuimage")).isEmpty());
    query.Next();
    QCOMPARE(query.AsInteger(QStringLiteral("visible")), 1);
    const QByteArray stored = query.AsBytes(QStringLiteral("secondmenuimage"));
    // A BMP file starts with the letters BM, so this tells the stored format from others such as
    // PNG.
    QVERIFY(stored.startsWith("BM"));
    const QImage read = QImage::fromData(stored);
    QCOMPARE(read.size(), QSize(32, 24));
    QCOMPARE(read.pixelColor(3, 3), QColor(Qt::red));
}

QTEST_MAIN(TestMenuSet)
#include "test_menuset.moc"
