#pragma once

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

    // The temperature chart of the programs that carry it.
    struct Chart {
        int leftMargin = 20;             // of the chart page, in page pixels
        bool legend = true;              // the symbol legend beside the scales
        bool wrapScaleTexts = false;     // scale texts may wrap in their boxes
        bool coolingRangeTested = false; // "物理降温" is a decimal range-tested like the temperatures
        bool admissionCount = true;      // chart days are kept and matched per admission count
    };
    Chart chart;
    bool drugListMaintains = false; // the drug list is the maintaining form "资料列表", not the look-up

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
    };
    PageSetupDialog pageSetupDialog;

    static ProgramProfile forProgram(const QString &program);
    static const ProgramProfile &current();
    static void setCurrent(const ProgramProfile &profile);
};
