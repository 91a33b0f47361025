/*
 * Creates SQLite files of four kinds through EmrSchema::createExchangeFile and checks what comes
 * out. The first test is driven by rows of kind, table names and column counts, and also asks for
 * a second creation in the same file, which must fail. The second writes one template with a
 * binary body and reads it back. Both use a connection named "file", so the name has to be removed
 * before the next test or data row adds it again.
 */
#include "core/schema/emrschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(EmrSchema::FileKind)

// Exchange and migration files are SQLite files made from the same definition as the shared database.
class TestExchangeFiles : public QObject {
    Q_OBJECT

private slots:
    void fileHasItsTables_data()
    {
        QTest::addColumn<EmrSchema::FileKind>("kind");
        QTest::addColumn<QStringList>("tables");
        // Counts run parallel to the table names: the i-th number is the column count of the i-th
        // table.
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("template .emr") << EmrSchema::FileKind::TemplateFile << QStringList{"Emr_BlGSNew"}
                                       << QList<int>{22};
        QTest::newRow("sub-template .subemr") << EmrSchema::FileKind::SubTemplateFile << QStringList{"EMR_SUBMB"}
                                              << QList<int>{19};
        QTest::newRow("patient .br") << EmrSchema::FileKind::PatientFile
                                     << QStringList{"EMR_DOC_EMR_INFO", "EMR_BGBLB"} << QList<int>{64, 25};
        // Emr_BlGSNew has 26 columns here against 22 in a template file, so the layout depends on
        // the file kind as well as on the table name.
        QTest::newRow("migration update.mdb")
            << EmrSchema::FileKind::Migration << QStringList{"UpdateTable", "sfz", "EMR_ZY", "Emr_BlGSNew"}
            << QList<int>{8, 2, 2, 26};
    }
    void fileHasItsTables()
    {
        QFETCH(EmrSchema::FileKind, kind);
        QFETCH(QStringList, tables);
        QFETCH(QList<int>, columns);
        // Declared outside the inner block, so the directory outlives the connection and is
        // deleted after the database file has been closed.
        QTemporaryDir dir;
        {
            // The handle and its queries live in an inner block because removeDatabase expects no
            // QSqlDatabase or QSqlQuery to be still using the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file"));
            db.setDatabaseName(dir.filePath(QStringLiteral("x.db")));
            QVERIFY(db.open());
            QString error;
            QVERIFY2(EmrSchema::createExchangeFile(db, kind, &error), qPrintable(error));
            QCOMPARE(EmrSchema::tableNames(kind), tables);
            for (int i = 0; i < tables.size(); ++i) {
                QSqlQuery query(db);
                // The condition is false for any row, so the result is empty but its record still
                // carries the columns to count.
                QVERIFY2(query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tables.at(i))),
                         qPrintable(query.lastError().text()));
                QCOMPARE(query.record().count(), columns.at(i));
            }
            // The tables exist by now, so a second creation must be refused and must give a
            // reason.
            QVERIFY(!EmrSchema::createExchangeFile(db, kind, &error));
            QVERIFY(!error.isEmpty());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("file"));
    }

    // The file counter of a template file is its own; a body is kept byte for byte.
    void templateFileKeepsBodies()
    {
        QTemporaryDir dir;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file"));
            db.setDatabaseName(dir.filePath(QStringLiteral("t.emr")));
            QVERIFY(db.open());
            QString error;
            QVERIFY2(EmrSchema::createExchangeFile(db, EmrSchema::FileKind::TemplateFile, &error), qPrintable(error));
            // The length is given because the body starts with a zero byte, where a plain C string
            // would end; the bytes are 00, 01, '-', '8', a space and FF, six in all.
            const QByteArray body("\x00\x01-8 \xff", 6);
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO Emr_BlGSNew (GsMc, GsRl) VALUES (?, ?) RETURNING GSBh"));
            insert.addBindValue(QStringLiteral("入院记录"));
            insert.addBindValue(body);
            QVERIFY2(insert.exec() && insert.next(), qPrintable(insert.lastError().text()));
            // RETURNING hands back the key the file assigned; a fresh file starts counting at 1.
            QCOMPARE(insert.value(0).toInt(), 1);
            QSqlQuery read(db);
            QVERIFY(read.exec(QStringLiteral("SELECT gsrl, issingle FROM emr_blgsnew")) && read.next());
            QCOMPARE(read.value(0).toByteArray(), body);
            QCOMPARE(read.value(1).toInt(), 0);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("file"));
    }
};

QTEST_GUILESS_MAIN(TestExchangeFiles)
#include "test_exchangefiles.moc"
