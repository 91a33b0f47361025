/*
 * Turns a report's caption into the path of its .doc file and hands that to the desktop or to a
 * handler set beforehand. The caption is the only link between menu item and file, so rewording
 * one in Captions calls for renaming the file too.
 */
#include "recorddesk/reports/wordreports.h"

#include "platform/programfolder.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace WordReports {

namespace {

Opener &opener()
{
    // Created at first use and shared by Open and SetOpener; returned by reference so that
    // SetOpener can replace it.
    static Opener current;
    return current;
}

} // namespace

QStringList Captions()
{
    return {QStringLiteral("门诊诊疗人数统计表"), QStringLiteral("医技科室统计表"), QStringLiteral("急诊科统计表"),
            QStringLiteral("医疗工作年报表"), QStringLiteral("全年手术统计表"), QStringLiteral("四年医疗对比统计表"),
            QStringLiteral("科室汇总医疗工作年报表"), QStringLiteral("单病种考核和督查控制统计表"),
            QStringLiteral("住院患者死因顺位表"), QStringLiteral("医务日报表"), QStringLiteral("医务月报表")};
}

QString PathOf(const QString &caption)
{
    return QDir(ProgramFolder::path()).filePath(QStringLiteral("报表/") + caption + QStringLiteral(".doc"));
}

bool Open(const QString &caption)
{
    const QString path = PathOf(caption);
    // A folder of that name is refused too, before any handler is called.
    if (!QFileInfo(path).isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(path);
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

QMenu *MakeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pm_reports"));
    // The object names count along with Captions, so a caption inserted in the middle shifts the
    // names after it.
    int number = 14;
    for (const QString &caption : Captions()) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QStringLiteral("N") + QString::number(number++));
        // The caption is captured by value because the loop's reference ends before the click.
        QObject::connect(item, &QAction::triggered, menu, [caption] { Open(caption); });
    }
    return menu;
}

void SetOpener(Opener opener_)
{
    opener() = std::move(opener_);
}

} // namespace WordReports
