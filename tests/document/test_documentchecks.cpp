#include "document/documentchecks.h"
#include "document/storedbody.h"

#include "tests/document/documentfixture.h"

#include <QtTest>

using namespace DocumentFixture;

namespace {

const QByteArray kXml = R"(<?xml version="1.0" encoding="UTF-8"?><doc GUID="D1"/>)";

struct Document {
    QByteArray xml;
    QByteArray body;
};

// Sound and unsound documents in turn: bodies large enough that the threads are still opening
// some when the first verdicts are taken.
QVector<Document> documents()
{
    QVector<Document> made;
    for (int i = 0; i < 48; ++i) {
        const QByteArray sound = zlibOf(plainStream(QStringLiteral("病程记录%1 ").arg(i).repeated(400)));
        switch (i % 6) {
        case 1: made.append({kXml, sound.left(sound.size() / 2)}); break;       // body cut short
        case 3: made.append({QByteArrayLiteral("<doc GUID="), sound}); break;    // element XML cut short
        case 4: made.append({kXml, QByteArrayLiteral("正文").repeated(i)}); break; // no stream at all
        case 5: made.append({QByteArray(), QByteArray()}); break;                // empty: opens
        default: made.append({kXml, sound}); break;
        }
    }
    return made;
}

QString said(const DocumentChecks::Verdict &verdict)
{
    return QString::number(int(verdict.part)) + QLatin1Char('/') + verdict.why;
}

} // namespace

class TestDocumentChecks : public QObject {
    Q_OBJECT
private slots:
    // Every verdict is what StoredBody says on the caller's thread, whatever the order of taking,
    // with dropped tickets in between; a ticket is taken once; checks left with documents queued
    // and under way end.
    void verdictsAsOpenedHere_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("in order") << "forward";
        QTest::newRow("last first") << "backward";
        QTest::newRow("every third dropped") << "dropping";
    }
    void verdictsAsOpenedHere()
    {
        QFETCH(QString, order);
        const QVector<Document> made = documents();
        StoredBody here;
        QStringList expected;
        for (const Document &document : made)
            expected << said(DocumentChecks::Open(here, document.xml, document.body));
        QVERIFY(expected.contains(QStringLiteral("0/")));
        QVERIFY(expected.contains(QStringLiteral("1/") + StoredBody::ElementsRefusal("<doc GUID=")));
        QVERIFY(expected.filter(QRegularExpression(QStringLiteral("^2/.+"))).size() >= 2 * made.size() / 6);

        DocumentChecks checks;
        QVector<int> tickets;
        for (const Document &document : made)
            tickets << checks.Add(document.xml, document.body);
        QStringList taken;
        QStringList wanted;
        if (order == QLatin1String("backward")) {
            for (int i = made.size() - 1; i >= 0; --i) {
                taken << said(checks.Take(tickets.at(i)));
                wanted << expected.at(i);
            }
        } else {
            for (int i = 0; i < made.size(); ++i) {
                if (order == QLatin1String("dropping") && i % 3 == 2) {
                    checks.Drop(tickets.at(i));
                    continue;
                }
                taken << said(checks.Take(tickets.at(i)));
                wanted << expected.at(i);
            }
        }
        QCOMPARE(taken, wanted);
        QCOMPARE(said(checks.Take(tickets.first())), QStringLiteral("0/"));
        for (const Document &document : made)
            checks.Add(document.xml, document.body);
    }
};

QTEST_MAIN(TestDocumentChecks)
#include "test_documentchecks.moc"
