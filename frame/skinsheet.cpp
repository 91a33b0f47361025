/*
 * Sets the application font and then the style sheet, so a QApplication must exist before Apply()
 * runs. The font step does not depend on the theme file and stays in effect even when Apply()
 * returns false.
 */
#include "frame/skinsheet.h"

#include "platform/programfolder.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

bool SkinSheet::Apply()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : SansFamilies()) {
        if (installed.contains(family)) {
            // Starting from the current font keeps its size and weight; only the family changes.
            QFont font = QApplication::font();
            font.setFamilies({family});
            QApplication::setFont(font);
            break;
        }
    }
    QFile file(ProgramFolder::file(FileName()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

QString SkinSheet::FileName()
{
    return QStringLiteral("EmrSui.ssk");
}

QStringList SkinSheet::SansFamilies()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Droid Sans Fallback")};
}
