#pragma once

#include <QSize>
#include <QString>

// How one program's patient list differs: query, window, cards and the actions it offers. The
// programs share the forms; each reads its differences here, chosen by the program profile.
struct PatientListSettings {
    enum class Scope { DepartmentAndViewable, OwnDepartment, Hospital };
    enum class Order { ByState, BedThenName, BySortBox };
    enum class BedOrder { NonEmptyFirst, EmptyFirst, WhenSortBoxBed, Never };
    enum class Cards { Doctor, Nurse };
    enum class Actions { None, Doctor, Nurse };

    QSize cell{185, 90};
    Scope scope = Scope::DepartmentAndViewable;
    Order order = Order::ByState;
    BedOrder bedOrder = BedOrder::NonEmptyFirst;
    Cards cards = Cards::Doctor;
    Actions actions = Actions::Doctor;
    bool delegations = true;
    bool countLabel = true;
    bool advancedFilters = true;     // the advanced panel with case number, diagnosis, doctor and dates
    bool departmentLists = true;     // the department lists, changed under the whole-hospital right
    bool dateCheck = true;           // a start after an end is refused
    bool archivedState = true;       // the state list offers "归档"
    bool stateFilter = true;
    bool wardFilter = false;         // recorddesk's ward box
    bool sortBox = false;            // "排序方式:"
    bool popupMenu = true;           // "时间排序", "名字排序"
    bool keysRunQuery = true;        // Enter in the text filters and a state change run the query
    bool doctorByName = false;       // the doctor filter compares names; empty is the signed-in user
    bool rowCheck = false;           // rows of other doctors only with a show, edit or delete right
    bool distinctRows = false;
    bool readsArchived = true;
    bool readsCount = true;          // the admission count is read and made current
    bool setsSex = true;
    bool setsArchived = true;        // a click sets the archived flag (else clears it)
    bool setsNotOwn = false;         // a click sets the not-own flag
    bool nurseRegistration = false;  // typed admission count, photo, barcode, identity number check

    static PatientListSettings forProgram(const QString &program);
};
