/*
 * Renders one model twice through a table view, first with the view's default delegate and then
 * with TextCellDelegate, and requires identical images. Each data row gives the texts, the
 * alignment and the row to select; the test lays the texts out in three columns. The view is built
 * anew for each image with the same settings, so the delegate is the one difference between them.
 */
#include "core/widgets/textcelldelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// The grid cell drawing of long read-only grids looks as the style's own item drawing looks: the
// same pixels for text that fits, elided text, a selected row and each alignment.
class TestTextCells : public QObject {
    Q_OBJECT
private slots:
    void drawnAsTheStyleDraws_data();
    void drawnAsTheStyleDraws();
};

namespace {

QImage drawn(QStandardItemModel &model, bool ours, int selectedRow)
{
    QTableView view;
    view.setModel(&model);
    // setItemDelegate does not take ownership, so the view is made the delegate's parent and
    // deletes it.
    if (ours)
        view.setItemDelegate(new TextCellDelegate(&view));
    view.setWordWrap(false);
    view.verticalHeader()->hide();
    view.horizontalHeader()->hide();
    for (int column = 0; column < model.columnCount(); ++column)
        view.setColumnWidth(column, 70);
    view.resize(260, 120);
    view.show();
    if (selectedRow >= 0)
        view.selectRow(selectedRow);
    QImage image(view.viewport()->size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; without the fill, areas left unpainted could differ
    // between the two images.
    image.fill(Qt::white);
    view.viewport()->render(&image);
    return image;
}

}

void TestTextCells::drawnAsTheStyleDraws_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("selectedRow");
    const QStringList fitting{"Z0001234", "张三", "是", "2012-01-01"};
    const QStringList tooLong{"内科一病区心血管组", "WWWWWWWWWWWWWW", "2012-01-01 10:00:00", "abcdefghijklmnop"};
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    QTest::newRow("fitting") << fitting << left << -1;
    QTest::newRow("too long, elided") << tooLong << left << -1;
    QTest::newRow("selected row") << (fitting + tooLong) << left << 0;
    QTest::newRow("centred") << (fitting + tooLong) << int(Qt::AlignCenter) << -1;
    // Four cells make rows of three and one, so the selected row 1 has one text and two empty
    // cells.
    QTest::newRow("right") << fitting << int(Qt::AlignRight | Qt::AlignVCenter) << 1;
}

void TestTextCells::drawnAsTheStyleDraws()
{
    QFETCH(QStringList, cells);
    QFETCH(int, alignment);
    QFETCH(int, selectedRow);
    QStandardItemModel model(0, 3);
    QList<QStandardItem *> row;
    for (const QString &text : cells) {
        auto *item = new QStandardItem(text);
        item->setTextAlignment(Qt::Alignment(alignment));
        row << item;
        if (row.size() == 3) {
            model.appendRow(row);
            row.clear();
        }
    }
    // The last row may be short: eight texts give rows of 3, 3 and 2.
    if (!row.isEmpty())
        model.appendRow(row);
    const QImage style = drawn(model, false, selectedRow);
    const QImage ours = drawn(model, true, selectedRow);
    QCOMPARE(ours.size(), style.size());
    QVERIFY(ours == style);
}

QTEST_MAIN(TestTextCells)
#include "test_textcells.moc"
