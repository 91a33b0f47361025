#pragma once

#include "orders/lzdate.h"
#include "orders/tczdate.h"
#include "orders/tsickinfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class SqlSession;
class TDataBase;
class TQuery;

// The dictionaries and record lists of one order window: the item-kind labels of both sheets, the
// drop-down lists read once from the HIS, the patient header, and look-ups by code, name and pinyin.
// Tables are named by a closed set, so no caller's text ever becomes part of a statement.
class TEmr_Yz {
public:
    enum class Table {
        HLMC, YSMC, ZLMC, YJDX, MZ_XDCFYP, YF, YPDW, CQYZ_YF, ZKZLMC, CYCFMBH, CQYZ_YZPDH, SFXMBZB, KB,
        CQYZD, LSYZD
    };
    // How a look-up ended: a failed statement is not an empty result.
    enum class Outcome { Found, NotFound, Failed };

    // his: the HIS connection the dictionaries and orders are read on; emr: the database of the
    // admission's row; deptName: the signed-in user's department.
    TEmr_Yz(SqlSession &his, TDataBase &emr, const QString &deptName, const QString &inpatientNo,
            int admissionCount);
    ~TEmr_Yz();

    // One query object per statement text for the window's lifetime, so that a statement run once
    // per row is prepared once.
    TQuery &Statement(const QString &text) const;

    static const QStringList &LongTermLabels();
    static const QStringList &TemporaryLabels();
    // Stored code to label (toLabel) or back; exact comparison; no match gives "".
    static QString KindText(bool longTerm, bool toLabel, const QString &text);

    // The table's name and its code and name columns.
    static QString TableName(Table table);
    static QString CodeColumn(Table table);
    static QString NameColumn(Table table);

    QString CodeOfName(Table table, const QString &name, Outcome *outcome = nullptr) const;
    QString NameOfCode(Table table, const QString &code, Outcome *outcome = nullptr) const;
    // 1 found (text becomes the row's BH), 2 several rows, -1 none; a failed statement counts as none
    // and sets *failed.
    int FindByPinyin(Table table, QString &text, const QString &itemType, bool *failed = nullptr) const;
    // Table must be CQYZD or LSYZD.
    bool OrderLineExists(Table table, int lineNo, bool *failed = nullptr) const;

    QStringList LongTermKinds;
    QStringList TemporaryKinds;
    QList<TCzDate> LongTermLoaded;
    QList<TCzDate> LongTermToSave;
    QList<LzDate> TemporaryLoaded;
    QList<LzDate> TemporaryToSave;
    QStringList NursingLevels;
    QStringList DietTypes;
    QStringList Usages;
    QStringList Frequencies;
    QStringList HerbalUsages;
    QStringList SkinTestDrugs;
    TSickinfo Patient;
    QString InpatientNo;
    int AdmissionCount = 0;

private:
    QString lookUp(const QString &statement, const QString &value, Outcome *outcome) const;
    void readPatient(const QString &deptName);
    QStringList readList(const QString &statement) const;

    SqlSession &m_his;
    TDataBase &m_emr;
    mutable QHash<QString, std::shared_ptr<TQuery>> m_statements;
};
