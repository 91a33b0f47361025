#pragma once

#include "core/profile/patientlistsettings.h"

#include <QString>
#include <QStringList>

// What differs between the five programs. Shared code reads the difference here and
// nowhere else.
struct ProgramProfile {
    enum class ExecErrors {
        Report,      // an execution error shows "数据库错误" and gives 0
        Silent,      // an execution error gives 0 without a message
        Transaction  // every execution runs in a transaction; an error rolls back silently
    };
    enum class HospitalNameSource { None, Table, Settings };

    QString program;          // executable name: "doctordesk"
    QString title;            // application title ("" when the entry sets none)
    QString version;          // version text compared with table ver
    int product = -1;         // row of table ver; -1 when the program has none
    QString singleCopyName;   // guard name when RunOne > 0; "" for no guard
    QString loginColumn;      // EMR_YHB column that admits a user; "" for none
    bool loginColumnInCheck = false; // CheckLogin itself tests the login column
    QString workstation;      // EMR_QX.workstation of the program's rights
    QString defaultUser;      // default of SQL_LINK/User
    ExecErrors execErrors = ExecErrors::Report;
    HospitalNameSource hospitalName = HospitalNameSource::None;
    enum class BackupCommands { None, One, AutomaticManualRestore };

    bool keepsLog = false;        // opens "LOG.DATE"
    BackupCommands backupCommands = BackupCommands::None; // main-window commands of "备份与还原"
    bool showsNews = false;       // the news window "病历资讯"
    bool userFromTable = false;   // the signed-in user is read from EMR_YHB (with viewkb), not the users view
    bool startsServerLauncher = false;
    bool knowsLocalInstance = false; // connection kind 0
    bool hasBuildTemperatureChart = true;
    bool hasServerTime = true;
    bool reportsFailedConnect = false; // "数据库连接失败。程序将退出" after a failed connect
    bool opensHisLink = false;         // opens the HIS connection at start when HisInterface is on
    bool loadsInterfaceLibrary = false; // binds "Interface.dll" at start
    bool readsDeviceSettings = false;  // card-reader and caption keys into the data module
    bool loginIsMainForm = false;      // the entry opens the login window as its main form
    bool entryCreatesAppData = false;  // the entry creates TD_APPDATA
    bool entryCreatesDateXml = false;  // the entry creates a TDateXML
    bool elementsHaveDataGroups = true; // the element dialog offers the kind "数据组" and its group box
    bool elementsHaveResultText = true; // the element dialog sets resulttext
    bool storedSymbols = true;          // the symbol picker keeps an edited set in EMR_SYMBOL

    // Patient, document and template lists of the database object.
    enum class DocumentList {
        AdmissionWithDefaults, // one admission, doctors' and nursing records, default documents on request
        AllAdmissions,         // doctors' records of every admission
        AllAdmissionsByKind,   // every admission, doctors' or nursing records by record kind
        AdmissionByKind        // one admission, doctors' or nursing records by record kind
    };
    DocumentList documentList = DocumentList::AdmissionWithDefaults;
    bool patientListByDoctor = true;     // QueryPatients filters by and opens the attending doctor
    bool countsOneAdmission = false;     // CountItemDocuments counts the records of one admission
    bool templateListsUseCount = false;  // template lists add the column 模板使用次数
    bool templateQueryAllPersonal = false; // GetTemplateQuerySql lists every user's personal templates
    bool olderTemplateList = false;      // GetTemplateListSql without the department package; department
                                         // nodes below "专科模板"
    QStringList ownCategories;           // the only categories of template roots, enabled categories and
                                         // all items; empty for every category
    bool ownCategoriesEverywhere = false; // also GetCategories and the root of GetTemplateQuerySql
    bool templateTreeOwnDepartment = false; // "专科模板" of the template trees lists only the user's
                                            // department while the data module's OwnDeptTemplates is on

    // The temperature chart of the programs that carry it.
    struct Chart {
        int leftMargin = 20;             // of the chart page, in page pixels
        bool legend = true;              // the symbol legend beside the scales
        bool wrapScaleTexts = false;     // scale texts may wrap in their boxes
        bool coolingRangeTested = false; // "物理降温" is a decimal range-tested like the temperatures
        bool admissionCount = true;      // chart days are kept and matched per admission count
        // nursedesk's older chart: its window, its entry form of the first day layout and its renderer
        // (header, lower rows, scales and events of that layout).
        bool olderStation = false;
    };
    Chart chart;
    bool drugListMaintains = false; // the drug list is the maintaining form "资料列表", not the look-up
    // The code-table editor of positions, titles and occupations takes names in its grid: "新  增" a
    // row, "保  存" posts it under the next code, "删  除" unasked, no "修改" and no duplicate check.
    bool codeTablesInGrid = false;

    // The ICD-10 dictionary form of the clinical programs.
    struct Icd10Form {
        enum class Tools {
            Hidden,     // look-up by the tree only
            Editing,    // entry commands; the search boxes double as entry boxes
            EntryBoxes, // entry commands with boxes of their own, "退出" among them, shown in picker mode too
            SearchOnly  // the search boxes with "查 询" and "退  出"
        };
        Tools tools = Tools::Hidden;
        bool insertChoice = false;        // the picker for "病历编辑" offers "插入内容:" 名称/编码
        bool insertOnlyForEditor = false; // "插入" only for the caller "病历编辑"
        bool doubleClickPicks = true;
        bool editNeedsNode = true;        // 修改 and 删除 ask for a chosen node first
        QString noKindText = QStringLiteral("请先选择左边的类别！");
    };
    Icd10Form icd10;
    // Document object, element filling and the small shared dialogs.
    bool loadsCodecLibrary = true;       // documents bind the codec library
    bool templatesAsText = false;        // templates are stored in the text form (else packed)
    qint64 templateTextLimit = 0;        // largest text body a template load takes; 0 for no limit
    bool writesRecordTime = false;       // saving a doctor's record sets ZHXGRQ to the server time
    bool fillsElements = true;           // elements are filled from the patient's data
    bool fillsDataGroupElements = false; // the element kind "数据组" is known and filled
    bool wideEmptyNameMessage = false;   // the input box says "名称不能为空！" instead of "名称不能为空!"
    bool dataGroupChooserOnEnter = false; // the data-group chooser filters on Enter and shows five columns
    // Document services' item tags and keywords.
    bool easyElements = true;   // CEmr inserts, collects and fills easy elements and saves content with them
    bool keywordDialogs = true; // the keyword dialogs and the CEmr operations that open them
    // Page set-up, printing and the element-group designer of the document services.
    struct PagePrinting {
        bool printHidesBackColors = false; // printing hides the text styles' back colours and gives them back
        bool setupSetsPaper = false;       // page set-up sets the paper from the list, custom sizes stored
        bool designerOkInert = false;      // the element-group designer's "OK" does nothing
        bool designerWrapsAnywhere = false; // the designer breaks lines anywhere, also inside words
    };
    PagePrinting pagePrinting;
    // The page set-up dialog of the program.
    struct PageSetupDialog {
        bool sizeBoxes = true;           // the width and height boxes are shown
        bool digitsOnlySizes = false;    // the size boxes take digits only
        bool sizesInCaptions = false;    // built-in papers show their size and none is chosen at first
        bool paperHandlers = true;       // choosing a paper or an orientation fills the size boxes and turns the margins
        QString startWidth = QStringLiteral("210 "); // the width box's text at opening
    };
    PageSetupDialog pageSetupDialog;

    // The template forms: attributes, chooser, management, designers and sub-templates.
    struct TemplateForms {
        bool attributesLog = true;         // the attribute dialog writes "新增"/"修改" log rows
        bool attributesReadKind = true;    // a stored template opens with its kind
        bool newTemplatePersonal = true;   // a new template is personal, the other kinds locked
        bool kindButtons = true;           // kind buttons and department box; without them every save is personal
        bool basicInfoOnce = true;         // business item '62' holds one template at most
        QString standardCaption = QStringLiteral("标准模板");
        bool subHospitalWide = true;       // sub-templates of the department "全部" are hospital-wide (kind 2), with their root
        bool subPlainTree = false;         // the sub-template tree has no check boxes, buttons or exchange, a context menu instead
        bool subSections = false;          // the sub-template attributes show the section box and "启用"
        bool subItemAll = true;            // the sub-template business item list starts with "全部"
        bool subOlderDesigner = false;     // the sub-template designer's "文本属性(&T)", "页眉", "页脚" and "是否显示页数"
        enum class PreviewMenu {
            PagePreview, // "打印预览" opens the print preview
            SwitchView,  // "打印预览" switches the editor between edit view and preview
            TogglePreview, // "打印预览" switches through CEmr::TogglePreview, hiding back colours in preview
            Inert        // "打印预览" does nothing
        };
        PreviewMenu subPreviewMenu = PreviewMenu::PagePreview;
        bool subPreviewTool = false;       // the sub-template designer's "Main" bar has the print preview button

        // The new-record template chooser.
        enum class ChooserSearch {
            OwnKinds,     // standard, the department's specialty and the user's personal templates
            NursingItems, // templates of the nursing business items, of any kind
            Everything    // every template
        };
        QString chooserCaption = QStringLiteral("添加病历");
        QStringList chooserRoots{QStringLiteral("医生方案模板"), QStringLiteral("常用模板"), QStringLiteral("标准模板"),
                                 QStringLiteral("专科模板"), QStringLiteral("个人模板")};
        bool chooserTree = true;           // the panel of tree and department box
        bool chooserDepartmentBox = true;
        bool chooserOnline = true;         // the local and on-line choice
        bool chooserPreview = true;
        bool chooserCountsUse = true;      // OK raises usecount; node lists ordered by it
        ChooserSearch chooserSearch = ChooserSearch::OwnKinds;
        bool chooserNursingRecords = false; // the single-copy check looks at the nursing records
        QString chooserPresetName;          // preset of the name box; the list waits for the first search

        // Template management.
        QStringList managementRoots{QStringLiteral("标准模板"), QStringLiteral("专科模板"), QStringLiteral("个人模板"),
                                    QStringLiteral("本科模板套餐")};
        bool managementOwnOnly = true;       // change, delete and design only the user's own personal templates
        bool managementPresetsPersonal = true; // the attribute dialog opens on "个人模板", kind buttons locked
        bool managementDoctorTools = true;   // popup menu, "模板套餐" setting, "在线模板" and the operation log
        bool managementSearchAfterEdit = false; // after a new or changed template the name search runs again
        bool managementDepartmentBox = false;
        bool managementListsByUse = false;   // node lists ordered by usecount
        bool managementPlanButton = false;   // "医生方案模板设置"
        ChooserSearch managementSearch = ChooserSearch::OwnKinds; // OwnKinds here: the user's personal ones only

        // The template designer.
        enum class PageNumbers {
            Choice,      // "<共 页 第 页>" or "< 第 页>", stored in Sort
            Independent, // both items may be checked; the clicked one wins; stored in Sort
            ShowFlag     // "是否显示页数" alone: "第 n 页", stored in showPageNo
        };
        PageNumbers designerPageNumbers = PageNumbers::Choice;
        bool designerShowsPageFlag = false;  // the check mark of "是否显示页数" shows showPageNo (read only)
        bool designerZoomBox = true;         // else a zoom above 100 % goes back to 100 %
        bool designerExtras = true;          // "存为数据组" and "选择框"
        bool designerRvf = true;             // "另存为RVF", "打开RVF" and the preview tool button
        bool designerSaveAs = false;         // "另存为": the page as a new template
        bool designerSavedMessage = false;   // "保存成功！" after a save
        bool designerUnprotect = false;      // style conversion 11 and unprotected typing
        QString designerKeywordCaption = QStringLiteral("关键字");
        bool designerGroupEditor = true;     // the keyword menu's "元素组编辑"
        bool designerMenuCommands = true;    // else the editor's stock items of the main menus do nothing (the tool bars keep theirs)
        PreviewMenu designerPreviewMenu = PreviewMenu::PagePreview;

        // The business-domain editor's tree shows the data module's state icons: 8 for a category, 6
        // for an item.
        bool businessTreeIcons = false;
    };
    TemplateForms templates;

    // Template exchange files.
    struct TemplateExchange {
        bool subTemplates = false; // kind 1 exchanges sub-templates (".subemr"); the file dialogs start in
                                   // "模板" or "子模板" of the program folder, made when missing; the
                                   // replace question of an existing file names its path
        bool proposesName = true;  // exporting one template proposes its name as the file name
        bool listsOneFile = false; // the listing opens one file, not several
        // The export and import dialog.
        bool dialogLog = false;     // the operation log of module "模板导出导入"
        bool dialogPerFile = false; // "导出成多个文件"
        bool dialogFilter = true;   // name and sex boxes; template management hands its chosen template
        bool importEnds = true;     // an import run closes the dialog with OK; else it stays open for another
        QString dialogNothingChecked = QStringLiteral("请先选择模板！");
        QString dialogClearCaption = QStringLiteral("清  空");
    };
    TemplateExchange templateExchange;

    // The nursing record editor: warddesk's, recorddesk's record view and nursedesk's older copy.
    struct NursingEditor {
        bool readOnlyView = false;         // records always open read-only; no record number opens the front page
        bool recordsInDoctorTable = false; // every record is a row of EMR_BGBLB
        bool pageNumberStyles = true;      // "<共 页 第 页>" and "<第 页>" kept in GKBZ; else "是否显示页数" alone
        bool byAdmissionCount = true;      // counting, numbering and the discharge test take the admission count too
        bool rightsEditState = false;      // another user's patient opens editable by the group's edit or delete right
        bool qualityMessage = false;       // the context menu's "质控消息发送"
        bool printMenuOnly = false;        // the button "打印" has only its drop-down
        bool minuteCaptionsMM = false;     // the time items read "HH:MM" for "HH:NN"
    };
    NursingEditor nursingEditor;
    PatientListSettings patientList; // the patient list's query, window, cards and actions

    static ProgramProfile forProgram(const QString &program);
    static const ProgramProfile &current();
    static void setCurrent(const ProgramProfile &profile);
};
