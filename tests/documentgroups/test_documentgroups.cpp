/*
 * Checks how flat document rows become a three-level tree, how those rows are read from a joined
 * query, and how an admission time is written as text. Most trees are built from rows made in
 * memory; one test fills the database, reads the rows back and groups them. Nodes refer to their
 * rows by index, so a tree can only be read together with the list it was grouped from. To compare
 * trees, a helper checks each node against its row and writes the whole as one line of text.
 */
#include "frame/admissiontime.h"
#include "frame/documentgroups.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

using DocumentGroups::Level;
using DocumentGroups::Node;
using DocumentGroups::Row;

// Qt Test keeps column values by meta type, so the list must be declared before it can be used in
// addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<Row>)

// The grouping of a patient's documents into category, item and record nodes, the rows as read from a
// documents query on both back ends, and the admission time text of the patient panels.
class TestDocumentGroups : public QObject {
    Q_OBJECT

private:
    // Category c (code "EMR06" + c), item i of it (code category + i, id = i), record r.
    static Row row(const QString &category, const QString &item, const QString &record)
    {
        const QString code = QStringLiteral("EMR06") + category;
        return Row{code, QStringLiteral("类") + category, code + item, QStringLiteral("项") + item, record,
                   QStringLiteral("记") + record, item};
    }

    // The tree as text: "category(item[record record] item[record])" per category, joined by blanks.
    static QString shape(const QList<Node> &categories, const QList<Row> &rows)
    {
        QStringList out;
        for (const Node &category : categories) {
            if (category.level != Level::Category || rows.at(category.row).ywhdfl != category.text)
                return QStringLiteral("bad category");
            QStringList items;
            for (const Node &item : category.children) {
                if (item.level != Level::Item || rows.at(item.row).submc != item.text)
                    return QStringLiteral("bad item");
                QStringList records;
                for (const Node &record : item.children) {
                    // Records are the leaves, so one with children is an error. The name is
                    // checked here, but the number is what goes into the text, because it tells
                    // records apart.
                    if (record.level != Level::Record || !record.children.isEmpty()
                        || rows.at(record.row).blmc != record.text)
                        return QStringLiteral("bad record");
                    records << rows.at(record.row).blbh;
                }
                items << item.text + QLatin1Char('[') + records.join(QLatin1Char(' ')) + QLatin1Char(']');
            }
            out << category.text + QLatin1Char('(') + items.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        return out.join(QLatin1Char(' '));
    }

private slots:
    void group_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("tree");
        QTest::newRow("no rows") << QList<Row>{} << QString();
        QTest::newRow("two records of one item")
            << QList<Row>{row("01", "11", "1"), row("01", "11", "2")} << QStringLiteral("类01(项11[1 2])");
        // The third row returns to item 11 after item 12 and must join the existing node. Items
        // keep the order of their first appearance, records the order of the rows.
        QTest::newRow("item A, B, A of one category")
            << QList<Row>{row("01", "11", "1"), row("01", "12", "2"), row("01", "11", "3")}
            << QStringLiteral("类01(项11[1 3] 项12[2])");
        // Categories interleave here: rows 1 and 3 go to 类01 under two different items, rows 2 and
        // 4 to 类02 under the same one.
        QTest::newRow("category split by another")
            << QList<Row>{row("01", "11", "1"), row("02", "21", "2"), row("01", "12", "3"), row("02", "21", "4")}
            << QStringLiteral("类01(项11[1] 项12[3]) 类02(项21[2 4])");
        // Both rows share the item id 11 and the text 项11, but their codes are EMR060111 and
        // EMR060211. Merging items by id or text across categories would lose a node.
        QTest::newRow("same item code in two categories")
            << QList<Row>{row("01", "11", "1"), row("02", "11", "2")}
            << QStringLiteral("类01(项11[1]) 类02(项11[2])");
    }
    void group()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, tree);
        QCOMPARE(shape(DocumentGroups::Group(rows), rows), tree);
    }

    void images()
    {
        QCOMPARE(DocumentGroups::ImageOf(Level::Category), 1);
        QCOMPARE(DocumentGroups::ImageOf(Level::Item), 0);
        QCOMPARE(DocumentGroups::ImageOf(Level::Record), 8);
    }

    void admissionTime_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        // Seconds are cut off, not shown or rounded: 08:09:10 becomes 08:09.
        QTest::newRow("date and time") << QDateTime(QDate(2026, 3, 4), QTime(8, 9, 10)) << "2026-03-04 08:09";
        // A time of exactly 00:00 counts as no time given, so only the date is written. An invalid
        // QDateTime, as in the next row, gives an empty text.
        QTest::newRow("midnight") << QDateTime(QDate(2026, 3, 4), QTime(0, 0)) << "2026-03-04";
        QTest::newRow("none") << QDateTime() << "";
    }
    void admissionTime()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QCOMPARE(AdmissionTimeText(when), text);
    }

    void readQuery_data() { TestDatabase::addBackendRows(); }
    void readQuery()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY2(t.exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) "
                                       "values ('EMR0602', '护理文书', 1, 1)")),
                 qPrintable(t.error()));
        // The item's code starts with the category's: the first seven characters of EMR0602601 are
        // EMR0602, which is what the join below compares. The id 601 links the records to the
        // item.
        QVERIFY(t.exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) "
                                      "values (601, 'EMR0602601', '护理记录', 1, 1)")));
        // BH is not supplied, so the database assigns it. The checks further down therefore
        // compare the numbers with each other and never with fixed values.
        for (const QString &name : {QStringLiteral("一"), QStringLiteral("二")})
            QVERIFY(t.exec(QStringLiteral("insert into EMR_NURSEHULI (ywyno, BLMC, zyh, ruyuancount) "
                                          "values (601, :name, 'Z1', 1)"),
                           {{QStringLiteral(":name"), name}}));
        TQuery query;
        // The aliases match the field names of Row. Ordering by BH puts the record inserted first
        // at index 0, so index 1 is 二.
        t.db().ExecSql(query, QStringLiteral("select c.ywhdflbh, c.ywhdfl, m.bh as subbh, m.mc as submc,"
                                             " r.BH as blbh, r.BLMC as blmc, r.ywyno from EMR_NURSEHULI r"
                                             " join Emr_ywhdMx m on m.id = r.ywyno"
                                             " join Emr_Ywhd c on c.ywhdflbh = substr(m.bh, 1, 7) order by r.BH"));
        const QList<Row> rows = DocumentGroups::Read(query);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).ywhdflbh, QStringLiteral("EMR0602"));
        QCOMPARE(rows.at(1).ywhdfl, QStringLiteral("护理文书"));
        QCOMPARE(rows.at(1).subbh, QStringLiteral("EMR0602601"));
        QCOMPARE(rows.at(1).submc, QStringLiteral("护理记录"));
        QCOMPARE(rows.at(1).blmc, QStringLiteral("二"));
        // ywyno is written as a number and arrives in the row as text.
        QCOMPARE(rows.at(1).ywyno, QStringLiteral("601"));
        // Compared as numbers, because as text "10" would sort before "9".
        QVERIFY(rows.at(0).blbh.toInt() < rows.at(1).blbh.toInt());
        // The expected tree is put together from the numbers just read, and ties the query's rows
        // to the same grouping the in-memory tests check.
        QCOMPARE(shape(DocumentGroups::Group(rows), rows),
                 QStringLiteral("护理文书(护理记录[") + rows.at(0).blbh + QLatin1Char(' ') + rows.at(1).blbh
                     + QStringLiteral("])"));
    }
};

// Nothing here creates a widget, so the main function without a GUI application is enough.
QTEST_GUILESS_MAIN(TestDocumentGroups)
#include "test_documentgroups.moc"
