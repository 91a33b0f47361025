/*
 * Fills one switch per module from the EMR_ModuleSet row of the workstation given at construction.
 * ColumnNames ties a column to a Module value by position alone, so the two lists must keep the
 * same order and length.
 */
#include "core/access/tmenucontrol.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

TMenuControl::TMenuControl(const QString &workstation)
    : m_workstation(workstation)
{
}

QStringList TMenuControl::ColumnNames()
{
    return {QStringLiteral("三测单"), QStringLiteral("医嘱"), QStringLiteral("工作提醒"), QStringLiteral("子模板"),
            QStringLiteral("患者导入导出"), QStringLiteral("科室设置"), QStringLiteral("病区设置"),
            QStringLiteral("床位设置"), QStringLiteral("用户设置"), QStringLiteral("职位设置"),
            QStringLiteral("职称设置"), QStringLiteral("职业设置"), QStringLiteral("权限管理"),
            QStringLiteral("基本元素库"), QStringLiteral("业务活动记录编辑"), QStringLiteral("药品库维护"),
            QStringLiteral("备份还原设置"), QStringLiteral("医院名称设置"), QStringLiteral("ICD10编码"),
            QStringLiteral("参数设置"), QStringLiteral("病历封存"), QStringLiteral("病历解封"),
            QStringLiteral("质控审查"), QStringLiteral("质控设置"), QStringLiteral("病案首页"),
            QStringLiteral("系统管理")};
}

void TMenuControl::Load(TDataBase &db)
{
    // Cleared before the query, so the early return below leaves nothing over from an earlier
    // Load.
    m_on.fill(false);
    TQuery query;
    if (db.ExecSql(query, QStringLiteral("select * from EMR_ModuleSet where wordstation = :ws"),
                   {{QStringLiteral(":ws"), m_workstation}}) == 0)
        return;
    const QStringList columns = ColumnNames();
    // The bound is ModuleCount, not the list's size: a module without a name would index past the
    // end.
    for (int i = 0; i < ModuleCount; ++i)
        m_on[i] = query.HasField(columns[i]) && query.AsInteger(columns[i]) != 0;
}
