/*
 * Checks the symbol picker and the symbol set behind it, which is five pages of 8 rows by 11
 * columns. The set comes from built-in tables or from the SYMBOL column of EMR_SYMBOL, where it is
 * UTF-16 text, low byte first, with a line break after each symbol and the marker @Emr@ after each
 * grid row. A picker loads its set when it is constructed, so users, rights and stored rows have
 * to be in place before that. The tests then go through its two modes, picking a symbol and
 * maintaining the set.
 */
#include "document/dialogs/Frm_INSERTSYMBOL.h"
#include "document/symbolstore.h"

#include "core/access/cperson.h"
#include "tests/support/programfixture.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Needs an item at every position, empty cells included, since item() returns null where none was
// set. The tests read empty cells through it too.
QString cell(TF_INSERTSYMBOL &picker, int page, int row, int column)
{
    return picker.Grid(page)->item(row, column)->text();
}

bool signIn(ProgramFixture &fixture, const QString &card, bool withRight)
{
    if (!fixture.addUser({card, QStringLiteral("pw")}))
        return false;
    if (withRight && !fixture.grant(card, QStringLiteral("特殊符号维护权限"), QStringLiteral("医生工作站")))
        return false;
    DMod->Person->GZKH = card;
    return true;
}

// Writes the low byte first whatever the byte order of the host, so U+FF0C becomes 0C FF. The loop
// runs over UTF-16 units, not characters: 𝔸 (U+1D538) is the pair D835 DD38 and gives the four
// bytes 35 D8 38 DD.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

}

class TestSymbolPicker : public QObject {
    Q_OBJECT
private slots:
    void builtInPositions()
    {
        const QVector<SymbolTables::Page> pages = SymbolTables::BuiltIn();
        QCOMPARE(pages.size(), 5);
        QCOMPARE(pages[0].caption, QStringLiteral("标点符号"));
        QCOMPARE(pages[4].grid, QStringLiteral("String5"));
        QCOMPARE(pages[0].cells[0][0], QStringLiteral("，"));
        QCOMPARE(pages[0].cells[7][0], QStringLiteral("ˊ"));
        // Cell (7, 0) is position 7 * 11 + 1 = 78, the last symbol of the page, and the cells
        // after it are empty strings.
        QCOMPARE(pages[0].cells[7][1], QString());
        // The 28th and 30th symbols of page 1 are ASCII hyphens, the 72nd to 74th apostrophes and a comma.
        QCOMPARE(pages[0].cells[2][5], QStringLiteral("-"));
        // Position n lies in row (n - 1) / 11 and column (n - 1) % 11. For the 30th symbol 29 / 11
        // gives row 2 and 29 % 11 gives column 7; for the 72nd, 71 gives row 6 and column 5.
        QCOMPARE(pages[0].cells[2][7], QStringLiteral("-"));
        QCOMPARE(pages[0].cells[6][5], QStringLiteral("'"));
        QCOMPARE(pages[0].cells[6][6], QStringLiteral("'"));
        QCOMPARE(pages[0].cells[6][7], QStringLiteral(","));
        // The fourth page ends at position 2 * 11 + 6 = 28, so everything from (2, 6) on has to be
        // empty.
        QCOMPARE(pages[3].cells[2][5], QStringLiteral("¤"));
        QCOMPARE(pages[3].cells[2][6], QString());
        for (int r = 3; r < 8; ++r)
            for (int c = 0; c < 11; ++c)
                QVERIFY(pages[3].cells[r][c].isEmpty());
    }

    void storeRoundTrip_data() { TestDatabase::addBackendRows(); }
    void storeRoundTrip()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, QStringLiteral("0001"), true));
        {
            // The block destroys this picker before the next one is built, so what the second
            // shows can only have come from the table.
            TF_INSERTSYMBOL picker(nullptr, TDMod::DocumentContextOf(DMod));
            QCOMPARE(cell(picker, 0, 0, 0), QStringLiteral("，"));
            QVERIFY(!picker.but_Symbol->isHidden());
            QVERIFY(picker.lab_Hint->isHidden());
            picker.but_Symbol->click();
            QVERIFY(picker.Maintaining());
            QVERIFY(!picker.lab_Hint->isHidden());
            QVERIFY(picker.bu_ok->isHidden());
            // The three edits cover a symbol of two UTF-16 units, the very last cell of the last
            // page, and a cell that was emptied. The emptied one must come back empty and not as
            // its built-in symbol.
            picker.Grid(0)->item(0, 0)->setText(QStringLiteral("𝔸"));
            picker.Grid(4)->item(7, 10)->setText(QStringLiteral("末"));
            picker.Grid(3)->item(0, 0)->setText(QString());
            picker.but_Save->click();
            QVERIFY(!picker.Maintaining());
            QVERIFY(!picker.bu_ok->isHidden());
        }
        TQuery query;
        QCOMPARE(fixture.db().ExecSql(query, QStringLiteral("select SYMBOL from EMR_SYMBOL")), 1);
        const QByteArray stored = query.AsBytes(QStringLiteral("SYMBOL"));
        // The edited first cell is followed directly by 、, the untouched second symbol, so saving
        // writes the whole set and not just the changes.
        QVERIFY(stored.startsWith(utf16le(QStringLiteral("𝔸\r\n、\r\n"))));
        // Five pages of eight rows give 5 * 8 = 40 markers, one for each row even when it is
        // empty. The size is halved because fromUtf16 counts units and not bytes.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(stored.constData()), stored.size() / 2)
                     .count(QStringLiteral("@Emr@")),
                 40);
        TF_INSERTSYMBOL again(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(cell(again, 0, 0, 0), QStringLiteral("𝔸"));
        QCOMPARE(cell(again, 4, 7, 10), QStringLiteral("末"));
        QCOMPARE(cell(again, 3, 0, 0), QString());
        QCOMPARE(cell(again, 0, 7, 0), QStringLiteral("ˊ"));

        // The picked symbol stays Unicode, also outside the basic plane.
        again.open();
        // Moving the current cell is what sets Symbol; OK only closes the dialog.
        again.Grid(0)->setCurrentCell(0, 0);
        QCOMPARE(again.Symbol, QStringLiteral("𝔸"));
        again.bu_ok->click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
    }

    void eightChunksFillPageOne_data() { TestDatabase::addBackendRows(); }
    void eightChunksFillPageOne()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QString text;
        // Eight marked rows fill the first page exactly, although a full set has forty. The ninth
        // piece, tail, has no marker after it and must appear on none of the pages.
        for (int r = 0; r < 8; ++r)
            text += QStringLiteral("r%1a\r\nr%1b\r\n@Emr@").arg(r);
        text += QStringLiteral("tail\r\n");
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_SYMBOL (SYMBOL) values (:s)"),
                                        {{QStringLiteral(":s"), utf16le(text)}}));
        TF_INSERTSYMBOL picker(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(cell(picker, 0, 0, 0), QStringLiteral("r0a"));
        QCOMPARE(cell(picker, 0, 7, 1), QStringLiteral("r7b"));
        QCOMPARE(cell(picker, 0, 7, 2), QString());
        for (int p = 1; p < 5; ++p)
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 11; ++c)
                    QVERIFY(cell(picker, p, r, c).isEmpty());
    }

    void rightRefusedAndGranted_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("shown");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/doctordesk without")) << backend << "doctordesk" << false << false;
            QTest::newRow(qPrintable(backend + "/doctordesk with")) << backend << "doctordesk" << true << true;
            // The same granted right opens maintenance in doctordesk but not in nursedesk.
            QTest::newRow(qPrintable(backend + "/nursedesk with")) << backend << "nursedesk" << true << false;
        }
    }
    void rightRefusedAndGranted()
    {
        QFETCH(QString, program);
        QFETCH(bool, granted);
        QFETCH(bool, shown);
        ProgramFixture fixture(program);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // The built-in administrator's name gives no right by itself.
        QVERIFY(signIn(fixture, QStringLiteral("415263"), granted));
        // Card number and name now both equal the administrator's, and maintenance must still be
        // refused.
        if (!granted)
            DMod->Person->Name = QStringLiteral("415263");
        QVERIFY(fixture.database().exec(QStringLiteral("insert into EMR_SYMBOL (SYMBOL) values (:s)"),
                                        {{QStringLiteral(":s"), utf16le(QStringLiteral("存\r\n@Emr@"))}}));
        TF_INSERTSYMBOL picker(nullptr, TDMod::DocumentContextOf(DMod));
        QCOMPARE(picker.MayMaintain(), shown);
        QCOMPARE(!picker.but_Symbol->isHidden(), shown);
        // Programs without a stored set show the built-in tables.
        QCOMPARE(cell(picker, 0, 0, 0), program == QLatin1String("nursedesk") ? QStringLiteral("，")
                                                                              : QStringLiteral("存"));
    }

    void failedStoreKeepsMaintenance_data() { TestDatabase::addBackendRows(); }
    void failedStoreKeepsMaintenance()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, QStringLiteral("0001"), true));
        TF_INSERTSYMBOL picker(nullptr, TDMod::DocumentContextOf(DMod));
        picker.but_Symbol->click();
        // The table is dropped only after maintenance has begun, so that loading and the check of
        // the right succeed and just the save fails.
        QVERIFY(fixture.database().exec(QStringLiteral("drop table EMR_SYMBOL")));
        picker.but_Save->click();
        QCOMPARE(fixture.messages().texts(), QStringList{"保存失败！"});
        // Staying in maintenance keeps the user's edits on screen for another attempt.
        QVERIFY(picker.Maintaining());
    }

    void cancelInMaintenanceReloads_data() { TestDatabase::addBackendRows(); }
    void cancelInMaintenanceReloads()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QVERIFY(signIn(fixture, QStringLiteral("0001"), true));
        TF_INSERTSYMBOL picker(nullptr, TDMod::DocumentContextOf(DMod));
        picker.but_Symbol->click();
        picker.Grid(1)->item(0, 0)->setText(QStringLiteral("改"));
        picker.but_Cancel->click();
        // Nothing was saved, so the reload brings back the built-in symbol in place of 改.
        QCOMPARE(cell(picker, 1, 0, 0), QStringLiteral("＃"));
        QVERIFY(!picker.Maintaining());
    }

    void okWithoutCellAndCancel_data() { TestDatabase::addBackendRows(); }
    void okWithoutCellAndCancel()
    {
        ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        TF_INSERTSYMBOL picker(nullptr, TDMod::DocumentContextOf(DMod));
        picker.open();
        // OK without a current cell is accepted with an empty Symbol, so a caller has to test
        // Symbol as well as the result.
        picker.bu_ok->click();
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QVERIFY(picker.Symbol.isEmpty());
        TF_INSERTSYMBOL other(nullptr, TDMod::DocumentContextOf(DMod));
        other.open();
        other.Grid(2)->setCurrentCell(0, 1);
        QCOMPARE(other.Symbol, QStringLiteral("≡"));
        // Cancelling clears the symbol that selecting the cell had already set.
        other.bu_cancle->click();
        QCOMPARE(other.result(), int(QDialog::Rejected));
        QVERIFY(other.Symbol.isEmpty());
        // A double-click closes with OK while picking.
        TF_INSERTSYMBOL third(nullptr, TDMod::DocumentContextOf(DMod));
        third.open();
        third.Grid(0)->setCurrentCell(0, 2);
        // Emitting the signal does not move the current cell, which is why it is set first.
        emit third.Grid(0)->cellDoubleClicked(0, 2);
        QCOMPARE(third.result(), int(QDialog::Accepted));
        QCOMPARE(third.Symbol, QStringLiteral("。"));
    }
};

QTEST_MAIN(TestSymbolPicker)
#include "test_symbolpicker.moc"
