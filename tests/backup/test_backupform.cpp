/*
 * Drives the backup and restore dialog through its named widgets and checks what reaches the user,
 * the Emr_Backup row and the disk. A test first builds a LiveDatabase, then the form on top of it,
 * fills in fields and presses a button with click. A press either ends at once with a recorded
 * message or a stored setting, or leaves a running copy in LastThread(), which finishCopy carries
 * to its end. Results are then read back from the recorded messages, from SQL and from the folder
 * of the live database.
 */
#include "core/backup/backup.h"
#include "core/backup/restore.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/ui/Frm_Backup.h"
#include "tests/backup/livedatabase.h"
#include "tests/support/testfiles.h"
#include "tests/support/child.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QtTest>

// QTest::addColumn and QFETCH carry the answer as a QVariant, which needs the enum declared as a
// metatype. The declaration has to stand at global scope, ahead of its first use in a data table.
Q_DECLARE_METATYPE(MessageButton)

namespace {

// QVERIFY returns only from this helper: a missing or disabled button is recorded as a failure,
// but the calling test goes on to its next line. The enabled check matters because click() on a
// disabled button does nothing, and a test expecting "nothing happened" would then pass for the
// wrong reason.
void click(QWidget &form, const char *name)
{
    QAbstractButton *button = child<QAbstractButton>(form, name);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    button->click();
}

// Gives false when the form has no copy at all, so a press that wrongly started nothing fails the
// caller's QVERIFY instead of dereferencing null.
bool finishCopy(Tfm_Backup &form)
{
    Backup *copy = form.LastThread();
    return copy && runToEnd(*copy);
}

}

// The test functions declare their LiveDatabase before the form. Locals are destroyed in reverse
// order, so the form goes first and still has its database while it is being torn down.
class TestBackupForm : public QObject {
    Q_OBJECT

private slots:
    void opensInManualMode()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;

        QCOMPARE(form.windowTitle(), QStringLiteral("备份与还原"));
        QCOMPARE(child<QTabWidget>(form, "spgcntrl")->currentWidget()->objectName(), QStringLiteral("suiTabSheet1"));
        // The folder shown is the full path below the live folder, with the platform's separators,
        // although the table itself holds the relative "dbbak".
        QCOMPARE(child<QLineEdit>(form, "Edit_path")->text(), QDir::toNativeSeparators(live.folder() + "/dbbak"));
        QVERIFY(child<QRadioButton>(form, "rg1_0")->isChecked());
        QVERIFY(child<QRadioButton>(form, "rg2_1")->isChecked());
        // The period unit and its count belong to automatic mode, so both are disabled here even
        // though they show values.
        QVERIFY(!child<QWidget>(form, "rg2")->isEnabled());
        QCOMPARE(child<QLineEdit>(form, "autobackuptype")->text(), QStringLiteral("0"));
        QVERIFY(!child<QWidget>(form, "autobackuptype")->isEnabled());
        QCOMPARE(child<QPushButton>(form, "btn2")->text(), QStringLiteral("备份"));
        QCOMPARE(child<QProgressBar>(form, "ProgressBar1")->maximum(), 10000);
        QVERIFY(child<QWidget>(form, "stbsht1")->isEnabled());
        // The proposed name comes from the clock, so only its shape can be checked:
        // 2012-08-09_14-30-05 would match.
        const QString name = child<QLineEdit>(form, "Edit_name")->text();
        QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}$").match(name).hasMatch(), qPrintable(name));
    }

    void modeLoadsStoredFolder_data()
    {
        QTest::addColumn<int>("openingMode");
        QTest::newRow("opened manual, automatic clicked") << 0;
        QTest::newRow("opened automatic by its opener") << 1;
    }
    // The two columns get different folders, so the text in Edit_path tells which of them was
    // read. Both rows must arrive at the same automatic state, whether by a click or by the
    // constructor argument.
    void modeLoadsStoredFolder()
    {
        QFETCH(int, openingMode);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(live.exec("update Emr_Backup set backupdbpath = 'auto', manualbackupdbpath = 'hand' where id = 1"));
        Tfm_Backup form(nullptr, openingMode);
        // With mode 1 nothing is clicked: the constructor alone has to have loaded the automatic
        // folder.
        if (openingMode == 0)
            click(form, "rg1_1");

        QCOMPARE(child<QLineEdit>(form, "Edit_path")->text(), QStringLiteral("auto"));
        QCOMPARE(child<QPushButton>(form, "btn2")->text(), QStringLiteral("保存"));
        QVERIFY(!child<QWidget>(form, "Edit_name")->isEnabled());
        QVERIFY(child<QWidget>(form, "rg2")->isEnabled());
        // Going back to manual must reload the other column and undo the caption and the enabling,
        // also in a form that was opened in automatic mode.
        click(form, "rg1_0");
        QCOMPARE(child<QLineEdit>(form, "Edit_path")->text(), QStringLiteral("hand"));
        QCOMPARE(child<QPushButton>(form, "btn2")->text(), QStringLiteral("备份"));
        QVERIFY(child<QWidget>(form, "Edit_name")->isEnabled());
    }

    // The stored period is in days, with a month counted as 30: 2 months give 2 * 30 = 60, 2 weeks
    // give 2 * 7 = 14 and 2 days stay 2. Zero is a valid period, not an empty one.
    void saveAutomatic_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("days");
        QTest::newRow("2 months") << QByteArray("rg2_0") << "2" << 60;
        QTest::newRow("2 weeks") << QByteArray("rg2_1") << "2" << 14;
        QTest::newRow("2 days") << QByteArray("rg2_2") << "2" << 2;
        QTest::newRow("0: every close") << QByteArray("rg2_2") << "0" << 0;
    }
    void saveAutomatic()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QString, period);
        QFETCH(int, days);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;
        click(form, "rg1_1");
        // The unit buttons sit in rg2, which is disabled until automatic mode is chosen, so the
        // click on rg1_1 has to come first.
        click(form, unit.constData());
        child<QLineEdit>(form, "autobackuptype")->setText(period);
        child<QLineEdit>(form, "Edit_path")->setText("autofolder");

        click(form, "btn2");

        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("自动备份设置成功！")});
        // A relative folder is created below the live folder, while the table keeps it as typed.
        QVERIFY(QDir(live.folder()).exists("autofolder"));
        QCOMPARE(live.value("select backupdbpath from Emr_Backup where id = 1").toString(), QStringLiteral("autofolder"));
        QCOMPARE(live.value("select isautobackup from Emr_Backup where id = 1").toInt(), 1);
        QCOMPARE(live.value("select autobackuptimes from Emr_Backup where id = 1").toInt(), days);
        // Only the date part is compared, because the time of saving is not known to the test.
        QVERIFY(live.value("select autobackupbegintime from Emr_Backup where id = 1")
                    .toString()
                    .startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
        // Saving the settings must not start a copy.
        QVERIFY(!form.LastThread());
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty period") << true << "错误：" << "请填写自动备份周期，默认单位为周！";
        QTest::newRow("empty name") << false << "错误：" << "备份数据库名称不能为空！";
    }
    // Both rows press the same button with one field unusable, and expect one message, no copy and
    // an unchanged period.
    void refusals()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        // Sets values that differ from what a save would leave, so that both an unwanted write and
        // the switching off of automatic backup can be seen.
        QVERIFY(live.exec("update Emr_Backup set isautobackup = 1, autobackuptimes = 5 where id = 1"));
        Tfm_Backup form;
        if (automatic) {
            click(form, "rg1_1");
            child<QLineEdit>(form, "autobackuptype")->clear();
        } else {
            // Two spaces must count as an empty name, so the form has to trim before it tests.
            child<QLineEdit>(form, "Edit_name")->setText("  ");
        }
        child<QLineEdit>(form, "Edit_path")->setText("handfolder");

        click(form, "btn2");

        QCOMPARE(live.messages().captions(), QStringList{caption});
        QCOMPARE(live.messages().texts(), QStringList{text});
        QVERIFY(!form.LastThread());
        QCOMPARE(live.value("select autobackuptimes from Emr_Backup where id = 1").toInt(), 5);
        // A manual backup switches the automatic one off and keeps its folder even when refused.
        QCOMPARE(live.value("select isautobackup from Emr_Backup where id = 1").toInt(), automatic ? 1 : 0);
        // The folder typed in the automatic row must not leak into the manual column, which keeps
        // "dbbak".
        QCOMPARE(live.value("select manualbackupdbpath from Emr_Backup where id = 1").toString(),
                 automatic ? QStringLiteral("dbbak") : QStringLiteral("handfolder"));
    }

    void manualBackup()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(live.setHospital("手动备份的医院"));
        Tfm_Backup form;
        // The slashes and colons cannot stay in a file name. They become hyphens and the space is
        // kept, so the file expected is "2012-08-09 14-30-05.mdb".
        child<QLineEdit>(form, "Edit_name")->setText("2012/08/09 14:30:05");

        click(form, "btn2");
        QVERIFY(finishCopy(form));

        const QString file = QDir(live.folder()).filePath("dbbak/2012-08-09 14-30-05.mdb");
        QVERIFY(Restore::IsEmrDatabase(file));
        auto *bar = child<QProgressBar>(form, "ProgressBar1");
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("操作成功")});
        // The form lets go of its copy in a later event, so this retries while running the event
        // loop instead of checking once.
        QTRY_VERIFY(!form.LastThread());
    }

    void existingBackupAsked_data()
    {
        QTest::addColumn<MessageButton>("answer");
        QTest::newRow("yes replaces it") << MessageButton::Yes;
        QTest::newRow("no keeps it") << MessageButton::No;
    }
    // The LiveDatabase is built with the answer that its message recorder gives to the overwrite
    // question.
    void existingBackupAsked()
    {
        QFETCH(MessageButton, answer);
        LiveDatabase live(answer);
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        QVERIFY(QDir(live.folder()).mkdir("dbbak"));
        const QString file = QDir(live.folder()).filePath("dbbak/same.mdb");
        // Plain text stands in for the earlier backup. IsEmrDatabase rejects it, so the same check
        // tells whether the file was replaced.
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier backup");
        earlier.close();
        Tfm_Backup form;
        child<QLineEdit>(form, "Edit_name")->setText("same");

        click(form, "btn2");
        // After No there is no copy to finish, and finishCopy would return false.
        if (answer == MessageButton::Yes)
            QVERIFY(finishCopy(form));

        // Only the first message is compared, since a copy that runs after Yes adds its own
        // message at the end.
        QCOMPARE(live.messages().texts().value(0), QStringLiteral("备份文件已存在，是否覆盖？"));
        QCOMPARE(Restore::IsEmrDatabase(file), answer == MessageButton::Yes);
        if (answer == MessageButton::No) {
            QVERIFY(!form.LastThread());
            QCOMPARE(TestFiles::readAll(file), QByteArray("earlier backup"));
        }
    }

    // The first copy is still under way at the second press because no events are run between the
    // two clicks.
    void secondBackupRefusedWhileOneRuns()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;
        child<QLineEdit>(form, "Edit_name")->setText("first");
        click(form, "btn2");
        Backup *first = form.LastThread();
        QVERIFY(first);

        // Another name gives a wrongly started second copy a file of its own, which the check for
        // second.mdb would find.
        child<QLineEdit>(form, "Edit_name")->setText("second");
        click(form, "btn2");

        QCOMPARE(form.LastThread(), first);
        // Has to be read before finishCopy, because the end of the first copy adds a success
        // message to the list.
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("数据库正在备份或还原，请稍候再试！")});
        QVERIFY(finishCopy(form));
        QVERIFY(!QFile::exists(QDir(live.folder()).filePath("dbbak/second.mdb")));
        QVERIFY(QFile::exists(QDir(live.folder()).filePath("dbbak/first.mdb")));
    }

    void restore_data()
    {
        QTest::addColumn<bool>("emrBackup");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("a backup of this system")
            << true << QStringList{QStringLiteral("您是否真的要还原数据库!"), QStringLiteral("操作成功")};
        QTest::newRow("another program's file")
            << false
            << QStringList{QStringLiteral("您是否真的要还原数据库!"), QStringLiteral("所选文件不是本系统的数据库备份，不能还原！")};
    }
    void restore()
    {
        QFETCH(bool, emrBackup);
        QFETCH(QStringList, texts);
        LiveDatabase live(MessageButton::Yes);
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        const QString chosen = QDir(live.folder()).filePath("chosen.mdb");
        // The copy is taken before setHospital below, so a successful restore must make the later
        // name disappear, while a refused one must leave it.
        if (emrBackup)
            QVERIFY(QFile::copy(live.file(), chosen));
        else
            QVERIFY(LiveDatabase::makeFile(chosen, 10));
        QVERIFY(live.setHospital("还原前的医院"));
        Tfm_Backup form;
        child<QTabWidget>(form, "spgcntrl")->setCurrentIndex(1);
        child<QLineEdit>(form, "Edit1")->setText(chosen);

        click(form, "suiButton2");
        // The refusal of a foreign file must already be recorded when the click returns, since
        // nothing is run to its end in that row.
        if (emrBackup)
            QVERIFY(finishCopy(form));

        QCOMPARE(live.messages().texts(), texts);
        // Checked in both rows: the program must be connected again after a restore and must not
        // lose its connection through a refusal.
        QVERIFY(live.db().isConnected());
        QCOMPARE(live.hospital(), emrBackup ? QString() : QStringLiteral("还原前的医院"));
    }

    // The expected texts also fix the order: the question comes first, and the file is looked at
    // only after Yes. The answer No therefore yields the question alone.
    void restoreNeedsFileAndYes_data()
    {
        QTest::addColumn<MessageButton>("answer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no") << MessageButton::No << "x.mdb" << QStringList{QStringLiteral("您是否真的要还原数据库!")};
        QTest::newRow("yes, no file chosen")
            << MessageButton::Yes << ""
            << QStringList{QStringLiteral("您是否真的要还原数据库!"), QStringLiteral("请先选择备份数据库文件！")};
    }
    void restoreNeedsFileAndYes()
    {
        QFETCH(MessageButton, answer);
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        LiveDatabase live(answer);
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;
        child<QLineEdit>(form, "Edit1")->setText(file);

        click(form, "suiButton2");

        QCOMPARE(live.messages().texts(), texts);
        QVERIFY(!form.LastThread());
    }

    void serverModeStoresAndCopiesNothing()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        // Must be set before the form is built, because the page is already disabled when the
        // constructor returns.
        DMod->ConKind = 1;
        Tfm_Backup form;
        QVERIFY(!child<QWidget>(form, "stbsht1")->isEnabled());
        child<QLineEdit>(form, "Edit_path")->setText("serverfolder");
        child<QLineEdit>(form, "Edit_name")->setText("server");

        click(form, "btn2");

        // The folder is still created in this mode, but the typed path is not stored and no copy
        // starts.
        QVERIFY(QDir(live.folder()).exists("serverfolder"));
        QVERIFY(!form.LastThread());
        QCOMPARE(live.messages().count(), 0);
        QCOMPARE(live.value("select manualbackupdbpath from Emr_Backup where id = 1").toString(), QStringLiteral("dbbak"));
        DMod->ConKind = 2;
    }

    void folderThatCannotBeMade()
    {
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;
        // Puts the folder below a regular file, so creating it fails whatever rights the test runs
        // with.
        child<QLineEdit>(form, "Edit_path")->setText(live.file() + "/inside");

        click(form, "btn2");

        QCOMPARE(live.messages().captions(), QStringList{QStringLiteral("错误：")});
        QCOMPARE(live.messages().texts(), QStringList{QStringLiteral("创建备份目录失败！")});
        QVERIFY(!form.LastThread());
    }

    void exitButtonsClose_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("page");
        QTest::newRow("backup page") << QByteArray("btn3") << 0;
        QTest::newRow("restore page") << QByteArray("suiButton3") << 1;
    }
    void exitButtonsClose()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, page);
        LiveDatabase live;
        QVERIFY2(live.isValid(), qPrintable(live.error()));
        Tfm_Backup form;
        // A form that was not shown is invisible anyway, and the final check would then prove
        // nothing.
        form.show();
        child<QTabWidget>(form, "spgcntrl")->setCurrentIndex(page);

        click(form, button.constData());

        QVERIFY(!form.isVisible());
    }
};

// The test class is declared in a source file, so its moc code has to be included after it, or the
// slots and the meta object would be undefined at link time.
QTEST_MAIN(TestBackupForm)
#include "test_backupform.moc"
