/*
 * Checks the quick dialog that turns a piece of text such as "A,B" into a keyword with options.
 * The text is split into lines and default choices as soon as the split characters change; OK then
 * stores the lines as values and inserts a tagged item into the page. The first tests watch only
 * the widgets, without database or editor, and the later ones follow the data into EMR_KEY,
 * Emr_Keyvalues and the item's tag. The dialog must refuse to save until a kind is chosen and the
 * separator is free of the tag's own bar.
 */
#include "document/services/Frm_QuickSetKey.h"
#include "core/datamodule/tdmod.h"
#include "document/services/cemr.h"
#include "document/services/itemtag.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "tests/support/child.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {
// Lists the entries of the drop-down only; text typed into an editable box is not among them.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QStringList column(TDataBase &db, const QString &statement, const QString &name)
{
    TQuery query;
    db.ExecSql(query, statement);
    QStringList list;
    // NULL is turned into the visible mark "<null>" so that a test can tell a column left unset
    // from one holding an empty text.
    for (query.First(); !query.Eof(); query.Next())
        list << (query.IsNull(name) ? QStringLiteral("<null>") : query.AsString(name));
    return list;
}
}

class TestQuickKeyword : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void splitFollowsSplitCharactersOnly();
    void store_data();
    void store();
    void refusedWithoutKind_data();
    void refusedWithoutKind();
};

void TestQuickKeyword::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("choices");
    // The choices are the pieces followed by the whole text, so "A,B" offers A, B and "A,B" as
    // defaults.
    QTest::newRow("comma") << "A,B" << "," << QStringList{"A", "B"} << QStringList{"A", "B", "A,B"};
    // An empty or blank remainder after the last separator is dropped, while an empty piece in the
    // middle is kept, as the next row shows. The whole text keeps its trailing separator.
    QTest::newRow("trailing separator") << "A,B," << "," << QStringList{"A", "B"} << QStringList{"A", "B", "A,B,"};
    QTest::newRow("doubled separator") << "A,,B" << "," << QStringList{"A", "", "B"}
                                       << QStringList{"A", "", "B", "A,,B"};
    QTest::newRow("blanks kept") << "A, B" << "," << QStringList{"A", " B"} << QStringList{"A", " B", "A, B"};
    QTest::newRow("two characters") << "A--B" << "--" << QStringList{"A", "B"} << QStringList{"A", "B", "A--B"};
    QTest::newRow("blank rest dropped") << "A,  " << "," << QStringList{"A"} << QStringList{"A", "A,  "};
    // Without a match the whole text is the only piece, and it appears twice among the choices:
    // once as the piece and once as the whole.
    QTest::newRow("no separator in text") << "甲乙" << "、" << QStringList{"甲乙"} << QStringList{"甲乙", "甲乙"};
    QTest::newRow("Chinese separator") << "甲、乙、丙" << "、" << QStringList{"甲", "乙", "丙"}
                                       << QStringList{"甲", "乙", "丙", "甲、乙、丙"};
    QTest::newRow("blank separator") << "A B" << " " << QStringList{"A", "B"} << QStringList{"A", "B", "A B"};
}

void TestQuickKeyword::split()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, choices);
    Tfm_QuickSetKey dialog(nullptr, TDMod::DocumentContextOf(DMod), QString(), nullptr);
    // These are the stock defaults before any split; the split replaces them with its own choices.
    QCOMPARE(items(child<QComboBox>(&dialog, "defaultBox")), (QStringList{" /", " 无", "正常"}));
    QCOMPARE(child<QComboBox>(&dialog, "defaultBox")->currentText(), QString());
    child<QComboBox>(&dialog, "defaultBox")->setEditText(QStringLiteral("typed"));
    dialog.SetText(text);
    // The text must be set before the split characters, because changing the characters is what
    // triggers the split.
    child<QLineEdit>(&dialog, "splitCharEdit")->setText(separator);
    const QString shown = child<QPlainTextEdit>(&dialog, "optionLines")->toPlainText();
    // Splitting an empty string gives a list with one empty entry, so an empty edit is mapped to
    // an empty list by hand.
    QCOMPARE(shown.isEmpty() ? QStringList() : shown.split('\n'), lines);
    QCOMPARE(items(child<QComboBox>(&dialog, "defaultBox")), choices);
    // Refilling the list must not overwrite a default the user has already typed.
    QCOMPARE(child<QComboBox>(&dialog, "defaultBox")->currentText(), QStringLiteral("typed"));
}

void TestQuickKeyword::splitFollowsSplitCharactersOnly()
{
    Tfm_QuickSetKey dialog(nullptr, TDMod::DocumentContextOf(DMod), QString(), nullptr);
    dialog.SetText(QStringLiteral("A,B"));
    auto *lines = child<QPlainTextEdit>(&dialog, "optionLines");
    QVERIFY(lines->toPlainText().isEmpty());
    child<QLineEdit>(&dialog, "splitCharEdit")->setText(QStringLiteral(","));
    QCOMPARE(lines->toPlainText(), QStringLiteral("A\nB"));
    // New text alone leaves the old lines standing; they change only with the next edit of the
    // split characters.
    child<QLineEdit>(&dialog, "splitTextEdit")->setText(QStringLiteral("C,D,E"));
    QCOMPARE(lines->toPlainText(), QStringLiteral("A\nB"));
    // Clearing the characters also starts a split, now without a separator, so the current text
    // becomes a single line.
    child<QLineEdit>(&dialog, "splitCharEdit")->setText(QString());
    QCOMPARE(lines->toPlainText(), QStringLiteral("C,D,E"));
    QCOMPARE(items(child<QComboBox>(&dialog, "defaultBox")), (QStringList{"C,D,E", "C,D,E"}));
    child<QComboBox>(&dialog, "separatorBox")->setEditText(QStringLiteral("-"));
    // Choosing several options replaces the typed "-" with the first separator.
    child<QRadioButton>(&dialog, "choiceMulti")->setChecked(true);
    QCOMPARE(child<QComboBox>(&dialog, "separatorBox")->currentText(), QStringLiteral("、"));
}

void TestQuickKeyword::store_data()
{
    TestDatabase::addBackendColumn();
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("keyValues");
    for (const QString &backend : TestDatabase::backendNames()) {
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + "/" + name)) << backend;
        };
        // Index 0 stores kind 1 for a single choice and 2 for several; index 1 stores 5, the fixed
        // options.
        row("single") << "warddesk" << 0 << false << "A\nB" << " A " << 1 << QStringList{"A", "B"};
        // "A\n\nB\n" gives the values A, empty and B: the empty line in the middle counts, the one
        // after the last line break does not.
        row("multiple, empty line kept") << "admindesk" << 0 << true << "A\n\nB\n" << "A,,B" << 2
                                         << QStringList{"A", "", "B"};
        row("fixed, no default") << "recorddesk" << 1 << false << "甲" << "" << 5 << QStringList{"甲"};
    }
}

// Follows one keyword from the command to the database and the page. The option lines are entered
// directly, so the result does not depend on the split.
void TestQuickKeyword::store()
{
    QFETCH(QString, program);
    QFETCH(int, kindIndex);
    QFETCH(bool, multi);
    QFETCH(QString, lines);
    QFETCH(QString, defaultText);
    QFETCH(int, kind);
    QFETCH(QStringList, keyValues);
    ProgramFixture fixture(program);
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    PageEditor editor;
    editor.insertText(QStringLiteral("前"));

    QString preset;
    auto watch = whenShown(QStringLiteral("fm_QuickSetKey"), [&](QWidget *dialog) {
        // Read before anything is changed, to prove that the text given to QuickSetKeyword arrives
        // in the dialog; the same text later becomes KNAME.
        preset = child<QLineEdit>(dialog, "splitTextEdit")->text();
        child<QComboBox>(dialog, "kindBox")->setCurrentIndex(kindIndex);
        child<QRadioButton>(dialog, multi ? "choiceMulti" : "choiceSingle")->setChecked(true);
        child<QPlainTextEdit>(dialog, "optionLines")->setPlainText(lines);
        child<QComboBox>(dialog, "defaultBox")->setEditText(defaultText);
        child<QPushButton>(dialog, "btn_ok")->click();
    });
    CEmr emr(TDMod::DocumentContextOf(DMod));
    emr.QuickSetKeyword(editor, QStringLiteral("A,,B"));

    QCOMPARE(preset, QStringLiteral("A,,B"));
    QCOMPARE(fixture.messages().count(), 0);
    TDataBase &db = fixture.db();
    const QStringList numbers = column(db, "select KeyNo from EMR_KEY", "KeyNo");
    QCOMPARE(numbers.size(), 1);
    const QString keyNo = numbers.first();
    QCOMPARE(keyNo.size(), 32);
    QCOMPARE(column(db, "select KNAME from EMR_KEY", "KNAME"), QStringList{"A,,B"});
    QCOMPARE(column(db, "select KeyKind from EMR_KEY", "KeyKind"), QStringList{QString::number(kind)});
    QCOMPARE(column(db, "select definestr from EMR_KEY", "definestr"), QStringList{defaultText});
    // No separator was typed: "、" comes from choosing several options, and a single choice stores
    // an empty text.
    QCOMPARE(column(db, "select sperotstr from EMR_KEY", "sperotstr"), QStringList{multi ? "、" : ""});
    // The quick dialog has no time format to save and leaves this column NULL, not empty.
    QCOMPARE(column(db, "select inputmod from EMR_KEY", "inputmod"), QStringList{"<null>"});
    QCOMPARE(column(db, "select bemuset from EMR_KEY", "bemuset"), QStringList{"0"});
    QCOMPARE(column(db, "select KeyValues from Emr_Keyvalues order by seq", "KeyValues"), keyValues);
    const DocumentItem item = editor.document()->items(EditorArea::Body).last();
    // Field code and time format are single blanks here, not empty as in the full dialog, for
    // example "easyelement|K| |、|2| ". Reading the tag back below must preserve both blanks.
    QCOMPARE(item.tag(), QStringLiteral("easyelement|%1| |%2|%3| ").arg(keyNo, multi ? "、" : "").arg(kind));
    QCOMPARE(item.text(), defaultText.trimmed());
    // A default that is empty after trimming still inserts an item, marked as empty, so that the
    // tag has a place in the page.
    QCOMPARE(item.isEmptyItem(), defaultText.trimmed().isEmpty());
    QCOMPARE(item.styleNo(), 1);
    const std::optional<TKeyDateInfo> info = ItemTag::Read(item.tag());
    QVERIFY(info);
    QCOMPARE(info->f1, QStringLiteral(" "));
    QCOMPARE(info->f4, QStringLiteral(" "));
}

void TestQuickKeyword::refusedWithoutKind_data()
{
    TestDatabase::addBackendRows();
}

// Uses one dialog for two refusals and a final success, which shows that a refusal keeps the
// entries and writes nothing.
void TestQuickKeyword::refusedWithoutKind()
{
    ProgramFixture fixture(QStringLiteral("warddesk"));
    QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
    PageEditor editor;
    Tfm_QuickSetKey dialog(nullptr, TDMod::DocumentContextOf(DMod), QString(), &editor);
    dialog.show();
    dialog.SetText(QStringLiteral("A,B"));
    child<QLineEdit>(&dialog, "splitCharEdit")->setText(QStringLiteral(","));
    child<QPushButton>(&dialog, "btn_ok")->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(fixture.messages().texts(), QStringList{QStringLiteral("请选择关键字类型！")});
    QVERIFY(column(fixture.db(), "select KeyNo from EMR_KEY", "KeyNo").isEmpty());
    QVERIFY(editor.document()->items(EditorArea::Body).first().tag().isEmpty());
    // A separator holding the tag separator is refused as well.
    child<QComboBox>(&dialog, "kindBox")->setCurrentIndex(1);
    child<QComboBox>(&dialog, "separatorBox")->setEditText(QStringLiteral("|"));
    child<QPushButton>(&dialog, "btn_ok")->click();
    QVERIFY(dialog.isVisible());
    // The count includes the first refusal, so two means exactly one further message.
    QCOMPARE(fixture.messages().count(), 2);
    QVERIFY(column(fixture.db(), "select KeyNo from EMR_KEY", "KeyNo").isEmpty());
    child<QComboBox>(&dialog, "separatorBox")->setEditText(QStringLiteral("、"));
    child<QPushButton>(&dialog, "btn_ok")->click();
    QVERIFY(!dialog.isVisible());
    // The lines from the split at the start have survived both refusals and are now stored in
    // their order.
    QCOMPARE(column(fixture.db(), "select KeyValues from Emr_Keyvalues order by seq", "KeyValues"),
             (QStringList{"A", "B"}));
}

QTEST_MAIN(TestQuickKeyword)
#include "test_quickkeyword.moc"
