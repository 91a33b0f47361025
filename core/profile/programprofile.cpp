/*
 * Builds the full set of differences for a program name and holds the one profile that the running
 * process reads. forProgram works in layers: member defaults, settings shared by groups of
 * programs, the program's own branch, then values computed from the name at the end. A later layer
 * overwrites an earlier one, so the order of the blocks matters. current() and setCurrent() both
 * go through one function-local object, which starts as doctordesk until another profile is set.
 */
#include "core/profile/programprofile.h"

namespace {
// Hands out a mutable reference, so reading and replacing the profile work on the same object. The
// anonymous namespace keeps it out of reach of other source files, which have to go through
// current() and setCurrent().
ProgramProfile &currentProfile()
{
    // Built on the first call rather than at program start, so code that runs during static
    // initialisation of another source file still finds a complete profile.
    static ProgramProfile profile = ProgramProfile::forProgram(QStringLiteral("doctordesk"));
    return profile;
}
}

// Returns a fresh value and leaves the current profile alone; the caller passes it to setCurrent
// to make it active. An unknown name is not refused: it gets the defaults plus the older-line
// block, with an empty title and version and product -1.
ProgramProfile ProgramProfile::forProgram(const QString &program)
{
    ProgramProfile p;
    p.program = program;
    p.patientList = PatientListSettings::forProgram(program);
    // The test is for "not doctordesk", so a newly added program falls into the older line unless
    // this condition is extended.
    if (program != QLatin1String("doctordesk")) {
        // What the four programs of the older line share.
        p.startsServerLauncher = true;
        p.readsDeviceSettings = true;
        p.loginIsMainForm = true;
        p.patientListByDoctor = false;
        p.olderTemplateList = true;
        p.hasServerTime = false;
        // Provisional for nursedesk, whose own branch below turns it on again. Moving this block
        // behind the branches would lose that.
        p.hasBuildTemperatureChart = false;
    }
    // admindesk is left out on purpose of the condition and keeps the three defaults of true,
    // although it belongs to the older line above.
    if (program == QLatin1String("nursedesk") || program == QLatin1String("recorddesk")
        || program == QLatin1String("warddesk")) {
        p.elementsHaveDataGroups = false;
        p.elementsHaveResultText = false;
        p.storedSymbols = false;
    }
    // Much of this program's behaviour comes from the member defaults, for example the document
    // list, the error reporting and the template chooser, so changing a default in the header
    // changes doctordesk first.
    if (program == QLatin1String("doctordesk")) {
        p.title = QStringLiteral("EMR电子病历");
        p.version = QStringLiteral("6.3.4.0");
        p.product = 0;
        p.singleCopyName = QStringLiteral("电子病历");
        // loginColumnInCheck stays false here, while the other three programs with a login column
        // set it to true.
        p.loginColumn = QStringLiteral("DoctorWorkStation");
        p.workstation = QStringLiteral("医生工作站");
        p.defaultUser = QStringLiteral("sa");
        p.keepsLog = true;
        p.backupCommands = BackupCommands::One;
        // doctordesk opens the element groups from the sub-template designer only.
        p.templates.designerGroupEditor = false;
        p.showsNews = true;
        p.userFromTable = true;
        p.reportsFailedConnect = true;
        p.opensHisLink = true;
        p.templatesAsText = true;
        // Applies to the text body of a template. admindesk also stores templates as text but
        // leaves the limit at 0, which means no limit.
        p.templateTextLimit = 1536000;
        // The time written is the server's; doctordesk is also the one known program that keeps
        // hasServerTime on.
        p.writesRecordTime = true;
        p.fillsDataGroupElements = true;
        p.easyElements = false;
        p.keywordDialogs = false;
        p.templateExchange.subTemplates = true;
        p.templateExchange.dialogLog = true;
        p.templateExchange.dialogPerFile = true;
        p.templateExchange.dialogNothingChecked = QStringLiteral("请选择导入的模板！");
    } else if (program == QLatin1String("admindesk")) {
        p.backupCommands = BackupCommands::AutomaticManualRestore;
        p.version = QStringLiteral("5.9.4");
        p.product = 2;
        p.singleCopyName = QStringLiteral("系统工作站");
        p.loginColumn = QStringLiteral("SysManager");
        p.loginColumnInCheck = true;
        p.workstation = QStringLiteral("系统管理工作站");
        p.documentList = DocumentList::AllAdmissions;
        p.templateQueryAllPersonal = true;
        p.execErrors = ExecErrors::Silent;
        p.entryCreatesAppData = true;
        p.entryCreatesDateXml = true;
        p.templatesAsText = true;
        p.fillsElements = false;
        p.wideEmptyNameMessage = true;
        p.dataGroupChooserOnEnter = true;
        p.easyElements = false;
        p.templates.attributesLog = false;
        p.templates.attributesReadKind = false;
        p.templates.newTemplatePersonal = false;
        p.templates.subPlainTree = true;
        p.templates.subPreviewMenu = TemplateForms::PreviewMenu::SwitchView;
        p.templates.subPreviewTool = true;
        // The personal root is missing here, which fits newTemplatePersonal and
        // managementPresetsPersonal being off: a new template does not start as a personal one.
        p.templates.managementRoots = {QStringLiteral("标准模板"), QStringLiteral("专科模板")};
        p.templates.managementOwnOnly = false;
        p.templates.managementPresetsPersonal = false;
        p.templates.managementDoctorTools = false;
        p.templates.managementSearchAfterEdit = true;
        p.templates.managementPlanButton = true;
        p.templates.designerShowsPageFlag = true;
        p.templates.designerZoomBox = false;
        p.templates.designerSaveAs = true;
        p.templates.designerUnprotect = true;
        p.templates.managementSearch = TemplateForms::ChooserSearch::Everything;
    } else if (program == QLatin1String("recorddesk")) {
        // singleCopyName stays empty in this branch, so recorddesk runs without the single-copy
        // guard.
        p.version = QStringLiteral("5.1.0.0");
        p.product = 3;
        p.loginColumn = QStringLiteral("recorddesk");
        p.loginColumnInCheck = true;
        p.workstation = QStringLiteral("病案管理工作站");
        p.documentList = DocumentList::AllAdmissionsByKind;
        // A non-empty list restricts the categories to these two; an empty one admits every
        // category. ownCategoriesEverywhere stays false here, so GetCategories and the root of
        // GetTemplateQuerySql are not restricted, unlike in warddesk.
        p.ownCategories = QStringList{QStringLiteral("EMR0601"), QStringLiteral("EMR0602")};
        p.execErrors = ExecErrors::Transaction;
        p.hospitalName = HospitalNameSource::Table;
        p.chart.leftMargin = 50;
        p.chart.legend = false;
        p.chart.wrapScaleTexts = true;
        p.chart.admissionCount = false;
        p.icd10.tools = Icd10Form::Tools::EntryBoxes;
        p.icd10.insertOnlyForEditor = true;
        p.icd10.doubleClickPicks = false;
        p.icd10.editNeedsNode = false;
        p.icd10.noKindText = QStringLiteral("请先选择类别！");
        p.templateExchange.proposesName = false;
        p.templateExchange.listsOneFile = true;
        p.templateExchange.dialogFilter = false;
        p.wideEmptyNameMessage = true;
        p.templates.attributesLog = false;
        // Without the kind buttons every save is personal, whatever the other template settings
        // say.
        p.templates.kindButtons = false;
        p.templates.basicInfoOnce = false;
        p.templates.designerPageNumbers = TemplateForms::PageNumbers::ShowFlag;
        p.templates.designerZoomBox = false;
        p.templates.designerExtras = false;
        p.templates.designerRvf = false;
        p.templates.designerKeywordCaption = QStringLiteral("关健字");
        p.templates.designerMenuCommands = false;
        p.templates.managementRoots = {QStringLiteral("标准模板"), QStringLiteral("个人模板")};
        p.templates.managementOwnOnly = false;
        p.templates.managementPresetsPersonal = false;
        p.templates.managementDoctorTools = false;
        p.templates.managementSearch = TemplateForms::ChooserSearch::NursingItems;
    } else if (program == QLatin1String("warddesk")) {
        p.version = QStringLiteral("5.9.4");
        p.product = 1;
        p.singleCopyName = QStringLiteral("住院护士工作站");
        p.loginColumn = QStringLiteral("warddesk");
        p.loginColumnInCheck = true;
        p.workstation = QStringLiteral("护士工作站");
        p.documentList = DocumentList::AdmissionByKind;
        p.countsOneAdmission = true;
        p.ownCategories = QStringList{QStringLiteral("EMR0601"), QStringLiteral("EMR0602")};
        // Extends the two categories above to GetCategories and the root of GetTemplateQuerySql;
        // it has no list to apply if ownCategories is empty.
        p.ownCategoriesEverywhere = true;
        p.execErrors = ExecErrors::Silent;
        p.hospitalName = HospitalNameSource::Table;
        p.chart.coolingRangeTested = true;
        p.templates.attributesLog = false;
        p.templates.basicInfoOnce = false;
        p.templates.standardCaption = QStringLiteral("基本模板");
        p.templates.chooserCaption = QStringLiteral("添加护理记录");
        p.templates.chooserRoots = {QStringLiteral("标准模板"), QStringLiteral("个人模板")};
        p.templates.chooserDepartmentBox = false;
        p.templates.chooserOnline = false;
        p.templates.chooserPreview = false;
        p.templates.chooserCountsUse = false;
        p.templates.chooserSearch = TemplateForms::ChooserSearch::NursingItems;
        p.templates.chooserNursingRecords = true;
        // Both page-number items may be checked at once in this mode, and the clicked one wins.
        // The next setting only displays showPageNo and does not write it.
        p.templates.designerPageNumbers = TemplateForms::PageNumbers::Independent;
        p.templates.designerShowsPageFlag = true;
        p.templates.designerZoomBox = false;
        p.templates.designerExtras = false;
        p.templates.designerRvf = false;
        p.templates.managementRoots = {QStringLiteral("标准模板"), QStringLiteral("个人模板")};
        p.templates.managementOwnOnly = false;
        p.templates.managementPresetsPersonal = false;
        p.templates.managementDoctorTools = false;
        p.templates.managementSearch = TemplateForms::ChooserSearch::NursingItems;
        p.templates.managementSearchAfterEdit = true;
        p.icd10.tools = Icd10Form::Tools::SearchOnly;
        p.icd10.insertChoice = true;
        p.icd10.insertOnlyForEditor = true;
        p.icd10.doubleClickPicks = false;
        p.wideEmptyNameMessage = true;
    } else if (program == QLatin1String("nursedesk")) {
        p.backupCommands = BackupCommands::One;
        p.templates.businessTreeIcons = true;
        p.title = QStringLiteral("电子病历个人版");
        p.version = QStringLiteral("4.5.8");
        p.documentList = DocumentList::AllAdmissions;
        p.templateListsUseCount = true;
        p.execErrors = ExecErrors::Transaction;
        p.hospitalName = HospitalNameSource::Settings;
        p.knowsLocalInstance = true;
        // Overrides the false set for the older line above, so this assignment has to stay after
        // that block.
        p.hasBuildTemperatureChart = true;
        p.loadsInterfaceLibrary = true;
        p.loadsCodecLibrary = false;
        p.entryCreatesAppData = true;
        p.icd10.tools = Icd10Form::Tools::Editing;
        p.drugListMaintains = true;
        p.codeTablesInGrid = true;
        // Takes effect only while the data module's OwnDeptTemplates is on.
        p.templateTreeOwnDepartment = true;
        p.templateExchange.proposesName = false;
        p.templateExchange.listsOneFile = true;
        p.templateExchange.dialogFilter = false;
        p.templateExchange.dialogClearCaption = QStringLiteral("全不选");
        p.icd10.insertChoice = true;
        p.templates.attributesLog = false;
        p.templates.attributesReadKind = false;
        p.templates.newTemplatePersonal = false;
        p.templates.basicInfoOnce = false;
        p.templates.standardCaption = QStringLiteral("基本模板");
        p.templates.subHospitalWide = false;
        p.templates.subPlainTree = true;
        p.templates.subPreviewMenu = TemplateForms::PreviewMenu::Inert;
        p.templates.subSections = true;
        p.templates.subItemAll = false;
        p.templates.subOlderDesigner = true;
        // The default holds five roots, so the list has to be emptied explicitly; the tree panel
        // that would show them is switched off as well.
        p.templates.chooserRoots = {};
        p.templates.chooserTree = false;
        p.templates.chooserDepartmentBox = false;
        p.templates.chooserOnline = false;
        p.templates.chooserPreview = false;
        p.templates.chooserSearch = TemplateForms::ChooserSearch::Everything;
        // With a preset name the chooser's list stays unfilled until the first search, which then
        // looks through every template.
        p.templates.chooserPresetName = QStringLiteral("护理");
        p.templates.managementRoots = {QStringLiteral("标准模板"), QStringLiteral("专科模板"), QStringLiteral("个人模板")};
        p.templates.managementOwnOnly = false;
        p.templates.managementPresetsPersonal = false;
        p.templates.managementDoctorTools = false;
        p.templates.managementDepartmentBox = true;
        p.templates.managementListsByUse = true;
        p.templates.designerPageNumbers = TemplateForms::PageNumbers::ShowFlag;
        p.templates.designerZoomBox = false;
        p.templates.designerExtras = false;
        p.templates.designerRvf = false;
        p.templates.designerSavedMessage = true;
        p.templates.designerKeywordCaption = QStringLiteral("关健字");
        p.templates.managementSearch = TemplateForms::ChooserSearch::Everything;
        p.chart.olderStation = true;
        p.chart.leftMargin = 10;
        p.chart.admissionCount = false;
    }
    // From here on values follow from the name alone and overwrite whatever a branch above may
    // have set for the same member. Change them here, not in the branches.
    const bool admindesk = program == QLatin1String("admindesk");
    const bool recordOrNurse = program == QLatin1String("recorddesk") || program == QLatin1String("nursedesk");
    // True for doctordesk, recorddesk and nursedesk: a finished import closes the dialog. For
    // admindesk and warddesk it stays open for another run.
    p.templateExchange.importEnds = !admindesk && program != QLatin1String("warddesk");
    p.pagePrinting.printHidesBackColors = admindesk || recordOrNurse;
    p.pagePrinting.setupSetsPaper = recordOrNurse;
    p.pagePrinting.designerOkInert = admindesk;
    p.pagePrinting.designerWrapsAnywhere = admindesk;
    // The next settings go together: recorddesk and nursedesk hide the size boxes, show the sizes
    // in the paper captions and drop the handlers that would fill those boxes. The other programs
    // have it the other way round.
    p.pageSetupDialog.sizeBoxes = !recordOrNurse;
    p.pageSetupDialog.sizesInCaptions = recordOrNurse;
    p.pageSetupDialog.digitsOnlySizes = program == QLatin1String("warddesk");
    p.pageSetupDialog.paperHandlers = !recordOrNurse;
    // The default text is "210" followed by a space. warddesk's boxes take digits only, so its
    // start text leaves the space out.
    if (program == QLatin1String("warddesk"))
        p.pageSetupDialog.startWidth = QStringLiteral("210");
    // Independent of subPreviewMenu: nursedesk toggles the preview here but has an inert item in
    // the sub-template designer, and recorddesk is inert here but keeps the page preview there.
    // doctordesk matches no case and keeps PagePreview.
    if (admindesk)
        p.templates.designerPreviewMenu = TemplateForms::PreviewMenu::SwitchView;
    else if (program == QLatin1String("nursedesk"))
        p.templates.designerPreviewMenu = TemplateForms::PreviewMenu::TogglePreview;
    else if (program == QLatin1String("recorddesk") || program == QLatin1String("warddesk"))
        p.templates.designerPreviewMenu = TemplateForms::PreviewMenu::Inert;
    // The nursing record editor's copies.
    if (program == QLatin1String("recorddesk")) {
        // warddesk has no case in this block because the NursingEditor defaults describe its
        // editor.
        p.nursingEditor.readOnlyView = true;
        p.nursingEditor.recordsInDoctorTable = true;
        p.nursingEditor.pageNumberStyles = false;
        p.nursingEditor.byAdmissionCount = false;
        p.nursingEditor.qualityMessage = true;
        p.nursingEditor.printMenuOnly = true;
    } else if (program == QLatin1String("nursedesk")) {
        // byAdmissionCount is not switched off as it is for recorddesk, so counting and numbering
        // still take the admission count.
        p.nursingEditor.recordsInDoctorTable = true;
        p.nursingEditor.pageNumberStyles = false;
        p.nursingEditor.rightsEditState = true;
        p.nursingEditor.printMenuOnly = true;
        p.nursingEditor.minuteCaptionsMM = true;
    }
    return p;
}

// The reference stays valid for the life of the process but follows later setCurrent calls; copy
// the profile if a fixed state is needed.
const ProgramProfile &ProgramProfile::current()
{
    return currentProfile();
}

// Replaces the whole profile by copy, so the argument may be a temporary. Values that code has
// already copied out of the old profile do not change, so call this before the windows and
// services read their settings.
void ProgramProfile::setCurrent(const ProgramProfile &profile)
{
    currentProfile() = profile;
}
