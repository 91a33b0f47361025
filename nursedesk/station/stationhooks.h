#pragma once

#include <QString>
#include <functional>

class QWidget;

// The station's administration forms as the main window and the first-run settings open them, each
// modally with its owner. The program sets the entries of the forms it links; a command whose entry
// is empty is offered disabled.
struct StationHooks {
    std::function<void(QWidget *owner)> wardsAndDepartments; // "科室病区设置"
    std::function<void(QWidget *owner)> passwords;           // "口令设置": the users
    std::function<void(QWidget *owner)> rightsGroups;        // the rights groups, behind the administrator lock
    // The code tables "职位", "职称" and "职业", by their title.
    std::function<void(QWidget *owner, const QString &title)> codeTable;
    std::function<void(QWidget *owner)> businessActivities;  // "业务活动设置"
};
