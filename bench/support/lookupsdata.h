// The data of the look-up and dictionary benchmarks: an ICD-10 dictionary of 20 chapters, 2,000
// kinds (500 under the chapters, the rest nested) and 40,000 codes (2,000 a chapter); a drug list of
// 5,000 directories (100 at the top) and 50,000 entries, 2,000 of them in directory 4999.
#pragma once

#include "bench/support/benchdatabase.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

namespace bench {

// Each character is drawn on its own, so names can repeat. The generator comes in by reference and
// every call moves it on, so the names depend on the seed and on the order of all draws before
// them.
inline QString randomName(QRandomGenerator &random, int length)
{
    static const QString characters = QStringLiteral("肺炎支气管哮喘慢性急性感染高血压糖尿病冠心病肾功能不全胃溃疡肝硬化贫血");
    QString text;
    for (int i = 0; i < length; ++i)
        text += characters.at(random.bounded(characters.size()));
    return text;
}

// The seed is fixed, so each back end is loaded with the same rows and their figures can be
// compared. An added or reordered draw changes all the random values after it.
inline bool loadIcd10(QSqlDatabase db)
{
    QRandomGenerator random(10);
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare("insert into EMR_ICD10BIGKIND (BigKindCode, BigKindName) values (?, ?)");
    for (int i = 0; i < 20; ++i) {
        query.addBindValue(QString(QChar('A' + i)));
        query.addBindValue(QStringLiteral("第%1章").arg(i + 1));
        if (!loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_ICD10KIND (ID, ParentID, KindName, BIGKINDCODE) values (?, ?, ?, ?)");
    for (int id = 1; id <= 2000; ++id) {
        const bool top = id <= 500;
        query.addBindValue(id);
        // A nested kind draws its parent from 1 to id - 1: kind 501 gets one of 1 to 500. The
        // parent is thus already inserted and the kinds cannot form a cycle.
        query.addBindValue(top ? -1 : int(random.bounded(id - 1) + 1));
        query.addBindValue(randomName(random, 4));
        // Only top kinds name their chapter, 25 for each letter: kind 20 gets A, kind 21 gets B.
        // Nested kinds store null.
        query.addBindValue(top ? QString(QChar('A' + id % 20)) : QString());
        if (!loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_ICD10 (ICD10, ICD10Name, ICD10HeadPY, KindID, BigKindCode) values (?, ?, ?, ?, ?)");
    for (int i = 0; i < 40000; ++i) {
        // The letter turns fastest, which keeps the codes unique: i = 0 gives A0000, 19 gives
        // T0000, 20 gives A0001 and 39999 gives T1999.
        query.addBindValue(QStringLiteral("%1%2").arg(QChar('A' + i % 20)).arg(i / 20, 4, 10, QChar('0')));
        query.addBindValue(randomName(random, 6));
        query.addBindValue(QStringLiteral("PY%1").arg(i));
        // The kind is drawn independently of the letter, so a code's kind may lie under another
        // chapter than its BigKindCode.
        query.addBindValue(int(random.bounded(2000) + 1));
        query.addBindValue(QString(QChar('A' + i % 20)));
        if (!loadExec(query))
            return false;
    }
    return db.commit();
}

inline bool loadDrugs(QSqlDatabase db)
{
    QRandomGenerator random(11);
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    // Indexed by directory id, which starts at 1; element 0 stays unused.
    QVector<QString> paths(5001);
    query.prepare("insert into EMR_YAOPINDIRLIST (ID, paraID, theLevel, DirName) values (?, ?, 0, ?)");
    for (int id = 1; id <= 5000; ++id) {
        const int parent = id <= 100 ? -1 : int(random.bounded(id - 1) + 1);
        // The path lists all ancestors: top directory 7 has ";-1;7;" and a child 250 of it
        // ";-1;7;250;". The parent's id is smaller, so its path is already filled in.
        paths[id] = (parent < 0 ? QStringLiteral(";-1;") : paths[parent]) + QString::number(id) + QLatin1Char(';');
        query.addBindValue(id);
        query.addBindValue(parent);
        query.addBindValue(randomName(random, 3));
        if (!loadExec(query))
            return false;
    }
    query.prepare("insert into EMR_YAOPINLIST (Name_CN, Name_CNPY, AllPara, Content) values (?, ?, ?, ?)");
    for (int i = 0; i < 50000; ++i) {
        // Directory 4999 (a leaf) holds 2,000 entries; the rest are spread over the others.
        const int directory = i < 2000 ? 4999 : int(random.bounded(4998) + 1);
        query.addBindValue(randomName(random, 4));
        query.addBindValue(QStringLiteral("PY%1").arg(i));
        query.addBindValue(paths[directory]);
        query.addBindValue(randomName(random, 60));
        if (!loadExec(query))
            return false;
    }
    return db.commit();
}

}
