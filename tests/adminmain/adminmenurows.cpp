/*
 * Writes first-level menus and their items into the test database through named placeholders, and
 * builds BMP bytes to serve as an item's picture. AddItems makes its rows by way of AddItem, so
 * counted and single items are stored alike.
 */
#include "tests/adminmain/adminmenurows.h"

#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QImage>

namespace AdminMenuRows {

bool AddMenu(TestDatabase &db, const QString &id, const QString &name)
{
    return db.exec(QStringLiteral("INSERT INTO Emr_FirstMenu (firstmenuid, firstmenuname) VALUES (:id, :name)"),
                   {{QStringLiteral(":id"), id}, {QStringLiteral(":name"), name}});
}

bool AddItem(TestDatabase &db, const QString &code, const QString &menu, const QString &name, bool visible,
             const QByteArray &image)
{
    // A null image is bound as a typed null, so the row carries no picture; an array that is empty
    // but not null is bound as it stands.
    return db.exec(QStringLiteral("INSERT INTO Emr_SecondMenu (secondmenuid, firstmenuid, secondmenuname, "
                                  "secondmenuinfo, secondmenuimage, visible) "
                                  "VALUES (:code, :menu, :name, :info, :image, :visible)"),
                   {{QStringLiteral(":code"), code},
                    {QStringLiteral(":menu"), menu},
                    {QStringLiteral(":name"), name},
                    {QStringLiteral(":info"), name + QStringLiteral("的说明")},
                    {QStringLiteral(":image"), image.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : image},
                    {QStringLiteral(":visible"), visible ? 1 : 0}});
}

bool AddItems(TestDatabase &db, const QString &menu, int count, int first)
{
    for (int n = first; n < first + count; ++n) {
        // For menu "01" n = 7 gives "0107"; from 100 on the number takes three digits.
        const QString code = menu + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // Rows inserted before a failed one stay in the table.
        if (!AddItem(db, code, menu, QStringLiteral("项目") + code))
            return false;
    }
    return true;
}

QByteArray BmpIcon(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace AdminMenuRows
