/*
 * Pins down the Chinese the user reads: Qt's own widget texts and locale names, the caption of a
 * message box, and the sentence built from a failed statement and its driver text. Installing the
 * Chinese texts on the application comes first, and the widget and locale checks lean on it. Each
 * slot ending in _data feeds its namesake one row at a time. The sentence builder is first called
 * directly with made-up driver texts; the last test then sends a real statement through a test
 * database and reads the message that comes out.
 */
#include "core/db/databaseerrortext.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "frame/chinesetext.h"
#include "frame/messageboxpresenter.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestChineseText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, and a failure here ends the run, so no later
    // test compares against texts that were not installed.
    void initTestCase() { QVERIFY(ChineseText::Install(*qApp)); }

    // Qt's own texts: the standard buttons, the edit menu, the calendar, the print dialog's words.
    void qtTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("cancel button") << "QPlatformTheme" << "Cancel" << "取消";
        QTest::newRow("edit menu paste") << "QLineEdit" << "&Paste" << "粘贴(&P)";
        QTest::newRow("print dialog") << "QPrintDialog" << "Print" << "打印";
    }
    void qtTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // translate gives back the English source when it finds no translation, so a lost entry
        // shows up as a mismatch. The two byte arrays are temporaries that live to the end of this
        // statement, long enough for the pointers passed in.
        const QString shown = QCoreApplication::translate(context.toLatin1().constData(), english.toUtf8().constData());
        // Two characters are compared: "粘贴(&P)" is cut to "粘贴", so the shortcut letter behind the
        // word may differ.
        QVERIFY2(shown.startsWith(chinese.left(2)), qPrintable(shown));
    }

    void contextMenuAndCalendarInChinese()
    {
        QLineEdit box;
        // createStandardContextMenu leaves the menu to its caller, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList captions;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                captions << action->text();
        QVERIFY2(captions.join(' ').contains(QStringLiteral("粘贴")), qPrintable(captions.join(' ')));
        // A default-constructed QLocale is the application's default locale, so both names depend
        // on that default being Chinese. Day 1 in the next check is Monday.
        QCOMPARE(QLocale().monthName(12), QStringLiteral("十二月"));
        QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().language(), QLocale::Chinese);
    }

    // A box captioned by the caller keeps it; else the program's title, else its workstation.
    void captions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        // admindesk has a caption to fall back on, as its other row shows, so this row proves that
        // a given caption wins over it.
        QTest::newRow("given") << "admindesk" << "提示" << "提示";
        QTest::newRow("doctordesk title") << "doctordesk" << "" << "EMR电子病历";
        QTest::newRow("nursedesk title") << "nursedesk" << "" << "电子病历个人版";
        QTest::newRow("admindesk workstation") << "admindesk" << "" << "系统管理工作站";
        QTest::newRow("recorddesk workstation") << "recorddesk" << "" << "病案管理工作站";
        QTest::newRow("warddesk workstation") << "warddesk" << "" << "护士工作站";
    }
    void captions()
    {
        QFETCH(QString, program);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        // The current profile is shared by the whole process. A copy is kept so that the row's
        // program can be swapped in and the old profile put back.
        const ProgramProfile before = ProgramProfile::current();
        ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
        MessageRequest request;
        request.caption = given;
        QCOMPARE(MessageBoxPresenter::Caption(request), shown);
        ProgramProfile::setCurrent(before);
    }

    // A long driver text with no place to break still gives a box no wider than the screen.
    void boxNoWiderThanScreen()
    {
        const QString text = QStringLiteral("保存失败：") + QString(400, QLatin1Char('x'));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("提示"), MessageBoxPresenter::WrappableText(text));
        box.setTextFormat(Qt::PlainText);
        box.show();
        QVERIFY(box.width() <= QGuiApplication::primaryScreen()->availableGeometry().width());
        QString plain = MessageBoxPresenter::WrappableText(text);
        // U+200B is the zero-width space, which allows a line break without being seen. With it
        // taken out the text must again be the 405 characters built above, so wrapping may add
        // break points but not lose or change a character.
        plain.remove(QChar(0x200B));
        QCOMPARE(plain, text);
    }

    void statementSentences_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("sentence");
        // The driver text gives the length, 50, but no column, so the field has to follow from the
        // values: ":b" holds 60 characters and stands for BH, while ":m" holds 2 and fits.
        QTest::newRow("insert, server length") << "insert into EMR_KB (BH, KSMC) values (:b, :m)"
                                               << "ERROR: value too long for type character varying(50)"
                                               << "保存到表“EMR_KB”（字段“BH”超过 50 个字符）失败：ERROR: value too long for type character varying(50)";
        // Here the driver text itself names the column and the limit. The parameters the test
        // passes hold no ":x", so the length of a value cannot point to the field.
        QTest::newRow("update, sqlite check") << "UPDATE Emr_Brxx set xm = :x where zyh = :z"
                                              << "CHECK constraint failed: length(XM) <= 20"
                                              << "修改表“Emr_Brxx”的数据（字段“XM”超过 20 个字符）失败：CHECK constraint failed: length(XM) <= 20";
        QTest::newRow("delete") << "delete from EMR_YZ where id = 1" << "locked" << "删除表“EMR_YZ”的数据失败：locked";
        QTest::newRow("select") << "select a from EMR_KB k where 1=1" << "no such column: a" << "读取表“EMR_KB”失败：no such column: a";
        // With no table in the statement the sentence names none, and an empty driver text is
        // replaced by "原因不明" so that the colon is still followed by something.
        QTest::newRow("empty driver text") << "select 1" << "" << "读取数据失败：原因不明";
    }
    void statementSentences()
    {
        QFETCH(QString, statement);
        QFETCH(QString, driver);
        QFETCH(QString, sentence);
        const SqlParams params{{":b", QString(60, QLatin1Char('9'))}, {":m", QStringLiteral("内科")}};
        QCOMPARE(DatabaseErrorText::ForStatement(statement, driver, params), sentence);
        QCOMPARE(DatabaseErrorText::ForOutsideLink(QStringLiteral("检验"), QStringLiteral("unable to open database file")),
                 QStringLiteral("打开检验数据库失败：unable to open database file"));
    }

    // On both back ends a value longer than its column reaches the user in one Chinese sentence that
    // names the table and the field, with the driver's text after it.
    void tooLongValueOnBothBackEnds_data() { TestDatabase::addBackendRows(); }
    void tooLongValueOnBothBackEnds()
    {
        TestDatabase t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // The recorder is set up before the statement fails, so that the message raised by ExecSql
        // is counted.
        MessageRecorder messages;
        TQuery q;
        t.db().ExecSql(q, QStringLiteral("insert into EMR_KB (BH, KSMC) values (:b, :m)"),
                       {{":b", QString(200, QLatin1Char('9'))}, {":m", QStringLiteral("内科")}}, false);
        QVERIFY(t.db().LastFailed());
        // Exactly one message: a failure reported by two layers would give 2 here.
        QCOMPARE(messages.count(), 1);
        const QString text = messages.texts().first();
        QVERIFY2(text.startsWith(QStringLiteral("保存到表“EMR_KB”（字段“BH”超过 50 个字符）失败：")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("失败：")) && text.contains(t.db().LastError()), qPrintable(text));
    }
};

QTEST_MAIN(TestChineseText)
#include "test_chinesetext.moc"
