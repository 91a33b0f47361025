/*
 * Runs the program's data module from start to shutdown. The constructor sets up what needs no
 * database and publishes the module as DMod; Start then creates and connects the database, settles
 * whether this copy may run, opens the HIS link, reads the hospital name and binds the interface
 * library. DataModuleDestroy undoes this in an order that keeps the database alive as long as
 * something needs it. Other code reaches the module through DMod or through contexts whose
 * functions read its state when called, and most database helpers require that Start has created
 * DataBase.
 */
#include "core/datamodule/tdmod.h"

#include "core/access/accesshooks.h"
#include "core/config/configmanage.h"
#include "core/config/outsidedrivers.h"
#include "core/db/databaseerrortext.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/pluginlibrary.h"
#include "platform/programfolder.h"
#include "platform/singlecopyguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

TDMod *DMod = nullptr;

namespace {

const QLatin1String kHospitalTable("EMR_HOSPITALSET");

using InterfaceCall = void (*)(TDMod *);

}

TDMod::TDMod(QObject *parent)
    : QObject(parent)
{
    Person = std::make_unique<CPerson>();
    const ProgramProfile &profile = ProgramProfile::current();
    Product = profile.product;
    // A placeholder until Start reads the real name; it isn't written back, because
    // m_hospitalNameRead is set only by readHospitalName.
    if (profile.hospitalName == ProgramProfile::HospitalNameSource::Settings)
        HospitalName = QStringLiteral("xxxx");
    if (profile.startsServerLauncher)
        StartSqlServer2000();
    if (profile.readsDeviceSettings) {
        IniFile &ini = GetIniFile();
        ComCardRun = ini.ReadBool(QStringLiteral("comcard"), QStringLiteral("Run"), false);
        ComPort = ini.ReadString(QStringLiteral("ComCard"), QStringLiteral("Com"), QStringLiteral("com1"));
        ComBaud = ini.ReadString(QStringLiteral("ComCard"), QStringLiteral("Pand"), QStringLiteral("1200"));
        ComKind = ini.ReadString(QStringLiteral("ComCard"), QStringLiteral("Kind"), QStringLiteral("0"));
        Free = ini.ReadInteger(QStringLiteral("Option"), QStringLiteral("Free"), 0);
    }
    DMod = this;
    // The hook looks up DMod at each call rather than capturing this, so it gives null before
    // Start and after the module is gone instead of a stale pointer.
    accessHooks().programDatabase = [] { return DMod ? DMod->DataBase.get() : nullptr; };
}

DatabaseContext TDMod::ProgramContext()
{
    return {&ProgramProfile::current(),
            [] {
                // Evaluated whenever the database asks for the user, so a later sign-in is seen;
                // without a module the user is empty.
                if (!DMod || !DMod->Person)
                    return TemplateUser{};
                return TemplateUser{DMod->Person->Name, DMod->Person->DeptNo, DMod->Person->DeptName,
                                    DMod->OwnDeptTemplates};
            },
            true};
}

DocumentContext TDMod::DocumentContextOf(TDMod *module)
{
    DocumentContext context;
    context.profile = &ProgramProfile::current();
    // Without a module the context carries the profile alone, and its getters fall back to their
    // defaults.
    if (!module)
        return context;
    // Unlike the functions below, this pointer is taken once. A context made before Start keeps
    // null, and none may be used for database work after DataModuleDestroy.
    context.database = module->DataBase.get();
    // The functions capture the bare module pointer, and icons and printRange point into the
    // module, so the module must outlive the context.
    context.user = [module] {
        const CPerson *person = module->Person.get();
        return person ? DocumentUser{person->GZKH, person->Name, person->DeptNo, person->DeptName, person->EditRight,
                                     person->DeleteRight}
                      : DocumentUser{};
    };
    context.admission = [module] { return DocumentAdmission{module->ZhuYuanNo, module->RuYuanCount}; };
    context.hospitalName = [module] { return module->HospitalName; };
    // GetHospitalName uses DataBase unchecked, hence the test here.
    context.storedHospitalName = [module] { return module->DataBase ? module->GetHospitalName() : QString(); };
    context.refreshing = [module] { return module->Refreshing; };
    context.setRefreshing = [module](bool on) { module->Refreshing = on; };
    context.setRecordOpen = [module](bool open) { module->RecordOpen = open; };
    context.archived = [module] { return module->GuiDang; };
    context.otherUsersPatient = [module] { return module->OtherUsersPatient; };
    context.ownDeptTemplates = [module] { return module->OwnDeptTemplates; };
    context.setOwnDeptTemplates = [module](bool on) { module->OwnDeptTemplates = on; };
    context.icons = &module->ico16;
    context.printRange = &module->PrintDialogRange;
    return context;
}

std::unique_ptr<TDataBase> TDMod::CreateDataBase()
{
    const ConfigManage &config = GetConfigManage();
    // Gives a new object that isn't connected yet; the caller owns it and calls Connect.
    return TDataBase::Create(config.ConKind,
                             ConnectionSettings{config.Server, config.Database, config.User, config.Password},
                             ProgramContext());
}

TDMod::~TDMod()
{
    // Does nothing when the program has already shut the module down itself.
    DataModuleDestroy();
    // A module made later may have taken over DMod, and that one must stay reachable.
    if (DMod == this)
        DMod = nullptr;
}

int TDMod::Start()
{
    const ProgramProfile &profile = ProgramProfile::current();
    // The version and product are set before the login window compares them with table ver.
    Version = profile.version;
    Product = profile.product;

    const ConfigManage &config = GetConfigManage();
    ConKind = config.ConKind;
    HisInterface = config.HisInterface;

    DataBase = CreateDataBase();
    // Person holds a bare pointer to the database, which DataModuleDestroy takes back before
    // freeing it.
    Person->SetDataBase(DataBase.get());
    // Failures return early and leave what was created in place; the destructor releases it.
    if (!DataBase->Connect(ConKind)) {
        if (profile.reportsFailedConnect)
            MessageService::inform(QString(), QStringLiteral("数据库连接失败。程序将退出"));
        return ConnectFailed;
    }
    // This comes after the connect because the RunOne setting is read from the database.
    if (!enforceSingleCopy())
        return OtherCopyRunning;
    if (profile.opensHisLink && HisInterface && !openHisLink())
        return HisLinkFailed;
    readHospitalName();
    if (profile.loadsInterfaceLibrary)
        bindInterfaceLibrary();
    return Started;
}

bool TDMod::enforceSingleCopy()
{
    const ProgramProfile &profile = ProgramProfile::current();
    // Zero means that several copies may run. It stays so when the profile names no single copy,
    // the query gives no row or the field is missing.
    int runOne = 0;
    if (!profile.singleCopyName.isEmpty()) {
        TQuery query;
        if (DataBase->ExecSql(query, QStringLiteral(" select * from Emr_Gconfig  ")) > 0
            && query.HasField(QStringLiteral("RunOne")))
            runOne = query.AsInteger(QStringLiteral("RunOne"));
    }

    // Every copy offers its channel; only a copy that must be alone is refused when another answers.
    const QString name = profile.singleCopyName.isEmpty() ? profile.program : profile.singleCopyName;
    auto *channel = new SingleCopyGuard(name, this);
    const SingleCopyGuard::Claim claim = channel->claim();
    // Only a claimed channel is kept. With RunOne 1 and another copy answering, the start is
    // refused; with RunOne 0, or a claim that failed for another reason, the program starts
    // without a channel.
    if (claim == SingleCopyGuard::Claim::Claimed) {
        m_channel = channel;
        return true;
    }
    delete channel;
    if (runOne > 0 && claim == SingleCopyGuard::Claim::OtherCopy) {
        MessageService::inform(QStringLiteral("提示"), QStringLiteral("程序已运行"));
        return false;
    }
    return true;
}

bool TDMod::openHisLink()
{
    // The HIS database is an outside system: its driver and settings are configuration, and each
    // setting reaches the driver through its own setter.
    const ConfigManage &config = GetConfigManage();
    const QString driver = HisDriverName();
    ConnectionSettings settings{config.Server_s, config.Database_s, config.User_s, config.Password_s};

    QString error;
    if (!ADoCon_Interface.Open(driver, settings, &error)) {
        MessageService::inform(QString(), DatabaseErrorText::ForOutsideLink(QStringLiteral("HIS"), error));
        return false;
    }
    return true;
}

void TDMod::readHospitalName()
{
    switch (ProgramProfile::current().hospitalName) {
    case ProgramProfile::HospitalNameSource::Table:
        // Only a name really read is written back: a failed read or a missing row must not end
        // in an empty name at exit.
        if (DataBase->TableExists(kHospitalTable) && selectHospitalName(&HospitalName))
            m_hospitalNameRead = true;
        break;
    case ProgramProfile::HospitalNameSource::Settings:
        // The default counts as read too, but it reaches the file only if the name is changed
        // later.
        HospitalName = GetIniFile().ReadString(QStringLiteral("Hospical"), QStringLiteral("Name"), QStringLiteral("XX"));
        m_hospitalNameRead = true;
        break;
    case ProgramProfile::HospitalNameSource::None:
        break;
    }
    // DataModuleDestroy compares against this to tell whether the name was changed during the run.
    m_hospitalNameAsRead = HospitalName;
}

void TDMod::bindInterfaceLibrary()
{
    auto library = std::make_unique<PluginLibrary>(QStringLiteral("Interface.dll"));
    if (!library->load()) {
        // Its absence is the usual case here; it matters only when the HIS link is wanted.
        if (HisInterface)
            MessageService::inform(ProgramProfile::current().title,
                                   QStringLiteral("Could   not   load   Interface.dll"));
        return;
    }
    // The library stays loaded for the module's lifetime, even when HisInterface is off and
    // nothing in it is called.
    InterfaceLibrary = std::move(library);
    if (!HisInterface)
        return;
    // The cast can't be checked by the compiler: each entry point must take a TDMod pointer and
    // return nothing.
    const auto interfaceCall = reinterpret_cast<InterfaceCall>(InterfaceLibrary->resolve("_InterFace"));
    const auto departments = reinterpret_cast<InterfaceCall>(InterfaceLibrary->resolve("_Refrsh_KeShi"));
    const auto patients = reinterpret_cast<InterfaceCall>(InterfaceLibrary->resolve("_Refrsh_BrInfo"));
    // All three are needed; if one is missing, none is called.
    if (!interfaceCall || !departments || !patients)
        return;
    interfaceCall(this);
    departments(this);
    patients(this);
}

void TDMod::DataModuleDestroy()
{
    // The destructor calls this again after an explicit shutdown, and the second pass must not
    // touch Person or the database.
    if (m_destroyed)
        return;
    m_destroyed = true;
    const ProgramProfile &profile = ProgramProfile::current();
    // An unchanged name is not written back, so a name changed meanwhile by another seat stays.
    if (m_hospitalNameRead && HospitalName != m_hospitalNameAsRead) {
        if (profile.hospitalName == ProgramProfile::HospitalNameSource::Table)
            SetHospitalName(HospitalName);
        else if (profile.hospitalName == ProgramProfile::HospitalNameSource::Settings)
            GetIniFile().WriteString(QStringLiteral("Hospical"), QStringLiteral("Name"), HospitalName);
    }
    // The library was handed this module, so it goes while the database still exists. The name was
    // saved above for the same reason: SetHospitalName needs the connection.
    InterfaceLibrary.reset();
    // Deleting the channel also removes it from this object's children, so QObject doesn't free it
    // a second time.
    delete m_channel;
    m_channel = nullptr;
    // Must precede the reset, or Person would keep a pointer to a freed database.
    Person->SetDataBase(nullptr);
    DataBase.reset();
    ADoCon_Interface.Close();
}

void TDMod::StartSqlServer2000()
{
    const QFileInfo launcher(ProgramFolder::file(QStringLiteral("SqlServer2000Sp4/MSSQL2000.exe")));
    // A missing launcher is passed over silently. The started process is detached, runs in its own
    // folder and isn't waited for.
    if (launcher.isFile() && launcher.isExecutable())
        QProcess::startDetached(launcher.absoluteFilePath(), {}, launcher.absolutePath());
}

QString TDMod::GetHospitalName()
{
    QString name;
    // The outcome is dropped: a failed read and a missing row both give an empty name.
    selectHospitalName(&name);
    return name;
}

// The table admits only the row with id 1, so that row is its first.
bool TDMod::selectHospitalName(QString *name)
{
    TQuery query;
    // The name is cleared on failure, so the return value is what tells a failed read from a row
    // with an empty name.
    if (DataBase->ExecSql(query, QStringLiteral("select hospital from EMR_HOSPITALSET where id = 1")) == 0
        || query.Failed()) {
        name->clear();
        return false;
    }
    *name = query.AsString(QStringLiteral("hospital")).trimmed();
    return true;
}

bool TDMod::SetHospitalName(const QString &name)
{
    TQuery query;
    DataBase->ExecSql(query, QStringLiteral("update EMR_HOSPITALSET set hospital = :hospital where id = 1"),
                      {{QStringLiteral(":hospital"), name}}, false);
    if (query.Failed())
        return false;
    // The update comes first, and the row is inserted only when the update touched none. A failed
    // update has already returned, so it never leads to an insert.
    if (query.RowsAffected() != 0)
        return true;
    DataBase->ExecSql(query, QStringLiteral("insert into EMR_HOSPITALSET (id, hospital) values (1, :hospital)"),
                      {{QStringLiteral(":hospital"), name}}, false);
    return !query.Failed();
}

QString TDMod::NewGuid()
{
    // Gives 32 uppercase hexadecimal digits without braces or dashes.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

TDMod::Age TDMod::GetAge(const QDate &birth, bool yearsOnly, const QDate &today)
{
    Age age;
    // An invalid date or a birth after today gives the default Age. Past this point the years
    // can't end up negative.
    if (!birth.isValid() || !today.isValid() || birth > today)
        return age;

    int years = today.year() - birth.year();
    int months = today.month() - birth.month();
    // The monthly anniversary falls on the birth day, or on the last day of a shorter month.
    const int anniversary = qMin(birth.day(), today.daysInMonth());
    // Born 31 January 2000, on 28 February 2023: the anniversary is moved to the 28th, so the age
    // is 23 years, 1 month, 0 days.
    int days = today.day() - anniversary;
    if (days < 0) {
        const QDate previous = QDate(today.year(), today.month(), 1).addMonths(-1);
        const int previousAnniversary = qMin(birth.day(), previous.daysInMonth());
        // Counts from the anniversary in the previous month. Born 20 May 2000, on 10 March 2024:
        // 29 - 20 + 10 = 19 days, and the months go from -2 to -3.
        days = previous.daysInMonth() - previousAnniversary + today.day();
        --months;
    }
    // One correction is enough, as months is never below -12. In the example -3 becomes 9 and 24
    // years become 23.
    if (months < 0) {
        months += 12;
        --years;
    }
    age.Years = years;
    if (!yearsOnly) {
        age.Months = months;
        age.Days = days;
    }
    return age;
}

QString TDMod::NextSerial(const QString &table, const QString &column, int digits, bool withDate, const QDate &today)
{
    // DataBase is used unchecked, so Start must have created it.
    return SerialCodes::Next(*DataBase, table, column, digits, withDate, today);
}

QString TDMod::AnsiToWide(const QByteArray &text)
{
    // Decodes with the system's local 8-bit encoding, so the same bytes can give different text on
    // differently configured machines.
    return QString::fromLocal8Bit(text);
}

int TDMod::ExecInterfaceSql(TQuery &query, const QString &statement, const SqlParams &params, bool open)
{
    // Runs on the outside link that openHisLink opens, not on the program's own database.
    return ADoCon_Interface.ExecSql(query, statement, params, open);
}
