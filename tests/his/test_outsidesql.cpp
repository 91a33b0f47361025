/*
 * Checks the rules that outside SQL fragments must pass before they are used: a name must be an
 * identifier, a query must be one select with an optional where, and conditions must be joined
 * with the right keyword. The first two tests run their predicates over a table of accepted and
 * refused texts. The last one calls Base and then WithConditions, as the second takes the text the
 * first returns. No database is opened, so the results are compared as text and parameters alone.
 */
#include "core/db/outsidesql.h"

#include <QTest>

// The plain forms that configuration texts of outside systems must take before they enter a
// statement, and the one way conditions join an interface query.
class TestOutsideSql : public QObject {
    Q_OBJECT
private slots:
    void identifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "ZYH" << true;
        QTest::newRow("schema") << "dbo.V_BRXX" << true;
        QTest::newRow("other script") << "住院号_1" << true;
        // A single dot passes for schema and object, while the next but one row shows that a
        // second dot is refused.
        QTest::newRow("two dots") << "a.b.c" << false;
        QTest::newRow("leading digit") << "1a" << false;
        QTest::newRow("statement") << "x; drop table y" << false;
        QTest::newRow("comment") << "x--" << false;
        QTest::newRow("expression") << "a+b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void identifier()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(OutsideSql::IsIdentifier(name), accepted);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("select and where") << "select * from T" << "where a = 1" << true;
        QTest::newRow("blank where") << "select * from T" << "" << true;
        QTest::newRow("not a select") << "delete from T" << "" << false;
        QTest::newRow("two statements") << "select 1; delete from T" << "" << false;
        QTest::newRow("comment in where") << "select * from T" << "where a = 1 -- x" << false;
        QTest::newRow("where not a where") << "select * from T" << "and a = 1" << false;
    }
    void texts()
    {
        QFETCH(QString, sql);
        QFETCH(QString, where);
        QFETCH(bool, accepted);
        // One flag covers both predicates, so each refused row spoils just one of its two texts;
        // otherwise a failure of the other check could hide behind it.
        QCOMPARE(OutsideSql::IsSelect(sql) && OutsideSql::IsWhere(where), accepted);
    }

    void composition()
    {
        const SqlStatement conditions{"a = :a", {{":a", 1}}};
        // The flag says whether the base already has a where. With true the conditions are added
        // with "and", with false they open their own "where". The padded " where b = 2 " must end
        // up with single blanks around it.
        QCOMPARE(OutsideSql::WithConditions(OutsideSql::Base("select * from T", " where b = 2 "), true, conditions).text,
                 QStringLiteral("select * from T where b = 2 and a = :a"));
        QCOMPARE(OutsideSql::WithConditions(OutsideSql::Base("select * from T", ""), false, conditions).text,
                 QStringLiteral("select * from T where a = :a"));
        // Without conditions no dangling "where" may be left behind.
        QCOMPARE(OutsideSql::WithConditions("select * from T", false, {}).text, QStringLiteral("select * from T"));
        QCOMPARE(OutsideSql::WithConditions("select * from T", false, conditions).params.size(), 1);
    }
};

QTEST_MAIN(TestOutsideSql)
#include "test_outsidesql.moc"
