#pragma once

#include <QString>
#include <QVector>

class TDataBase;

namespace admindesk {

// The statements of the treatment norms: units (EMR_ZHENLIAOFANGANUNIT, kind 0 "西医", 1 "中医")
// and the norms filed under them (Emr_ZhenLiaoFangAn). Reads give false when the statement failed;
// writes give false when they failed or changed no row.
class NormStore {
public:
    struct Unit {
        int id = 0;
        QString name;
        int type = 0;
    };
    struct Norm {
        int id = 0;       // 0 for a new norm
        int unitId = 0;
        QString name;
        QString content;
    };

    explicit NormStore(TDataBase &db);

    // The units of one kind, or of both when type is negative, in key order.
    bool Units(int type, QVector<Unit> *units);
    // The new unit's key, 0 when the insert failed.
    int AddUnit(const QString &name, int type);
    bool RenameUnit(int id, const QString &name);
    // The unit alone: its norms stay.
    bool DeleteUnit(int id);

    bool NormsOfUnit(int unitId, QVector<Norm> *norms);
    // Norms of any unit whose name contains the text ("%", "_" and "\" taken literally); a blank
    // text lists every norm that has a name.
    bool Search(const QString &name, QVector<Norm> *norms);
    bool ReadNorm(int id, Norm *norm);
    // Inserts a norm of id 0 (its key put into norm->id) or rewrites the norm of its id.
    bool SaveNorm(Norm *norm);
    bool DeleteNorm(int id);

private:
    TDataBase &m_db;
};

}
