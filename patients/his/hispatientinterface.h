#pragma once

#include "core/db/connectionsettings.h"
#include "core/db/outsidedatabase.h"
#include "core/db/sqlstatement.h"

#include <QString>
#include <QStringList>

class TDataBase;

// The configurable patient interface of the HIS: the 'JK' row of EMR_InterfaceConfig names the
// interface database, whose JK_LX, JK_CON and JK_DZ rows say how the HIS is reached, which query
// fetches the patients and which HIS expression yields each field. Both connections belong to the
// object. The configuration's texts enter statements as stored, so they are accepted only in the
// plain forms of OutsideSql; the field names (ZDMC) must be columns of EMR_DOC_EMR_INFO.
class HisPatientInterface {
public:
    explicit HisPatientInterface(TDataBase &emr);
    HisPatientInterface(const HisPatientInterface &) = delete;
    HisPatientInterface &operator=(const HisPatientInterface &) = delete;

    // EMR_InterfaceConfig holds a 'JK' row.
    static bool HasJkRow(TDataBase &emr);

    // Opens the interface database of the first 'JK' row. False with *error set.
    bool OpenInterface(QString *error);
    // Reads the first JK_LX row of the kind and the JK_CON row of its JKLX (else the first JK_CON row).
    bool ReadKind(const QString &kind, QString *error);
    // Opens the HIS: a "SQL Server" row by SERVER, DATANAME, USID and PASS (the 'JK' row's values when
    // SERVER is empty), another by its connectstring; neither gives "SQL 以外的数据库连接没有设置".
    bool OpenHis(QString *error);

    // The HIS expression (DZZD) of a field of the interface read; empty when it is not mapped.
    bool Expression(const QString &zdmc, QString *expression, QString *error);
    // The fields with a non-empty expression, as columns of EMR_DOC_EMR_INFO (the table's spelling).
    bool MappedFields(QStringList *fields, QString *error);

    QString Number() const { return m_number; }
    // The interface query with the conditions (joined by " and ").
    SqlStatement Query(const SqlStatement &conditions) const;

    OutsideDatabase &His() { return m_his; }
    bool HisOpen() const { return m_his.isOpen(); }

private:
    TDataBase &m_emr;
    OutsideDatabase m_interface;
    OutsideDatabase m_his;
    ConnectionSettings m_jk;
    QString m_number;
    QString m_sql;
    QString m_where;
    QString m_dblx;
    ConnectionSettings m_con;
    QString m_connectString;
};
