/*
 * Checks how fractions and four-part expressions are laid out and drawn, how colours are stored as
 * numbers, and how the expression dialog reads and writes a key. The drawing tests measure the
 * texts themselves with the same font and derive the expected rectangles from that, so they hold
 * no fixed pixel widths. The dialog tests need a valid ProgramFixture first; they open the dialog
 * without blocking, fill its fields and click its buttons directly.
 */
#include "document/dialogs/Frm_TsBds.h"
#include "document/fontcolor.h"
#include "document/tfeishubds.h"
#include "document/tyachibds.h"

#include "tests/support/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// A pixel size keeps the font independent of the screen's resolution. If the family is not
// installed, Qt substitutes another, and measuring and drawing still agree because both start from
// this font.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

// Measures against an image, not the screen, because the drawers paint into a bitmap and metrics
// can differ between devices.
int advance(const QString &text)
{
    QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetrics(testFont(), &device).horizontalAdvance(text);
}

int lineHeight()
{
    QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetrics(testFont(), &device).height();
}

}

class TestExpressions : public QObject {
    Q_OBJECT
private slots:
    void fraction_data()
    {
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::newRow("both empty") << "" << "  ";
        QTest::newRow("narrower numerator") << "1" << "1234567";
        QTest::newRow("narrower denominator") << "WWWWW" << "i";
        QTest::newRow("equal") << "ab" << "ab";
        QTest::newRow("chinese") << "左侧" << "右侧上颌";
    }
    // The picture is as wide as the wider text and two lines high, with the narrower text centred.
    // A numerator of 8 pixels over a denominator of 56 starts at x = (56 - 8) / 2 = 24.
    void fraction()
    {
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        TFeiShuBds drawer;
        drawer.Draw(numerator, denominator, true, testFont(), Qt::black);
        // Blank text is measured as one space, so two empty parts still give a picture with a
        // width.
        const QString n = numerator.trimmed().isEmpty() ? QStringLiteral(" ") : numerator;
        const QString d = denominator.trimmed().isEmpty() ? QStringLiteral(" ") : denominator;
        const int nw = advance(n);
        const int dw = advance(d);
        const int line = lineHeight();
        QCOMPARE(drawer.Width, qMax(nw, dw));
        QCOMPARE(drawer.Height, 2 * line);
        QCOMPARE(drawer.Bitmap.size(), QSize(qMax(nw, dw), 2 * line));
        // Equal widths take the else branch, where (nw - dw) / 2 is 0 and both texts start at the
        // left edge.
        if (dw > nw) {
            QCOMPARE(drawer.NumeratorRect, QRect((dw - nw) / 2, 0, nw, line));
            QCOMPARE(drawer.DenominatorRect, QRect(0, line, dw, line));
        } else {
            QCOMPARE(drawer.NumeratorRect, QRect(0, 0, nw, line));
            QCOMPARE(drawer.DenominatorRect, QRect((nw - dw) / 2, line, dw, line));
        }
        // The fraction line runs across at the top of the denominator.
        QCOMPARE(QColor(drawer.Bitmap.pixel(drawer.Width - 1, line)), QColor(Qt::black));
        drawer.Draw(numerator, denominator, false, testFont(), Qt::black);
        // Only with both parts blank is this pixel sure to be background; otherwise a glyph could
        // cover it.
        if (n.trimmed().isEmpty() && d.trimmed().isEmpty())
            QCOMPARE(QColor(drawer.Bitmap.pixel(0, line)), QColor(Qt::white));
    }

    void quadrants_data()
    {
        QTest::addColumn<QStringList>("texts");
        // The texts run top left, top right, bottom left, bottom right, so indexes 0 and 2 form
        // the left column and 1 and 3 the right.
        QTest::newRow("empty") << QStringList{"", "", "", ""};
        QTest::newRow("wide top left") << QStringList{"87654", "1", "3", "2"};
        QTest::newRow("ties take the bottom") << QStringList{"ab", "cd", "ba", "dc"};
        QTest::newRow("wide bottom right") << QStringList{"1", "2", "3", "45678"};
    }
    // Each column is as wide as its wider text, and each rectangle fills its whole cell, unlike
    // the fraction's, which fit their text. For 87654, 1, 3, 2 the left column takes the width of
    // 87654, also for the 3 below it.
    void quadrants()
    {
        QFETCH(QStringList, texts);
        TYaChiBDS drawer;
        drawer.Draw(texts[0], texts[1], texts[2], texts[3], testFont(), Qt::black);
        QVector<int> w;
        for (const QString &t : texts)
            w << advance(t.trimmed().isEmpty() ? QStringLiteral(" ") : t);
        const int left = qMax(w[0], w[2]);
        const int right = qMax(w[1], w[3]);
        const int line = lineHeight();
        QCOMPARE(drawer.LineHeight, line);
        QCOMPARE(drawer.Width, left + right);
        QCOMPARE(drawer.Bitmap.size(), QSize(left + right, 2 * line));
        QCOMPARE(drawer.Rects[TYaChiBDS::TopLeft], QRect(0, 0, left, line));
        QCOMPARE(drawer.Rects[TYaChiBDS::BottomLeft], QRect(0, line, left, line));
        QCOMPARE(drawer.Rects[TYaChiBDS::TopRight], QRect(left, 0, right, line));
        QCOMPARE(drawer.Rects[TYaChiBDS::BottomRight], QRect(left, line, right, line));
        // The cross is always drawn.
        QCOMPARE(QColor(drawer.Bitmap.pixel(left, 0)), QColor(Qt::black));
        QCOMPARE(QColor(drawer.Bitmap.pixel(0, line)), QColor(Qt::black));
    }

    // Accents and descenders must not change the height: it comes from the font's line height, not
    // from the glyphs drawn.
    void quadrantHeightIsTwiceTheReference()
    {
        QFont tall = testFont();
        TYaChiBDS drawer;
        drawer.Draw(QStringLiteral("Ág"), QStringLiteral("ÿ"), QStringLiteral("|"), QStringLiteral("Ç"), tall, Qt::red);
        QCOMPARE(drawer.Bitmap.height(), 2 * lineHeight());
    }

    void colourRoundTrip_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("stored");
        // Red is the lowest byte and blue the third: blue gives 255 * 65536 = 16711680, and 0x12,
        // 0x34, 0x56 become 0x563412.
        QTest::newRow("red") << QColor(255, 0, 0) << 255.0;
        QTest::newRow("blue") << QColor(0, 0, 255) << 16711680.0;
        QTest::newRow("mixed") << QColor(0x12, 0x34, 0x56) << double(0x563412);
        QTest::newRow("black") << QColor(0, 0, 0) << 0.0;
    }
    void colourRoundTrip()
    {
        QFETCH(QColor, color);
        QFETCH(double, stored);
        QCOMPARE(FontColor::ToStored(color), stored);
        QCOMPARE(FontColor::FromStored(stored), color);
        // The fraction is cut off, not rounded: 255.75 is read as 255 and stays red, while
        // rounding up to 256 would change the colour.
        QCOMPARE(FontColor::FromStored(stored + 0.75), color);
    }

    // The set top bit marks a palette index instead of a colour value. As a signed 32-bit number
    // it is negative, -2147483640, and that is the form stored in the double.
    void systemColourTakesThePalette()
    {
        // clWindowText is the system colour 8.
        const double windowText = double(qint32(0x80000008u));
        QCOMPARE(FontColor::FromStored(windowText), QGuiApplication::palette().color(QPalette::WindowText));
    }

    void newExpressionOk_data() { TestDatabase::addBackendRows(); }
    // With no key passed in, OK makes a new one with its own GUID. The empty denominator is
    // accepted and kept as an empty second value, so the list still has two entries.
    void newExpressionOk()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Tfm_TsBds dialog(nullptr, nullptr);
        dialog.open();
        QCOMPARE(dialog.Notebook1->currentWidget()->objectName(), QStringLiteral("分数线"));
        QCOMPARE(dialog.WorkFont().pointSize(), 11);
        dialog.Edit1->setText(QStringLiteral("3"));
        dialog.Edit2->setText(QString());
        QCOMPARE(dialog.Preview().size(), QSize(169, 137));
        dialog.Button1->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.Key);
        QCOMPARE(dialog.Key->kind, QStringLiteral("特殊表达示"));
        QCOMPARE(dialog.Key->GUID.size(), 32);
        QCOMPARE(dialog.Key->BdsKind, QStringLiteral("分数表达式"));
        QCOMPARE(dialog.Key->bdsvalues, (QStringList{"3", ""}));
        QCOMPARE(dialog.Key->fontsize, 11);
        QCOMPARE(dialog.Key->fontcolor, 0.0);
        QVERIFY(dialog.Key->ShowLine);
        QVERIFY(!dialog.Picture.isNull());
    }

    void storedQuadrantsOpen_data() { TestDatabase::addBackendRows(); }
    void storedQuadrantsOpen()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDocKey key;
        key.GUID = QStringLiteral("G");
        key.kind = QStringLiteral("特殊表达示");
        key.BdsKind = QStringLiteral("正四角表达式");
        // Only three of the four values are stored. The missing one must open as an empty field,
        // and OK then writes all four in the order top left, top right, bottom left, bottom right.
        key.bdsvalues = {QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6")};
        key.fontname = QStringLiteral("DejaVu Sans");
        key.fontsize = 14;
        key.fontcolor = 255;
        Tfm_TsBds dialog(nullptr, &key);
        dialog.open();
        QCOMPARE(dialog.Notebook1->currentWidget()->objectName(), QStringLiteral("牙齿"));
        QCOMPARE(dialog.edt_topleft->text(), QStringLiteral("8"));
        QCOMPARE(dialog.edt_butleft->text(), QStringLiteral("6"));
        QCOMPARE(dialog.edt_burighte->text(), QString());
        QCOMPARE(dialog.WorkColor(), QColor(Qt::red));
        QCOMPARE(dialog.WorkFont().pointSize(), 14);
        dialog.edt_burighte->setText(QStringLiteral("5"));
        dialog.Button1->click();
        // The dialog changes the caller's key in place and keeps its GUID; the new GUID after an
        // edit in the editor is not made here.
        QCOMPARE(dialog.Key, &key);
        QCOMPARE(key.GUID, QStringLiteral("G"));
        QCOMPARE(key.bdsvalues, (QStringList{"8", "7", "6", "5"}));
        QCOMPARE(key.fontcolor, 255.0);
    }

    void cancelLeavesTheElement_data() { TestDatabase::addBackendRows(); }
    // Compares the whole key with a copy taken before opening, so defaults written into its unset
    // font or kind would be noticed as well as the typed 9.
    void cancelLeavesTheElement()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TDocKey key;
        key.BdsKind = QStringLiteral("分数表达式");
        key.bdsvalues = {QStringLiteral("1"), QStringLiteral("2")};
        const TDocKey before = key;
        Tfm_TsBds dialog(nullptr, &key);
        dialog.open();
        dialog.Edit2->setText(QStringLiteral("9"));
        dialog.Button2->click();
        QVERIFY(key == before);
        QVERIFY(dialog.Picture.isNull());
    }
};

QTEST_MAIN(TestExpressions)
#include "test_expressions.moc"
