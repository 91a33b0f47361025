/*
 * Gives template tests a program with a seeded database, a signed-in user and an operation log.
 * Both constructors end in setUp, which stops at the first step that fails and keeps the reason in
 * m_error. No exception reports this, so a test has to ask isValid before it uses the rest. The
 * add helpers then insert rows with bound values, and the value helpers read single columns back,
 * keeping a missing row apart from a stored null.
 */
#include "tests/templates/templatefixture.h"
#include "tests/support/storedbodies.h"

#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"

#include <QDir>
#include <QFile>

TemplateFixture::TemplateFixture(const QString &program)
    : m_program(program)
{
    setUp();
}

// For a test bound to one backend, as twoSeatsNumbering is to PostgreSQL.
TemplateFixture::TemplateFixture(const QString &backend, const QString &program)
    : m_program(backend, program, ProgramFixture::NoSkin, MessageButton::Ok)
{
    setUp();
}

void TemplateFixture::setUp()
{
    // m_error stays empty here, so error() passes on the program's own message.
    if (!m_program.isValid())
        return;
    TestDatabase &t = m_program.database();
    // Each later step hangs on ok through &&, so nothing runs after a failure and t.error() below
    // is not overwritten by a later statement.
    bool ok = t.exec("insert into EMR_KB (BH, KSMC) values ('01', '内科'), ('02', '外科')");
    ok = ok && m_program.addUser({QStringLiteral("D1"), QStringLiteral("pw")})
         && m_program.addUser({QStringLiteral("D2"), QStringLiteral("pw")});
    ok = ok && t.exec("update EMR_YHB set KBBH = '01', XM = '张医生' where GZKH = 'D1'")
         && t.exec("update EMR_YHB set KBBH = '02', XM = '李医生' where GZKH = 'D2'");
    ok = ok && t.exec("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, sort) values "
                      "('EMR0101', '病程记录', 1, 0, 1), ('EMR0102', '基本信息', 1, 0, 2), "
                      "('EMR0601', '护理记录', 1, 0, 3), ('EMR0199', '停用类别', 0, 0, 4)");
    // Item 90 is enabled although its category EMR0199 is not, so a query that tests only the
    // item's own flag would still list it.
    ok = ok && t.exec("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values "
                      "(10, 'EMR010101', '首次病程', 1, 1), (11, 'EMR010102', '日常病程', 1, 2), "
                      "(62, 'EMR010201', '基本信息', 1, 1), (24, 'EMR060101', '一般护理记录', 1, 1), "
                      "(90, 'EMR019901', '停用项目', 1, 1)");
    // The four characters are deleted first, so each ends with exactly one initial whatever the
    // table held before; 肺炎 then gives FY.
    ok = ok && t.exec("delete from MP_SRFDZB where HZNM in ('咳', '嗽', '肺', '炎')")
         && t.exec("insert into MP_SRFDZB (HZNM, Pyjm) values ('咳', 'K'), ('嗽', 'S'), ('肺', 'F'), ('炎', 'Y')");
    if (!ok) {
        m_error = t.error();
        return;
    }
    // Has to follow the updates above, which give D1 the name and department that tests expect of
    // the signed-in user.
    if (!DMod->Person->LoadUser(QStringLiteral("D1"))) {
        m_error = QStringLiteral("user D1 not loaded");
        return;
    }
    DMod->ConKind = t.kind();
    // Documents of the programs that store templates as text pack them through the codec library.
    QFile::copy(qEnvironmentVariable("EMR_PROGRAM_DIR") + QStringLiteral("/libtplcodec.so"),
                QDir(t.folder()).filePath(QStringLiteral("libtplcodec.so")));
    // m_log is declared after m_program and so destroyed before it, while the module database it
    // points to still exists.
    m_log = std::make_unique<TEmrRz>(&m_program.moduleDb());
    m_log->SetWorkStation(ProgramProfile::current().workstation);
}

// Defined here because the header only forward-declares TEmrRz, and unique_ptr needs the complete
// type to delete it.
TemplateFixture::~TemplateFixture() = default;

// The text follows from the name, so a test can tell whose body it is reading.
QByteArray TemplateFixture::body(const QString &name)
{
    return StoredBodies::packed(QStringLiteral("body of ") + name);
}

int TemplateFixture::addTemplate(const Template &t, const QString &table)
{
    // A null that still carries the integer type, unlike an invalid QVariant, which has none.
    const QVariant noInteger(QMetaType(QMetaType::Int));
    TQuery query;
    // A table name cannot be a bound parameter, so it goes into the text by arg; the values are
    // all bound. The returning clause hands back the new key from the same statement.
    const int rows = m_program.db().ExecSql(
        query,
        QStringLiteral("insert into %1 (GsMc, YWHDNO, kind, SpecialistName, Zhxgr, SexFiter, issingle, BZ, Sort, GsRl, usecount) "
                       "values (:name, :item, :kind, :specialty, :owner, :sex, :single, :remark, :sort, :body, :uses) "
                       "returning gsbh")
            .arg(table),
        {{QStringLiteral(":name"), t.name},
         {QStringLiteral(":item"), t.item},
         {QStringLiteral(":kind"), t.kind.isValid() ? t.kind : noInteger},
         {QStringLiteral(":specialty"), t.specialty},
         {QStringLiteral(":owner"), t.owner},
         {QStringLiteral(":sex"), t.sex.isValid() ? t.sex : noInteger},
         {QStringLiteral(":single"), t.single},
         {QStringLiteral(":remark"), t.remark},
         {QStringLiteral(":sort"), t.sort},
         {QStringLiteral(":body"), body(t.name)},
         {QStringLiteral(":uses"), t.usecount.isValid() ? t.usecount : noInteger}});
    return rows > 0 ? query.AsInteger(QStringLiteral("gsbh")) : 0;
}

QVariant TemplateFixture::value(int gsbh, const QString &column, const QString &table)
{
    TQuery query;
    if (m_program.db().ExecSql(query, QStringLiteral("select * from %1 where gsbh = :gsbh").arg(table),
                               {{QStringLiteral(":gsbh"), gsbh}})
        == 0)
        return QVariant();
    // A null must not read as an empty string: ksNo may be stored as "" and ywyNo as null, and
    // toString() would give "" for both.
    return query.IsNull(column) ? QVariant(QStringLiteral("<null>")) : query.Value(column);
}

int TemplateFixture::count(const QString &statement, const SqlParams &params)
{
    return m_program.database().count(statement, params);
}

bool TemplateFixture::addSubTemplate(const SubTemplate &t)
{
    const QVariant noInteger(QMetaType(QMetaType::Int));
    // An item other than these two, such as 全部, becomes 0 here and is stored as a null ywyNo
    // beside its text in ywy.
    const int itemNo = t.item == QStringLiteral("首次病程") ? 10 : t.item == QStringLiteral("日常病程") ? 11 : 0;
    // 内科 gets number 01 and 外科 02; another department, 全部 included, gets an empty string, not
    // null.
    return m_program.database().exec(
        QStringLiteral("insert into EMR_SUBMB (SUBMBBH, Kind, SUBMBMC, ksName, ksNo, ywyNo, ywy, DocEnable, Doc, Zhxgr, "
                       "sexfiter) values (:number, :kind, :name, :dept, :deptNo, :itemNo, :item, :used, :section, "
                       ":owner, 0)"),
        {{QStringLiteral(":number"), t.number},
         {QStringLiteral(":kind"), t.kind},
         {QStringLiteral(":name"), t.name},
         {QStringLiteral(":dept"), t.department},
         {QStringLiteral(":deptNo"), t.department == QStringLiteral("内科") ? QStringLiteral("01")
                                     : t.department == QStringLiteral("外科") ? QStringLiteral("02") : QStringLiteral("")},
         {QStringLiteral(":itemNo"), itemNo ? QVariant(itemNo) : noInteger},
         {QStringLiteral(":item"), t.item},
         {QStringLiteral(":used"), t.sectionUsed.isValid() ? t.sectionUsed : noInteger},
         {QStringLiteral(":section"), t.section},
         {QStringLiteral(":owner"), t.owner}});
}

QVariant TemplateFixture::subValue(const QString &number, const QString &column)
{
    TQuery query;
    if (m_program.db().ExecSql(query, QStringLiteral("select * from EMR_SUBMB where SUBMBBH = :number"),
                               {{QStringLiteral(":number"), number}})
        == 0)
        return QVariant();
    return query.IsNull(column) ? QVariant(QStringLiteral("<null>")) : query.Value(column);
}
