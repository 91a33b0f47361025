#pragma once

class QCoreApplication;

// Chinese in the parts of the windows that Qt itself draws: the print, file, font and colour
// dialogs, the standard buttons, the edit context menus, the calendar's month and day names.
namespace ChineseText {

// Makes Chinese (China) the default locale and installs Qt's own zh_CN translations, whatever the
// machine's locale; false when the translation file is missing (Qt's texts then stay English).
bool Install(QCoreApplication &app);

}
