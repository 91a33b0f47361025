/*
 * Prepares a program with departments, three doctors and a signed-in user, and gives tests short
 * ways to read admission rows, count rows and click cards. The constructor writes the departments
 * and users first, then loads D1 into the global DMod and sets up the operation log. The current
 * patient lives in DMod, outside the fixture, so the destructor clears it.
 */
#include "tests/patients/deskfixture.h"

#include "core/access/cperson.h"
#include "patients/Frm_BrList.h"
#include "core/profile/programprofile.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"

#include <QListView>
#include <QTest>

DeskFixture::DeskFixture(const QString &program)
    : m_program(program)
{
    // m_error stays empty here; error() then returns the text of m_program.
    if (!m_program.isValid())
        return;
    TestDatabase &t = m_program.database();
    bool ok = t.exec("insert into EMR_KB (BH, KSMC, BQMC) values ('01', '内科', '一病区'), ('02', '外科', '二病区'),"
                     " ('03', '儿科', '三病区')");
    // After a failure the && chain skips the later statements, so they cannot replace the error.
    for (const char *card : {"D1", "D2", "D3"})
        ok = ok && m_program.addUser({QString::fromLatin1(card), QStringLiteral("pw")});
    ok = ok && t.exec("update EMR_YHB set KBBH = '01', DoctorWorkStation = 1 where GZKH in ('D1', 'D2')");
    ok = ok && t.exec("update EMR_YHB set XM = '张医生' where GZKH = 'D1'");
    // Nobody is put into department 03, which the incomplete transfer test relies on.
    ok = ok && t.exec("update EMR_YHB set KBBH = '02', DoctorWorkStation = 1 where GZKH = 'D3'");
    if (!ok) {
        m_error = t.error();
        return;
    }
    if (!DMod->Person->LoadUser(QStringLiteral("D1"))) {
        m_error = QStringLiteral("user D1 not loaded");
        return;
    }
    DMod->ConKind = t.kind();
    // The log takes a pointer into m_program; m_log is declared after it and so is destroyed
    // first.
    m_log = std::make_unique<TEmrRz>(&m_program.moduleDb());
    m_log->SetWorkStation(ProgramProfile::current().workstation);
    m_log->SetModule(QStringLiteral("患者管理"));
}

DeskFixture::~DeskFixture()
{
    if (DMod) {
        DMod->ZhuYuanNo.clear();
        DMod->RuYuanCount.clear();
    }
}

bool DeskFixture::grant(const QString &right)
{
    return m_program.grant(QStringLiteral("D1"), right, ProgramProfile::current().workstation);
}

QVariant DeskFixture::value(const QString &zyh, int count, const QString &column)
{
    TQuery q;
    // ExecSql returns the number of rows, so 0 means that the admission does not exist.
    if (m_program.db().ExecSql(q, QStringLiteral("select * from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh and RuYuanCount = :c"),
                               {{QStringLiteral(":zyh"), zyh}, {QStringLiteral(":c"), count}}) == 0)
        return QVariant();
    // A null column becomes the text "<null>", which keeps it apart from a missing row.
    return q.IsNull(column) ? QVariant(QStringLiteral("<null>")) : q.Value(column);
}

// Table and column names cannot be bound, so they are joined into the text; the number's column is
// ZYH in some tables and ZhuYuanNo in others.
int DeskFixture::rows(const QString &table, const QString &zyhColumn, const QString &zyh, int count)
{
    TQuery q;
    m_program.db().ExecSql(q, QStringLiteral("select count(*) as n from ") + table + QStringLiteral(" where ") + zyhColumn +
                                  QStringLiteral(" = :zyh and ruyuancount = :c"),
                           {{QStringLiteral(":zyh"), zyh}, {QStringLiteral(":c"), count}});
    return q.AsInteger(QStringLiteral("n"));
}

bool DeskFixture::clickCard(Tfm_BrList &list, const QString &zyh, const QString &count)
{
    for (int i = 0; i < list.Rows().size(); ++i) {
        const TRoomDate &r = list.Rows().at(i);
        // A row with an empty count matches whatever count is asked for.
        if (r.zhuYuanNo != zyh || (!r.ruYuanCount.isEmpty() && r.ruYuanCount != count))
            continue;
        const QModelIndex index = list.ListView1->model()->index(i, 0);
        // Scrolls first, because the click needs a position inside the visible viewport.
        list.ListView1->scrollTo(index);
        QTest::mouseClick(list.ListView1->viewport(), Qt::LeftButton, {}, list.ListView1->visualRect(index).center());
        return true;
    }
    return false;
}
