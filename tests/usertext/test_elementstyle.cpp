#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "core/datamodule/tdmod.h"
#include "document/services/cemr.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/fontsetup.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QtTest>

// Text typed after an inserted element goes on in the style in use before; labels that show the
// user's text show it as it stands.
class TestElementStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    // (Typing beside an empty element fills it: that is its place holder's purpose.)
    void typedAfterElement_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("number") << "36.5";
        QTest::newRow("words") << "无压痛";
    }
    void typedAfterElement()
    {
        QFETCH(QString, value);
        PageEditor editor;
        editor.insertText(QStringLiteral("体温："));
        QCOMPARE(editor.currentTextStyle(), 0);
        CEmr::InsertTaggedItem(editor, value, QStringLiteral("guid-7"));
        QCOMPARE(editor.currentTextStyle(), 0);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("℃"));
        QApplication::sendEvent(&editor, &commit);
        const QVector<DocumentItem> items = editor.document()->items(EditorArea::Body);
        QVERIFY(!items.isEmpty());
        const DocumentItem &last = items.last();
        QVERIFY2(last.text().endsWith(QStringLiteral("℃")), qPrintable(last.text()));
        QVERIFY(last.tag().isEmpty());
        QCOMPARE(last.styleNo(), 0);
    }

    // The simple element editor's directory caption is the user's text, markup and all.
    void plainTextLabels_data() { TestDatabase::addBackendRows(); }
    void plainTextLabels()
    {
        ProgramFixture f("doctordesk");
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_Edt_EasyElenment form(nullptr, TDMod::DocumentContextOf(DMod), false);
        auto *caption = form.findChild<QLabel *>("DirCaption");
        QVERIFY(caption);
        QCOMPARE(caption->textFormat(), Qt::PlainText);
        caption->setText(QStringLiteral("体格检查<b>"));
        QCOMPARE(caption->text(), QStringLiteral("体格检查<b>"));
    }
};

QTEST_MAIN(TestElementStyle)
#include "test_elementstyle.moc"
