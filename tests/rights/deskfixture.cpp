/*
 * Builds the world a rights test runs in: it selects a program profile, opens a test database,
 * connects a data module to it, and offers helpers that write users, rights and policy rows and
 * read values back. Inserts and updates go through m_database, while reads go through the module's
 * TDataBase, which is connected with the same settings. Construction stops at the first failure
 * and leaves the reason in m_error, so isValid() has to hold before db() or messages() is used.
 */
#include "deskfixture.h"

#include "configmanage.h"
#include "cperson.h"
#include "programfolder.h"
#include "programprofile.h"
#include "tdatabase.h"
#include "tdmod.h"
#include "tquery.h"
#include "workpassword.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

DeskFixture::DeskFixture(const QString &program)
{
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    // Returning here leaves m_module null, which isValid() reports together with the error text.
    if (!m_database.isValid()) {
        m_error = m_database.error();
        return;
    }
    ProgramFolder::setPath(m_database.folder());
    ResetConfiguration();
    m_module = std::make_unique<TDMod>();
    m_module->ConKind = m_database.kind();
    m_module->DataBase = TDataBase::Create(m_database.kind(), m_database.settings());
    if (!m_module->DataBase->Connect(m_database.kind())) {
        m_error = QStringLiteral("data module connection failed");
        return;
    }
    // Person gets a bare pointer to an object that the module's DataBase member owns, so the
    // destructor has to take it back first.
    m_module->Person->SetDataBase(m_module->DataBase.get());
    m_messages = std::make_unique<MessageRecorder>();
}

DeskFixture::~DeskFixture()
{
    // Teardown runs against the order of construction: the recorder goes first, then Person lets
    // go of the database before it is destroyed, and the module goes last.
    m_messages.reset();
    if (m_module) {
        m_module->Person->SetDataBase(nullptr);
        m_module->DataBase.reset();
    }
    m_module.reset();
}

bool DeskFixture::isValid() const
{
    return m_error.isEmpty() && m_module;
}

QString DeskFixture::error() const
{
    return m_error;
}

TDataBase &DeskFixture::db()
{
    return *m_module->DataBase;
}

bool DeskFixture::addUser(const User &user)
{
    QString statement = QStringLiteral("insert into EMR_YHB (GZKH, XM, ZT, Mm, MMXGBJ, qxzid");
    QString values = QStringLiteral(") values (:gzkh, :xm, :zt, :mm, '1', :qxzid");
    SqlParams params{{QStringLiteral(":gzkh"), user.card},
                     {QStringLiteral(":xm"), QStringLiteral("用户") + user.card},
                     {QStringLiteral(":zt"), user.zt},
                     {QStringLiteral(":mm"), MakeStoredPassword(user.password)},
                     {QStringLiteral(":qxzid"), user.qxzid.isValid() ? user.qxzid : QVariant(QMetaType(QMetaType::Int))}};
    // The login column differs by program and a column name cannot be bound as a parameter, so it
    // is joined into the text; both halves of the statement grow together to keep columns and
    // values aligned.
    const QString column = ProgramProfile::current().loginColumn;
    if (!column.isEmpty()) {
        statement += QStringLiteral(", ") + column;
        values += QStringLiteral(", :login");
        params.append({QStringLiteral(":login"), user.loginColumn});
    }
    return m_database.exec(statement + values + QStringLiteral(")"), params);
}

bool DeskFixture::grant(const QString &card, const QString &right, const QString &workstation)
{
    TQuery query;
    QString qxid;
    if (db().ExecSql(query, QStringLiteral("select qxid from EMR_QX where qxmc = :qxmc and workstation = :ws"),
                     {{QStringLiteral(":qxmc"), right}, {QStringLiteral(":ws"), workstation}}) > 0) {
        qxid = query.AsString(QStringLiteral("qxid"));
    } else {
        // Serial ids run T1, T2 and so on within one fixture, so two rights added here do not
        // share an id.
        qxid = QStringLiteral("T%1").arg(++m_rightSerial);
        if (!m_database.exec(QStringLiteral("insert into EMR_QX (qxid, qxmc, workstation) values (:qxid, :qxmc, :ws)"),
                             {{QStringLiteral(":qxid"), qxid}, {QStringLiteral(":qxmc"), right},
                              {QStringLiteral(":ws"), workstation}}))
            return false;
    }
    return m_database.exec(QStringLiteral("insert into EMR_YHBQX (gzkh, qxid) values (:gzkh, :qxid)"),
                           {{QStringLiteral(":gzkh"), card}, {QStringLiteral(":qxid"), qxid}});
}

bool DeskFixture::setPolicy(bool on, int threshold)
{
    return m_database.exec(QStringLiteral("update Emr_Gconfig set YHRZKG = :on, DLCWCSYZ = :t where ID = 1"),
                           {{QStringLiteral(":on"), on ? 1 : 0}, {QStringLiteral(":t"), threshold}});
}

QVariant DeskFixture::userValue(const QString &card, const QString &column)
{
    TQuery query;
    if (db().ExecSql(query, QStringLiteral("select * from EMR_YHB where GZKH = :gzkh"), {{QStringLiteral(":gzkh"), card}}) == 0)
        return QVariant();
    return query.Value(column);
}

int DeskFixture::logRows()
{
    TQuery query;
    db().ExecSql(query, QStringLiteral("select count(*) as n from EMR_RZ"));
    return query.AsInteger(QStringLiteral("n"));
}

std::unique_ptr<QTimer> whenModal(const QString &objectName, std::function<void(QWidget *)> action)
{
    auto timer = std::make_unique<QTimer>();
    QTimer *watch = timer.get();
    QObject::connect(watch, &QTimer::timeout, [watch, objectName, action]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            // The timer stops before the action runs, because an action that enters another event
            // loop would otherwise be called again at the next 10 ms tick.
            watch->stop();
            action(modal);
        }
    });
    watch->start(10);
    return timer;
}
