/*
 * Checks that BgrColor unpacks integer colours into QColor, and that SetStandardStyles rebuilds a
 * style table and passes one style to a callback for its last changes.
 */
#include "editor/record/standardstyles.h"

#include "pageeditor/model/styletable.h"

#include <QtTest>

class TestStandardStyles : public QObject {
    Q_OBJECT
private slots:
    void platformColours_data();
    void platformColours();
    void startingStyles();
};

void TestStandardStyles::platformColours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << 0x0000ff << QColor(255, 0, 0);
    QTest::newRow("blue in the high byte") << 0xff0000 << QColor(0, 0, 255);
    // 13696483 is 0xD0FDE3: the low byte 0xE3 is red, 0xFD green and the high byte 0xD0 blue.
    // Three different bytes expose a swap that the single-colour rows could miss.
    QTest::newRow("mixed") << 13696483 << QColor(0xe3, 0xfd, 0xd0);
}

void TestStandardStyles::platformColours()
{
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QCOMPARE(BgrColor(value), colour);
}

void TestStandardStyles::startingStyles()
{
    StyleTable styles;
    // A stray style goes in first, so the count comparison below fails if the old contents survive
    // the reset.
    TextStyle odd;
    odd.name = QStringLiteral("left over");
    styles.appendTextStyle(odd);
    StyleTable standard;
    standard.resetToStandard();
    TextStyle seen;
    SetStandardStyles(styles, [&seen](TextStyle &modify) {
        // The copy is taken before the font changes, so it holds what the callback received.
        seen = modify;
        modify.fontName = QStringLiteral("Arial");
    });

    QCOMPARE(styles.textStyleCount(), standard.textStyleCount());
    QCOMPARE(styles.textStyle(0), standard.textStyle(0));
    const TextStyle &keywords = styles.textStyle(1);
    QCOMPARE(keywords.color, QColor(Qt::black));
    QCOMPARE(keywords.backColor, QColor(0xe3, 0xfd, 0xd0));
    QCOMPARE(keywords.hoverBackColor, BgrColor(9632446));
    QCOMPARE(keywords.hoverColor, QColor(Qt::black));
    QVERIFY(keywords.hypertext);
    QCOMPARE(keywords.name, standard.textStyle(1).name);
    // The finisher sees the back colour already set, and what it changes is stored.
    QCOMPARE(seen.backColor, QColor(100, 0, 0));
    TextStyle modify = standard.textStyle(2);
    modify.backColor = QColor(100, 0, 0);
    modify.fontName = QStringLiteral("Arial");
    QCOMPARE(styles.textStyle(2), modify);
}

QTEST_GUILESS_MAIN(TestStandardStyles)
#include "test_standardstyles.moc"
