/*
 * Builds the three side panels around one record editor and ties them together: the panels ask the
 * editor for its active page, and the editor's signals tell them what has changed.
 */
#include "doctordesk/panels/recordpanels.h"

#include "doctordesk/panels/datagrouppanel.h"
#include "doctordesk/panels/subtemplatepanel.h"
#include "doctordesk/panels/typicalcasepanel.h"

#include "editor/record/Frm_Edit.h"

#include <QPointer>
#include <QTreeWidget>

RecordPanels MakeRecordPanels(Tfm_Edit &edit, QWidget *parent)
{
    // The panels keep copies of the callback below and belong to parent, not to the editor. The
    // guarded pointer makes them see no page once the editor is gone.
    const QPointer<Tfm_Edit> editor(&edit);
    const ActiveRecordPage activePage = [editor]() -> Tfm_EditSub * { return editor ? editor->CurrentPage : nullptr; };
    RecordPanels panels;
    panels.subTemplates = new SubTemplatePanel(parent, activePage);
    panels.dataGroups = new DataGroupPanel(parent, activePage);
    panels.typicalCases = new TypicalCasePanel(parent, activePage);
    edit.DataGroupTree = panels.dataGroups->tv_datagroup;
    edit.TypicalCaseTree = panels.typicalCases->tvlocal;
    QObject::connect(&edit, &Tfm_Edit::subTemplateFilter, panels.subTemplates, &SubTemplatePanel::SetBusinessItem);
    QObject::connect(&edit, &Tfm_Edit::dataGroupText, panels.dataGroups, &DataGroupPanel::DataGroupTextChanged);
    QObject::connect(&edit, &Tfm_Edit::dataGroupsChanged, panels.typicalCases, &TypicalCasePanel::DataGroupsChanged);
    // This link runs from panel to panel, without the editor in between.
    QObject::connect(panels.dataGroups, &DataGroupPanel::typicalCaseStored, panels.typicalCases,
                     &TypicalCasePanel::Reload);
    return panels;
}
