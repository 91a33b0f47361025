#pragma once

#include "doctordesk/mainwindow/tmydate.h"

#include <QList>
#include <QString>

class TDataBase;

// What the document tree of one admission shows, read and shaped without the tree widget: the
// admission's documents, one node per business item (a folder when the item has several doctor's
// records) and the weeks of the temperature chart.
namespace RecordTree {

struct Node {
    QString text;
    int image = 0;
    int entry = -1;       // index into the document list; -1 for none
    QList<Node> children;
};

enum Image { FolderImage = 9, PatientImage = 11, RecordImage = 14 };

// The business item whose records are copies of its templates made for every admission.
constexpr int kTemplateCopyItem = 62;

// Copies each template of the template-copy item that the admission has no record of yet; the
// copies already there keep their text.
bool AddTemplateCopies(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);
// Emr_XTCSB MBTCSZ as a number: 0 adds the department's default templates as records. 1 when there is
// no row or the value is no whole number.
int DefaultDocumentsSetting(TDataBase &db);
// The admission's documents in the order of the document list (doctor's records, then nursing records).
QList<TMydate> Load(TDataBase &db, const QString &zhuYuanNo, const QString &ruYuanCount);
// The item nodes under the patient node; marks the entries placed under folders.
QList<Node> ItemNodes(QList<TMydate> &entries);
// "第" + week + "周".
QString WeekText(int week);

} // namespace RecordTree
