#pragma once

class DataGroupPanel;
class QWidget;
class SubTemplatePanel;
class Tfm_Edit;
class TypicalCasePanel;

// The three side panels of the record page, working on the record editor's active page.
struct RecordPanels {
    SubTemplatePanel *subTemplates = nullptr;
    DataGroupPanel *dataGroups = nullptr;
    TypicalCasePanel *typicalCases = nullptr;
};

// Makes the panels (children of parent) over edit's active page, connects the editor's reports
// (business item of the active page, changed data-group texts, changed typical cases) to them and
// hands the editor their two trees. The host places the panels and connects "隐藏".
RecordPanels MakeRecordPanels(Tfm_Edit &edit, QWidget *parent);
