#pragma once

#include "frame/documentgroups.h"

#include <QList>
#include <QString>

class TDataBase;

// What recorddesk's record tree shows for one inpatient number, read and shaped without the tree
// widget: a top node per record kind of EMR_BingAnRoot (in order of BH); under "住院病历" the
// records of every admission by category and business item; under "三测单" the chart's weeks.
namespace RecordDeskTree {

constexpr int kTopImage = 8;
constexpr int kWeekImage = 8;
inline const QString kRecordsRoot = QStringLiteral("住院病历");
inline const QString kChartRoot = QStringLiteral("三测单");
inline const QString kNursingRoot = QStringLiteral("护理记录");

// One EMR_BingAnRoot row (Tfm_main::TTreeRootDate).
struct Root {
    QString bh;
    QString lxbh;
    QString mc;
};

struct Node {
    QString text;
    int image = 0;
    int record = -1;  // index into Tree::records for a record node
    int week = 0;     // the week of a week node
    QList<Node> children;
};

struct Tree {
    QList<Root> roots;
    QList<DocumentGroups::Row> records;
    QList<Node> nodes;  // one per root, in the order of roots
};

Tree Build(TDataBase &db, const QString &zhuYuanNo);
// "第" + week + "周".
QString WeekText(int week);

} // namespace RecordDeskTree
