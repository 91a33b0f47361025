#pragma once

#include "frame/documentgroups.h"

#include <QList>
#include <QString>

class TDataBase;

// What warddesk's document tree shows for one admission, read and shaped without the tree widget:
// one top node per EMR_NURSEROOT row by BH; under "护理记录" the nursing records and under
// "住院病历" the doctor's records of the admission, each grouped category → item → record; under
// "三测单" the weeks of the chart; a top node of any other name stays empty.
namespace NursingTree {

enum class Kind { Nursing, Doctor, Chart, Other };

// One EMR_NURSEROOT row (Tfm_main::TTreeRootDate).
struct TTreeRootDate {
    QString BH;
    QString LXBH;
    QString MC;
};

struct TopNode {
    TTreeRootDate root;
    Kind kind = Kind::Other;
    QList<DocumentGroups::Row> rows;    // the documents of a record kind
    QList<DocumentGroups::Node> groups; // their categories
    int weeks = 0;                      // of the chart
};

// The pictures of the 16-pixel list: top and week nodes.
enum Image { TopImage = 8, WeekImage = 8 };

Kind KindOf(const QString &name);
QList<TopNode> Build(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);
// "第" + week + "周", and back (0 for another text).
QString WeekText(int week);
int WeekOf(const QString &text);

} // namespace NursingTree
