/*
 * Runs the element commands against a real editor and document while a timer answers their modal
 * dialogs. A test builds a Setup, arms a DialogAnswer and only then calls the command, since the
 * command returns after its dialog has closed. The outcome is read from two sides: the tagged item
 * in the editor body and the keys in the document's groups. The GUID links them: the key holds it
 * and the item carries it as its tag.
 */
#include "document/elementcommands.h"
#include "document/tdoc.h"
#include "core/datamodule/tdmod.h"

#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Answers every modal dialog of the name with action, for as long as it lives; counts them.
class DialogAnswer {
public:
    // Polling works because a modal dialog runs its own event loop, in which the 10 ms timer still
    // fires while the test waits inside the command. The timer is a member, so destroying the
    // object ends the answering.
    DialogAnswer(const QString &name, std::function<void(QWidget *)> action)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, name, action]() {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == name && modal->isVisible() && modal != m_last) {
                m_last = modal;
                ++m_count;
                action(modal);
                // Cleared once action is done, so a later dialog that gets the same address is
                // still answered. A dialog that stays open after action is answered and counted
                // again on a following tick.
                m_last = nullptr;
            }
        });
        m_timer.start(10);
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    QWidget *m_last = nullptr;
    int m_count = 0;
};

void pressOk(QWidget *dialog)
{
    dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
}

void pressCancel(QWidget *dialog)
{
    dialog->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
}

// The text is captured by value because the returned function runs later, from the timer, when the
// argument may be gone.
std::function<void(QWidget *)> defineAs(const QString &content)
{
    return [content](QWidget *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("defaultname"))->setEditText(content);
        pressOk(dialog);
    };
}

QVector<DocumentItem> bodyItems(PageEditor &editor)
{
    return editor.document()->items(EditorArea::Body);
}

// Takes the first body item with a tag, so the tests that call it insert just one element. Without
// any it gives a default-constructed item.
DocumentItem tagged(PageEditor &editor)
{
    for (const DocumentItem &item : bodyItems(editor))
        if (!item.tag().isEmpty())
            return item;
    return DocumentItem();
}

int keyCount(const TDoc &doc)
{
    int n = 0;
    for (const TDocGroup &group : doc.Groups)
        n += group.Keys.size();
    return n;
}

// Member order matters: the fixture must exist before the document reads the current profile and
// DMod, and commands works on the same document that the tests inspect. Destruction runs the other
// way, so the fixture goes last.
struct Setup {
    ProgramFixture fixture;
    TDoc doc{ProgramProfile::current(), TDMod::DocumentContextOf(DMod), QStringLiteral("/none")};
    PageEditor editor;
    ElementCommands commands{doc};
};

}

class TestElementCommands : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot first and then the test once for each row it adds.
    void insertRestoresTheTextStyle_data() { TestDatabase::addBackendRows(); }
    void insertRestoresTheTextStyle()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        s.editor.insertText(QStringLiteral("前"));
        // Style 2 differs from style 1, which the element gets, so a command that left its own
        // style set would show up below.
        s.editor.setCurrentTextStyle(2);
        DialogAnswer answer(QStringLiteral("fm_KeyEdt"), defineAs(QStringLiteral("默认内容")));
        s.commands.InsertElement(s.editor);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(s.editor.currentTextStyle(), 2);
        QCOMPARE(keyCount(s.doc), 1);
        const TDocKey key = s.doc.Groups.first().Keys.first();
        const DocumentItem item = tagged(s.editor);
        QCOMPARE(item.text(), QStringLiteral("默认内容"));
        QCOMPARE(item.tag(), key.GUID);
        QCOMPARE(item.styleNo(), 1);
        QCOMPARE(key.GUID.size(), 32);
    }

    void editGivesANewGuid_data() { TestDatabase::addBackendRows(); }
    // An edit adds a key with a new GUID and retags the item instead of changing the old key. The
    // count goes from 1 to 2, and PurgeUnusedKeys brings it back to 1.
    void editGivesANewGuid()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        {
            // The block ends this answer before the next one starts; two alive at once would both
            // react to the same dialog name.
            DialogAnswer answer(QStringLiteral("fm_KeyEdt"), defineAs(QStringLiteral("旧")));
            s.commands.InsertElement(s.editor);
        }
        const QString oldGuid = tagged(s.editor).tag();
        {
            DialogAnswer answer(QStringLiteral("fm_KeyEdt"), pressCancel);
            s.commands.EditElementAtCaret(s.editor);
            QCOMPARE(answer.count(), 1);
        }
        QCOMPARE(tagged(s.editor).tag(), oldGuid);
        QCOMPARE(keyCount(s.doc), 1);
        {
            DialogAnswer answer(QStringLiteral("fm_KeyEdt"), defineAs(QStringLiteral("新内容")));
            s.commands.EditElementAtCaret(s.editor);
        }
        const DocumentItem item = tagged(s.editor);
        QCOMPARE(item.text(), QStringLiteral("新内容"));
        QVERIFY(item.tag() != oldGuid);
        QCOMPARE(item.tag().size(), 32);
        QCOMPARE(item.styleNo(), 1);
        QCOMPARE(keyCount(s.doc), 2);
        // The item now carries the new GUID, so the old key has no item left and is dropped; the
        // survivor is the key that the item names.
        s.doc.PurgeUnusedKeys(*s.editor.document());
        QCOMPARE(keyCount(s.doc), 1);
        QCOMPARE(s.doc.Groups.first().Keys.first().GUID, item.tag());
        QCOMPARE(s.doc.Groups.first().Keys.first().DefineStr, QStringLiteral("新内容"));
    }

    void clearKeepsTagAndElement_data() { TestDatabase::addBackendRows(); }
    // Clearing empties the text but keeps the item and its tag, so the key still counts as used
    // and survives the purge. No answer is armed: a modal dialog here would block the test.
    void clearKeepsTagAndElement()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        {
            DialogAnswer answer(QStringLiteral("fm_KeyEdt"), defineAs(QStringLiteral("内容")));
            s.commands.InsertElement(s.editor);
        }
        const QString guid = tagged(s.editor).tag();
        s.commands.ClearElementAtCaret(s.editor);
        const DocumentItem item = tagged(s.editor);
        QCOMPARE(item.tag(), guid);
        QVERIFY(item.text().isEmpty());
        s.doc.PurgeUnusedKeys(*s.editor.document());
        QCOMPARE(keyCount(s.doc), 1);
    }

    void untaggedAndTextItemsOpenNothing_data() { TestDatabase::addBackendRows(); }
    void untaggedAndTextItemsOpenNothing()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        // Both answers cancel, so an unwanted dialog is closed and counted instead of holding up
        // the test.
        DialogAnswer keyDialog(QStringLiteral("fm_KeyEdt"), pressCancel);
        DialogAnswer expressionDialog(QStringLiteral("fm_TsBds"), pressCancel);
        // Untagged text first: edit, clear and expression edit find no element at the caret, and
        // an empty name inserts nothing.
        s.editor.insertText(QStringLiteral("普通文字"));
        s.commands.EditElementAtCaret(s.editor);
        s.commands.ClearElementAtCaret(s.editor);
        s.commands.EditSpecialExpressionAtCaret(s.editor);
        s.commands.InsertNamedElement(s.editor, QString());
        QCOMPARE(bodyItems(s.editor).first().text(), QStringLiteral("普通文字"));
        TDocKey key;
        key.GUID = QStringLiteral("TEXTGUID");
        key.kind = QStringLiteral("自由输入");
        s.doc.AddKey(key);
        s.editor.setCurrentTextStyle(1);
        s.editor.insertTextWithTag(QStringLiteral("元素"), key.GUID);
        // A double-click on a text element: its kind is no special expression.
        s.commands.EditSpecialExpressionAtCaret(s.editor);
        // Gives the 10 ms timers time for a few ticks, so a dialog opened without blocking would
        // be counted too.
        QTest::qWait(30);
        QCOMPARE(keyDialog.count(), 0);
        QCOMPARE(expressionDialog.count(), 0);
        QCOMPARE(keyCount(s.doc), 1);
    }

    void guidInTwoGroupsOpensTwice_data() { TestDatabase::addBackendRows(); }
    void guidInTwoGroupsOpensTwice()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        TDocKey key;
        key.GUID = QStringLiteral("SHARED");
        key.kind = QStringLiteral("自由输入");
        TDocGroup first;
        first.guid = QStringLiteral("g1");
        // The key is in the first group twice and in the second once, three entries in all. The
        // lookup takes one per group, so two dialogs open, not three.
        first.Keys = {key, key};
        TDocGroup second;
        second.guid = QStringLiteral("g2");
        second.DataGroupID = QStringLiteral("S.01");
        second.Keys = {key};
        s.doc.Groups = {first, second};
        s.editor.setCurrentTextStyle(1);
        s.editor.insertTextWithTag(QStringLiteral("共"), key.GUID);
        DialogAnswer answer(QStringLiteral("fm_KeyEdt"), pressCancel);
        s.commands.EditElementAtCaret(s.editor);
        QCOMPARE(answer.count(), 2);
        QCOMPARE(s.commands.ElementsAtCaret(s.editor).size(), 2);
    }

    void expressionInsertedAndEdited_data() { TestDatabase::addBackendRows(); }
    void expressionInsertedAndEdited()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        {
            DialogAnswer answer(QStringLiteral("fm_TsBds"), [](QWidget *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("2"));
                pressOk(dialog);
            });
            s.commands.InsertSpecialExpression(s.editor);
        }
        DocumentItem picture = tagged(s.editor);
        // An expression goes into the text as a picture item, tagged like a text element.
        QVERIFY(picture.isPicture());
        QCOMPARE(picture.pictureAlign(), PictureAlign::AbsoluteMiddle);
        QVERIFY(picture.pictureName().isEmpty());
        const QString oldGuid = picture.tag();
        const int oldWidth = picture.picture().width();
        QCOMPARE(s.doc.Groups.first().Keys.first().kind, QStringLiteral("特殊表达示"));
        QCOMPARE(s.doc.Groups.first().Keys.first().bdsvalues, (QStringList{"1", "2"}));
        {
            DialogAnswer answer(QStringLiteral("fm_TsBds"), [](QWidget *dialog) {
                QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QStringLiteral("2"));
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("23456"));
                pressOk(dialog);
            });
            s.commands.EditSpecialExpressionAtCaret(s.editor);
            QCOMPARE(answer.count(), 1);
        }
        // Read again, because picture is a copy taken before the edit. The new bitmap is wider
        // since 23456 needs more room than 1 or 2.
        picture = tagged(s.editor);
        QVERIFY(picture.isPicture());
        QVERIFY(picture.tag() != oldGuid);
        QVERIFY(picture.picture().width() > oldWidth);
        s.doc.PurgeUnusedKeys(*s.editor.document());
        QCOMPARE(keyCount(s.doc), 1);
        QCOMPARE(s.doc.Groups.first().Keys.first().bdsvalues, (QStringList{"1", "23456"}));
    }

    void namedElementPresetsTheSplitText_data() { TestDatabase::addBackendRows(); }
    // The given text fills the dialog's name field, and entering 、 as separator splits 红、肿 into
    // the options 红 and 肿. The whole text stays the default and becomes the item's text.
    void namedElementPresetsTheSplitText()
    {
        Setup s;
        QVERIFY2(s.fixture.isValid(), qPrintable(s.fixture.error()));
        DialogAnswer answer(QStringLiteral("fm_KeyEdt"), [](QWidget *dialog) {
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("name"))->text(), QStringLiteral("红、肿"));
            dialog->findChild<QLineEdit *>(QStringLiteral("suiEdit1"))->setText(QStringLiteral("、"));
            pressOk(dialog);
        });
        s.commands.InsertNamedElement(s.editor, QStringLiteral("红、肿"));
        QCOMPARE(answer.count(), 1);
        const TDocKey key = s.doc.Groups.first().Keys.first();
        QCOMPARE(key.kind, QStringLiteral("有备选项"));
        QCOMPARE(key.values, (QStringList{"红", "肿"}));
        QCOMPARE(tagged(s.editor).text(), QStringLiteral("红、肿"));
    }
};

QTEST_MAIN(TestElementCommands)
#include "test_elementcommands.moc"
