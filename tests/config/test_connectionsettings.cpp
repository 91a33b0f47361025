#include "core/db/connectionsettings.h"

#include <QtTest>

// The server setting as the driver gets it: SQL Server's names of the local server reach
// PostgreSQL as "localhost", other names as they are, with the port after the comma.
class TestConnectionSettings : public QObject {
    Q_OBJECT
private slots:
    void hostAndPort_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "dbhost" << "dbhost" << -1;
        QTest::newRow("host,port") << "dbhost,5433" << "dbhost" << 5433;
        QTest::newRow("address, blanks") << " 10.0.0.5 , 5433 " << "10.0.0.5" << 5433;
        QTest::newRow(".") << "." << "localhost" << -1;
        QTest::newRow("(local)") << "(local)" << "localhost" << -1;
        QTest::newRow("(LOCAL)") << "(LOCAL)" << "localhost" << -1;
        QTest::newRow(".,port") << ".,5433" << "localhost" << 5433;
        QTest::newRow("(local),port") << "(local),5433" << "localhost" << 5433;
        QTest::newRow("dotted name stays") << "db.example" << "db.example" << -1;
        QTest::newRow("port not a number") << ".,x" << "localhost" << -1;
        QTest::newRow("empty") << "" << "" << -1;
    }

    void hostAndPort()
    {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        const ConnectionSettings settings{server, QString(), QString(), QString()};
        QCOMPARE(settings.host(), host);
        QCOMPARE(settings.port(), port);
    }
};

QTEST_MAIN(TestConnectionSettings)
#include "test_connectionsettings.moc"
