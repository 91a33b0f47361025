#pragma once

#include <QString>
#include <functional>

struct ProgramProfile;

// The signed-in user as the template lists see it.
struct TemplateUser {
    QString name;
    QString deptNo;
    QString deptName;
    bool ownDeptTemplates = false; // the specialty root shows the user's department only
};

// What a database object needs of the program it serves, given by its creator: the program's
// profile (kept by reference, so it may change while the object lives) and the signed-in user.
struct DatabaseContext {
    // Never null; without a profile of its creator the object uses a default one.
    const ProgramProfile *profile = nullptr;
    // The user the template lists are for; empty texts without it.
    std::function<TemplateUser()> user;
    // Connection kind 2 refuses a file that holds no database of this system (no table EMR_YHB,
    // an empty file too), as it refuses a file that is no SQLite database.
    bool refusesForeignFile = false;
};
