/*
 * Builds the patient-list settings of one program by starting from the struct's member defaults
 * and overwriting what differs. Three program names have a branch here; any other name, such as
 * "doctordesk" or "admindesk", gets the defaults unchanged. ProgramProfile::forProgram calls this
 * and keeps the result in its patientList.
 */
#include "core/profile/patientlistsettings.h"

// The comparison is case-sensitive, so "NurseDesk" would silently get the defaults. A default
// changed in the header reaches every program whose branch does not set that member.
PatientListSettings PatientListSettings::forProgram(const QString &program)
{
    PatientListSettings s;
    if (program == QLatin1String("nursedesk")) {
        s.cell = {160, 85};
        s.scope = Scope::OwnDepartment;
        s.order = Order::BedThenName;
        s.bedOrder = BedOrder::EmptyFirst;
        s.cards = Cards::Nurse;
        s.actions = Actions::Nurse;
        s.delegations = false;
        s.departmentLists = false;
        s.dateCheck = false;
        s.archivedState = false;
        s.popupMenu = false;
        s.keysRunQuery = false;
        s.doctorByName = true;
        s.rowCheck = true;
        s.setsSex = false;
        // setsArchived keeps its default true, so a click here sets both flags.
        s.setsNotOwn = true;
        s.nurseRegistration = true;
    } else if (program == QLatin1String("recorddesk")) {
        s.cell = {160, 85};
        s.scope = Scope::Hospital;
        s.order = Order::BySortBox;
        s.bedOrder = BedOrder::WhenSortBoxBed;
        s.cards = Cards::Nurse;
        s.actions = Actions::None;
        s.delegations = false;
        s.countLabel = false;
        s.advancedFilters = false;
        s.departmentLists = false;
        s.dateCheck = false;
        s.stateFilter = false;
        // The ward box comes on as the state filter goes off.
        s.wardFilter = true;
        s.sortBox = true;
        s.popupMenu = false;
        s.keysRunQuery = false;
        s.readsArchived = false;
        s.setsSex = false;
        s.setsArchived = false;
    } else if (program == QLatin1String("warddesk")) {
        // No cell size is set here, so the cards stay 185 by 90 instead of the 160 by 85 of the
        // two branches above.
        s.scope = Scope::OwnDepartment;
        s.order = Order::BySortBox;
        s.bedOrder = BedOrder::Never;
        s.cards = Cards::Nurse;
        s.actions = Actions::None;
        s.delegations = false;
        s.countLabel = false;
        s.advancedFilters = false;
        s.departmentLists = false;
        s.dateCheck = false;
        s.sortBox = true;
        s.popupMenu = false;
        s.keysRunQuery = false;
        s.distinctRows = true;
        s.readsArchived = false;
        s.setsSex = false;
    }
    return s;
}
