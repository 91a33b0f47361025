#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SqlSession;

// The HIS dictionary rows an order item of one kind ("K:口服药", "1:护理项目", …) is chosen from: the
// rows whose spelling code (for some kinds also name or code) begins with the typed text, taken
// literally. Drugs come from the pharmacy the HIS parameters name for western or herbal drugs.
namespace ItemDictionary {

struct Rows {
    QStringList titles;          // the column titles as the help window shows them, code and name first
    QList<QStringList> values;
};

// False when the kind has no list or the statement failed (the database layer has said so).
bool Search(SqlSession &his, const QString &kindLabel, const QString &typed, Rows *rows);

// The pharmacies of the HIS parameters ZXYFYK and MZZYF.
QString WesternDrugPharmacy(SqlSession &his);
QString HerbalDrugPharmacy(SqlSession &his);

} // namespace ItemDictionary
