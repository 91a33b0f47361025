/*
 * Builds databases with EmrSchema::create or the TestDatabase fixture and checks tables, views, an
 * index, seed rows, value limits and automatic keys. The tests get their back ends from data
 * functions, and the test bodies branch on the back end just where the two differ. Tests of
 * creation start from Schema::None and call create themselves; the others take the fixture's
 * default database, already filled. Statements go through two small helpers, exec for changes and
 * scalar for a single value, and each test works on a database object of its own.
 */
#include "core/schema/emrschema.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The shared database made by EmrSchema::create, on both back ends.
class TestSchema : public QObject {
    Q_OBJECT

private:
    static QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &params = {})
    {
        return TestDatabase::valueOn(db, sql, params);
    }
    // Runs one statement with its values bound in order and returns whether it succeeded. The
    // error text is written on success too, so a caller's string holds the outcome of the last
    // call and not of an earlier one.
    static bool exec(QSqlDatabase db, const QString &sql, const QVariantList &params = {}, QString *error = nullptr)
    {
        // Statements without values run unprepared: PostgreSQL cannot prepare DDL.
        QSqlQuery query(db);
        bool ok;
        if (params.isEmpty()) {
            ok = query.exec(sql);
        } else {
            // The result of prepare is not looked at here; a statement that cannot be prepared
            // shows up as a failed exec below.
            query.prepare(sql);
            for (const QVariant &p : params)
                query.addBindValue(p);
            ok = query.exec();
        }
        if (error)
            *error = query.lastError().text();
        return ok;
    }

private slots:
    void createMakesEveryTableAndView_data() { TestDatabase::addBackendRows(); }
    void createMakesEveryTableAndView()
    {
        // Starts without the schema, because create is itself under test and refuses a database
        // that already has tables.
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        QString error;
        QVERIFY2(EmrSchema::create(db, &error), qPrintable(error));

        const QStringList tables = EmrSchema::tableNames();
        // Guards the loop below, which would pass without checking anything if the list came back
        // empty.
        QVERIFY(tables.size() > 80);
        for (const QString &table : tables) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)),
                     qPrintable(table + QLatin1Char(' ') + query.lastError().text()));
            // Compares the columns the database reports with those of the definition, so a column
            // dropped or added on one back end is caught.
            QCOMPARE(query.record().count(), EmrSchema::columnNames(table).size());
        }
        // Selecting from a view makes the server resolve it, so this shows that the view can be
        // used and not just that its name exists.
        for (const QString &view : EmrSchema::viewNames()) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(view)),
                     qPrintable(view + QLatin1Char(' ') + query.lastError().text()));
        }

        QSqlQuery users(db);
        QVERIFY(users.exec(QStringLiteral("SELECT * FROM VIEW_EMR_YHB WHERE 1 = 0")));
        QCOMPARE(users.record().count(), 14);
        // indexOf gives -1 for a name that is not in the record: the user view must not expose the
        // password column, while the permission group must be there.
        QCOMPARE(users.record().indexOf(QStringLiteral("密码")), -1);
        QVERIFY(users.record().indexOf(QStringLiteral("权限组")) >= 0);
    }

    // The server's index over the parts of a drug entry's directory path: made with the database, and
    // given again to a database that lacks it; SQLite has none.
    void expressionIndexes_data() { TestDatabase::addBackendRows(); }
    void expressionIndexes()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        QString error;
        QVERIFY2(EmrSchema::create(db, &error), qPrintable(error));
        const bool server = !t.isSqlite();
        const QString name = QStringLiteral("ix_emr_yaopinlist_allpara_parts");
        // Counts the indexes of this name in the back end's own catalogue. It is a lambda so that
        // the same question can be asked after creation, after the drop and after the statements
        // are run again.
        auto indexed = [&] {
            return scalar(db, server ? QStringLiteral("select count(*) from pg_indexes where indexname = ?")
                                     : QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?"),
                          {name})
                .toInt();
        };
        QCOMPARE(indexed(), server ? 1 : 0);

        const EmrSchema::Dialect dialect = server ? EmrSchema::Dialect::PostgreSql : EmrSchema::Dialect::Sqlite;
        // The callback decides whether a table is to be considered; when it declines, no statement
        // may come back on either back end.
        QVERIFY(EmrSchema::expressionIndexStatements(dialect, [](const QString &) { return false; }).isEmpty());
        QString table;
        // Accepting the table yields the statement, and the callback also notes which table it was
        // asked about, to be compared below.
        const QStringList statements = EmrSchema::expressionIndexStatements(dialect, [&](const QString &t) {
            table = t;
            return true;
        });
        QCOMPARE(statements.size(), server ? 1 : 0);
        // SQLite has no such index, so there is nothing to drop or give back and the test ends
        // here.
        if (!server)
            return;
        QCOMPARE(table, QStringLiteral("EMR_YAOPINLIST"));
        // Dropping the index stands for a database that lacks it; the count of 0 proves the drop
        // before the statement is tried.
        QVERIFY2(exec(db, QStringLiteral("drop index ") + name, {}, &error), qPrintable(error));
        QCOMPARE(indexed(), 0);
        // The second round meets an index that already exists and must still succeed, so the
        // statement can be repeated; the count then stays at 1 and does not become 2.
        for (int round = 0; round < 2; ++round)
            QVERIFY2(exec(db, statements.first(), {}, &error), qPrintable(error));
        QCOMPARE(indexed(), 1);
    }

    void createRefusesADatabaseWithTables_data() { TestDatabase::addBackendRows(); }
    void createRefusesADatabaseWithTables()
    {
        TestDatabase t(TestDatabase::Schema::None);
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        // One table that does not belong to the schema is enough for create to refuse.
        QVERIFY(exec(db, QStringLiteral("CREATE TABLE site_notes (x integer)")));
        QString error;
        QVERIFY(!EmrSchema::create(db, &error));
        QVERIFY(!error.isEmpty());
        QSqlQuery query(db);
        // The query has to fail: a refused create may not leave EMR_YHB behind.
        QVERIFY(!query.exec(QStringLiteral("SELECT * FROM EMR_YHB")));

        // The other case is a database that already has the full schema, made on the same back end
        // as the first.
        TestDatabase full(t.backend(), TestDatabase::Schema::Full);
        QVERIFY2(full.isValid(), qPrintable(full.error()));
        QSqlDatabase fullDb = full.connection();
        QVERIFY(!EmrSchema::create(fullDb, &error));
        // The 18 seeded rows are still there and not doubled, so the refused call changed nothing
        // in this table.
        QCOMPARE(scalar(fullDb, QStringLiteral("SELECT COUNT(*) FROM EMR_TWDLXB")).toInt(), 18);
    }

    void reservedWordAndChineseNames_data() { TestDatabase::addBackendRows(); }
    void reservedWordAndChineseNames()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        QString error;
        // "user" is a reserved word in PostgreSQL and has to be quoted wherever the column is
        // named, in the insert as well as in the select.
        QVERIFY2(exec(db, QStringLiteral("INSERT INTO EMR_InterfaceConfig (BH, InterfaceName, \"user\", ZT) "
                                         "VALUES (?, ?, ?, 1)"),
                      {QStringLiteral("01"), QStringLiteral("JK"), QStringLiteral("reader")}, &error),
                 qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("SELECT \"user\" FROM EMR_InterfaceConfig WHERE BH = ? AND ZT <> 0"),
                        {QStringLiteral("01")}).toString(),
                 QStringLiteral("reader"));

        // Table and column names outside ASCII are written unquoted here and must be accepted by
        // both back ends.
        QVERIFY2(exec(db, QStringLiteral("INSERT INTO UpdateSql (id, 表名, 建表, 类型, 存在自增) VALUES (?, ?, ?, ?, ?)"),
                      {QStringLiteral("43"), QStringLiteral("Emr_Backup"), QStringLiteral("ALTER TABLE x"), 1, 1},
                      &error),
                 qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("SELECT 表名 FROM UpdateSql WHERE id = ? AND 存在自增 = 1"),
                        {QStringLiteral("43")}).toString(),
                 QStringLiteral("Emr_Backup"));
        // No insert in this test made this row; it comes with the filled database.
        QCOMPARE(scalar(db, QStringLiteral("SELECT 医嘱 FROM EMR_ModuleSet WHERE wordstation = ?"),
                        {QStringLiteral("医生工作站")}).toInt(),
                 1);

        QVERIFY2(exec(db, QStringLiteral("INSERT INTO EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex) "
                                         "VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("Z001"), 2, QStringLiteral("张三"), QStringLiteral("男")}, &error),
                 qPrintable(error));
        // The view shows the table's columns under Chinese names: Sex is read as 性别 and looked up
        // by 住院号 for ZhuYuanNo and 入院次数 for RuYuanCount.
        QCOMPARE(scalar(db, QStringLiteral("SELECT 性别 FROM view_EMR_DOC_EMR_INFO WHERE 住院号 = ? AND 入院次数 = ?"),
                        {QStringLiteral("Z001"), 2}).toString(),
                 QStringLiteral("男"));
        // Mixed spellings name the same objects.
        QCOMPARE(scalar(db, QStringLiteral("SELECT peoplename FROM emr_doc_emr_info WHERE zhuyuanno = ?"),
                        {QStringLiteral("Z001")}).toString(),
                 QStringLiteral("张三"));
    }

    // Crosses the back ends with nine cases, each a column of EMR_YHB, a value to store and
    // whether the database must take it.
    void valuesRoundTrip_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // A leap day two seconds before midnight: a lost second, or a shift of time zone on the
        // way, would change the value read back. It has no milliseconds, so it can be compared
        // exactly.
        const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
        for (const QString &backend : TestDatabase::backendNames()) {
            auto row = [&](const char *name, const char *column, const QVariant &value, bool accepted) {
                QTest::addRow("%s %s", qPrintable(backend), name) << backend << QString::fromLatin1(column) << value
                                                                   << accepted;
            };
            row("flag 1", "ZT", 1, true);
            row("flag 0", "SysManager", 0, true);
            // Flag columns take 0 and 1 and nothing else, so the neighbours on both sides, 2 and
            // -1, must be refused by the database itself.
            row("flag 2 refused", "ZT", 2, false);
            row("flag -1 refused", "warddesk", -1, false);
            row("date-time", "SCDLRQ", moment, true);
            row("date", "ZHYXQ", QDate(2030, 12, 31), true);
            // The width counts characters and not bytes: fifty of this character take 150 bytes in
            // UTF-8 and must still fit, while the next row's 51 plain letters must not.
            row("text at its width", "XM", QString(50, QChar(0x5F20)), true);
            row("text over its width refused", "XM", QString(51, QLatin1Char('x')), false);
            row("long stored password", "Mm", QString(300, QLatin1Char('a')), true);
        }
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        QString error;
        // Just the key is given, so the flags summed in the next check hold what the table sets by
        // default.
        QVERIFY(exec(db, QStringLiteral("INSERT INTO EMR_YHB (GZKH) VALUES ('c1')")));
        QCOMPARE(scalar(db, QStringLiteral("SELECT ZT + DoctorWorkStation + SysManager FROM EMR_YHB")).toInt(), 0);

        // A column name cannot be bound as a value, so it is put into the text; the value itself
        // is bound.
        const bool ok = exec(db, QStringLiteral("UPDATE EMR_YHB SET %1 = ? WHERE GZKH = 'c1'").arg(column), {value},
                             &error);
        // For a refused row the failure is the expected result, so success is compared with the
        // row's expectation and not simply required.
        QVERIFY2(ok == accepted, qPrintable(error));
        if (!accepted)
            return;
        const QVariant back = scalar(db, QStringLiteral("SELECT %1 FROM EMR_YHB WHERE GZKH = 'c1'").arg(column));
        // Both sides are converted to the type that was sent, because a back end may hand back
        // another one: SQLite has no date type and its driver returns dates as text.
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            QCOMPARE(back.toDateTime(), value.toDateTime());
            break;
        case QMetaType::QDate:
            QCOMPARE(back.toDate(), value.toDate());
            break;
        case QMetaType::Int:
            QCOMPARE(back.toInt(), value.toInt());
            break;
        default:
            QCOMPARE(back.toString(), value.toString());
        }
    }

    void seedsArePresentOnce_data() { TestDatabase::addBackendRows(); }
    void seedsArePresentOnce()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        // Together with the next check this says that the table holds exactly one row and that it
        // is this one.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ver WHERE ver = '1' AND product IS NULL")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ver")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EMR_TWDLXB")).toInt(), 18);
        QCOMPARE(scalar(db, QStringLiteral("SELECT MC FROM EMR_TWDLXB WHERE BH = 18")).toString(),
                 QStringLiteral("死亡"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EMR_QX")).toInt(), 22);
        // 22 distinct numbers among 22 rows mean that no permission number is used twice.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(DISTINCT qxid) FROM EMR_QX")).toInt(), 22);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EMR_QX WHERE workstation = ? AND qxmc = ?"),
                        {QStringLiteral("系统管理工作站"), QStringLiteral("权限维护权限")}).toInt(),
                 1);
        // Ordering by seq puts the lowest number first, so this pins the permission that leads the
        // list of this workstation.
        QCOMPARE(scalar(db, QStringLiteral("SELECT qxmc FROM EMR_QX WHERE workstation = ? ORDER BY seq"),
                        {QStringLiteral("医生工作站")}).toString(),
                 QStringLiteral("病历修改管理权限"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EMR_QXZ WHERE qxzid = 10")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Emr_Gconfig WHERE ID = 1")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EMR_HOSPITALSET")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM Emr_Backup")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT CSZ FROM Emr_XTCSB WHERE MC = 'MBTCSZ'")).toString(),
                 QStringLiteral("1"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT EMR_DataGroup FROM Emr_DataGroup WHERE EMR_DataGroupID = 'S.07'"))
                     .toString(),
                 QStringLiteral("诊断"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT filedname FROM Emr_HisInterfaceSet WHERE emrtable = 'EMR_YHB' "
                                           "ORDER BY seq")).toString(),
                 QStringLiteral("GZKH"));
        // The seeds bring no user, so a new database starts with an empty user table.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EMR_YHB")).toInt(), 0);

        // Settings tables keep one row.
        QString error;
        // A different key does not get a second row in, and neither does an insert that gives no
        // key, as the next line shows.
        QVERIFY(!exec(db, QStringLiteral("INSERT INTO Emr_Gconfig (ID) VALUES (2)"), {}, &error));
        QVERIFY(!exec(db, QStringLiteral("INSERT INTO EMR_HOSPITALSET (hospital) VALUES ('x')"), {}, &error));
    }

    void automaticKeysAreNeverReused_data() { TestDatabase::addBackendRows(); }
    void automaticKeysAreNeverReused()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QSqlDatabase db = t.connection();
        // Inserts a row and returns the key the database gave it, or -1 on failure. Keys start
        // above 0, so a failed insert cannot pass the comparisons below.
        auto insert = [&db]() {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("INSERT INTO EMR_CustPageSet (kind, W, H) VALUES (?, 210, 297) RETURNING id"));
            query.addBindValue(QStringLiteral("A4"));
            if (!query.exec() || !query.next())
                return -1;
            return query.value(0).toInt();
        };
        const int first = insert();
        const int second = insert();
        QVERIFY(first > 0);
        QVERIFY(second > first);
        QVERIFY(exec(db, QStringLiteral("DELETE FROM EMR_CustPageSet WHERE id = ?"), {second}));
        // The newest row is deleted before this insert, which is the case where a key taken as
        // highest plus one would come back. If the first two keys were 1 and 2, deleting 2 leaves
        // 1 as the highest, and the next key must still be above 2.
        QVERIFY(insert() > second);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
