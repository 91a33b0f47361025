/*
 * Builds the surroundings of a running program around a test database and offers helpers that fill
 * and read its user, rights, policy and log tables. start() works through profile, dialogs,
 * program folder, data module and recorder, and stops at the first failure with m_error set. The
 * helpers go through the fixture's own connection, while the data module holds a second one to the
 * same database. whenShown() polls for a modal dialog, so a test can act while the dialog's own
 * event loop blocks the caller.
 */
#include "tests/support/programfixture.h"

#include "core/access/cperson.h"
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tuiset.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "core/profile/programprofile.h"
#include "core/ui/coredialogs.h"
#include "frame/programparts/programparts.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

ProgramFixture::ProgramFixture(const QString &program, Skin skin)
{
    start(program, skin, MessageButton::Ok);
}

ProgramFixture::ProgramFixture(const QString &backend, const QString &program, Skin skin, MessageButton answer)
    : m_database(backend, TestDatabase::Schema::Full)
{
    start(program, skin, answer);
}

void ProgramFixture::start(const QString &program, Skin skin, MessageButton answer)
{
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    // The document services' dialogs every program sets.
    DocumentDialogs::Install(ProgramParts::Dialogs());
    if (!m_database.isValid()) {
        m_error = m_database.error();
        return;
    }
    ProgramFolder::setPath(m_database.folder());
    ResetConfiguration();
    TUISet::Reset();
    if (skin == BrandSkin) {
        const QString plugin = QDir(QStringLiteral(EMR_PLUGIN_DIR)).filePath(QString::fromLatin1(TUISet::FileName()));
        // QFile::copy does not overwrite, so this also fails when the folder already holds a file
        // of that name.
        if (!QFile::copy(plugin, ProgramFolder::file(QString::fromLatin1(TUISet::FileName())))) {
            m_error = QStringLiteral("brandskin plug-in missing: ") + plugin;
            return;
        }
    }
    CoreDialogs::InstallAccessDialogs();
    m_module = std::make_unique<TDMod>();
    // One kind, 2 for SQLite or 1 for the server, goes to the module, to Create and to Connect;
    // the three have to agree.
    m_module->ConKind = m_database.kind();
    m_module->DataBase = TDataBase::Create(m_database.kind(), m_database.settings(), TDMod::ProgramContext());
    if (!m_module->DataBase->Connect(m_database.kind())) {
        m_error = QStringLiteral("data module connection failed");
        return;
    }
    m_module->Person->SetDataBase(m_module->DataBase.get());
    // Made last, so a fixture that failed earlier has no recorder and messages() may be called
    // only when isValid() is true.
    m_messages = std::make_unique<MessageRecorder>(answer);
}

ProgramFixture::~ProgramFixture()
{
    // Teardown order matters: the responder goes first, then Person lets go of the database
    // pointer before that object is destroyed, and only then the module. m_database is a member
    // and outlives this body, so the module's database object is gone before the test database is
    // dropped.
    m_messages.reset();
    if (m_module) {
        m_module->Person->SetDataBase(nullptr);
        m_module->DataBase.reset();
    }
    m_module.reset();
    TUISet::Reset();
    DocumentDialogs::Install({});
}

bool ProgramFixture::isValid() const
{
    // Both are checked because the module already exists when its connection fails.
    return m_error.isEmpty() && m_module;
}

QString ProgramFixture::error() const
{
    return m_error;
}

TDataBase &ProgramFixture::moduleDb()
{
    return *m_module->DataBase;
}

bool ProgramFixture::addUser(const User &user)
{
    const QString column = ProgramProfile::current().loginColumn;
    QString statement = QStringLiteral("insert into EMR_YHB (GZKH, XM, ZT, Mm, MMXGBJ, DLCWJS, SCDLRQ, ZHYXQ, qxzid");
    QString values = QStringLiteral(") values (:gzkh, :xm, :zt, :mm, :mmxgbj, :dlcwjs, :scdlrq, :zhyxq, :qxzid");
    // A QVariant built from a type alone is null but still typed, so an unset field is bound as a
    // null integer or a null text.
    const QVariant noInteger(QMetaType(QMetaType::Int));
    const QVariant noText(QMetaType(QMetaType::QString));
    SqlParams params{{QStringLiteral(":gzkh"), user.card},
                     {QStringLiteral(":xm"), QStringLiteral("用户") + user.card},
                     {QStringLiteral(":zt"), user.zt},
                     {QStringLiteral(":mm"), user.plain ? user.password : MakeStoredPassword(user.password)},
                     {QStringLiteral(":mmxgbj"), user.passwordChanged},
                     {QStringLiteral(":dlcwjs"), user.failedLogins.isValid() ? user.failedLogins : noInteger},
                     {QStringLiteral(":scdlrq"), user.lastLogin.isValid() ? db().DateTimeValue(user.lastLogin.toDateTime()) : noText},
                     {QStringLiteral(":zhyxq"), user.validUntil.isValid() ? db().DateValue(user.validUntil.toDate()) : noText},
                     {QStringLiteral(":qxzid"), user.qxzid.isValid() ? user.qxzid : noInteger}};
    // A column name cannot be bound, so it is spliced into the statement. Column and placeholder
    // are added together to keep both lists in step: a login column X ends them with "qxzid, X"
    // and ":qxzid, :login". A profile with an empty loginColumn leaves both out.
    if (!column.isEmpty()) {
        statement += QStringLiteral(", ") + column;
        values += QStringLiteral(", :login");
        params.append({QStringLiteral(":login"), user.loginColumn});
    }
    return m_database.exec(statement + values + QStringLiteral(")"), params);
}

bool ProgramFixture::grant(const QString &card, const QString &right, const QString &workstation)
{
    TQuery query;
    QString qxid;
    if (db().ExecSql(query, QStringLiteral("select qxid from EMR_QX where qxmc = :qxmc and workstation = :ws"),
                     {{QStringLiteral(":qxmc"), right}, {QStringLiteral(":ws"), workstation}}) > 0) {
        qxid = query.AsString(QStringLiteral("qxid"));
    } else {
        // The first right that is missing gets T1, the next T2. The counter belongs to the
        // fixture, and so does the database, so the ids need to be unique only within it.
        qxid = QStringLiteral("T%1").arg(++m_rightSerial);
        if (!m_database.exec(QStringLiteral("insert into EMR_QX (qxid, qxmc, workstation) values (:qxid, :qxmc, :ws)"),
                             {{QStringLiteral(":qxid"), qxid}, {QStringLiteral(":qxmc"), right},
                              {QStringLiteral(":ws"), workstation}}))
            return false;
    }
    // The link is inserted without looking for an existing one, so a test should grant a right to
    // a card once.
    return m_database.exec(QStringLiteral("insert into EMR_YHBQX (gzkh, qxid) values (:gzkh, :qxid)"),
                           {{QStringLiteral(":gzkh"), card}, {QStringLiteral(":qxid"), qxid}});
}

bool ProgramFixture::setPolicy(bool on, int threshold)
{
    // True means that the statement ran; the row with ID 1 must already exist for the policy to
    // change.
    return m_database.exec(QStringLiteral("update Emr_Gconfig set YHRZKG = :on, DLCWCSYZ = :t where ID = 1"),
                           {{QStringLiteral(":on"), on ? 1 : 0}, {QStringLiteral(":t"), threshold}});
}

QVariant ProgramFixture::userValue(const QString &card, const QString &column)
{
    TQuery query;
    // A card without a row gives an invalid QVariant.
    if (db().ExecSql(query, QStringLiteral("select * from EMR_YHB where GZKH = :gzkh"), {{QStringLiteral(":gzkh"), card}}) == 0)
        return QVariant();
    return query.Value(column);
}

QDateTime ProgramFixture::serverNow()
{
    return db().GetServerTime();
}

QStringList ProgramFixture::logRows()
{
    QStringList rows;
    TQuery query;
    db().ExecSql(query, QStringLiteral("select YJFL, EJFL, CZLX, RZRL, CZR, CZRNO from EMR_RZ"));
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList fields;
        for (const char *column : {"YJFL", "EJFL", "CZLX", "RZRL", "CZR", "CZRNO"})
            fields << query.AsString(QString::fromLatin1(column));
        rows << fields.join(QLatin1Char('|'));
    }
    // The select has no order by, so the back end may return the rows in any order; sorting makes
    // them comparable with a fixed list.
    rows.sort();
    return rows;
}

std::unique_ptr<QTimer> whenShown(const QString &objectName, std::function<void(QWidget *)> action)
{
    auto timer = std::make_unique<QTimer>();
    // The lambda holds a raw pointer because the caller gets ownership; destroying the timer also
    // ends the connection.
    QTimer *watch = timer.get();
    QObject::connect(watch, &QTimer::timeout, [watch, objectName, action]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            // Stopped before the action runs, since the action may open an event loop of its own,
            // where the timer would otherwise fire again and repeat it.
            watch->stop();
            action(modal);
        }
    });
    watch->start(10);
    return timer;
}
