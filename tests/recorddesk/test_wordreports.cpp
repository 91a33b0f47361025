/*
 * Opens report documents through the menu and through a direct call, in a temporary program folder
 * and with recording hooks in place of the opener and the message responder. Qt Test runs init and
 * cleanup around each data row, so a row starts with no files, no handed URLs and a message count
 * of zero. The hooks write to the members that the test bodies compare afterwards.
 */
#include "recorddesk/reports/wordreports.h"

#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

class TestWordReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensEachReport_data();
    void opensEachReport();
    void quietWhenNotOpened_data();
    void quietWhenNotOpened();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QList<QUrl> m_opened;
    bool m_handlerTakes = true;
    int m_messages = 0;
};

void TestWordReports::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_folder->path());
    // The test files go into this subfolder, and opening a file for writing does not create a
    // missing folder.
    QDir(m_folder->path()).mkdir(QStringLiteral("报表"));
    m_opened.clear();
    m_handlerTakes = true;
    m_messages = 0;
    WordReports::SetOpener([this](const QUrl &url) {
        m_opened << url;
        return m_handlerTakes;
    });
    MessageService::setResponder([this](const MessageRequest &) {
        ++m_messages;
        return MessageButton::Ok;
    });
}

void TestWordReports::cleanup()
{
    // The hooks from init capture this object, so they are taken out again before it can go away.
    WordReports::SetOpener({});
    MessageService::setResponder({});
}

void TestWordReports::opensEachReport_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    const QStringList captions{"门诊诊疗人数统计表", "医技科室统计表", "急诊科统计表", "医疗工作年报表",
                               "全年手术统计表", "四年医疗对比统计表", "科室汇总医疗工作年报表",
                               "单病种考核和督查控制统计表", "住院患者死因顺位表", "医务日报表", "医务月报表"};
    // Ids follow the list order from 14: index 0 is N14 and index 10, the last, is N24.
    for (int i = 0; i < captions.size(); ++i)
        QTest::addRow("N%d", 14 + i) << 14 + i << captions.at(i);
}

void TestWordReports::opensEachReport()
{
    QFETCH(int, item);
    QFETCH(QString, caption);
    const QString path = QDir(m_folder->path()).filePath(QStringLiteral("报表/") + caption + QStringLiteral(".doc"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget owner;
    QMenu *menu = WordReports::MakeMenu(&owner);
    QCOMPARE(menu->actions().size(), 11);
    QAction *action = menu->findChild<QAction *>(QStringLiteral("N%1").arg(item));
    QVERIFY(action);
    QCOMPARE(menu->actions().indexOf(action), item - 14);
    QCOMPARE(action->text(), caption);
    action->trigger();
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(m_messages, 0);
}

void TestWordReports::quietWhenNotOpened_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("takes");
    QTest::addColumn<int>("handed");
    // A missing file has to end Open before the opener is asked: nothing is handed over although
    // the handler would take it.
    QTest::newRow("file missing") << false << true << 0;
    QTest::newRow("handler refuses") << true << false << 1;
}

void TestWordReports::quietWhenNotOpened()
{
    QFETCH(bool, present);
    QFETCH(bool, takes);
    QFETCH(int, handed);
    if (present) {
        QFile file(WordReports::PathOf(QStringLiteral("医务日报表")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_handlerTakes = takes;
    QVERIFY(!WordReports::Open(QStringLiteral("医务日报表")));
    QCOMPARE(m_opened.size(), handed);
    QCOMPARE(m_messages, 0);
}

QTEST_MAIN(TestWordReports)
#include "test_wordreports.moc"
