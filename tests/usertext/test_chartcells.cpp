#include "chart/twdgriddelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

// The vital-sign grid's cells: digits typed into 事件时间 make a time, an empty one stays empty, and
// Enter goes on to the next cell's editor.
class TestChartCells : public QObject {
    Q_OBJECT
private slots:
    void eventTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("digits") << "1030" << "10:30";
        QTest::newRow("three digits") << "905" << "09:05";
        QTest::newRow("with colon") << "14:30" << "14:30";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no time") << "2561" << "2561";
    }
    void eventTime()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QTableWidget grid(2, 10);
        grid.setItemDelegate(new TwdGridDelegate(false, &grid));
        for (int c = 0; c < 10; ++c)
            grid.setItem(0, c, new QTableWidgetItem);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentCell(0, 8);
        grid.editItem(grid.item(0, 8));
        auto *editor = grid.findChild<QLineEdit *>("eventTimeEditor");
        QVERIFY(editor);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid.item(0, 8)->text(), stored);
        QCOMPARE(grid.currentColumn(), 9);
        // The next cell's editor is open: typing goes on there.
        QVERIFY(grid.indexWidget(grid.currentIndex()) || QApplication::focusWidget() != &grid);
    }
};

QTEST_MAIN(TestChartCells)
#include "test_chartcells.moc"
