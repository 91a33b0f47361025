#pragma once

#include "document/tbaseelement.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

// The statements of the basic element library (EMR_BASICELEMENTTREE and its item and default
// tables). Failures have been reported by the statement runner; writes give false then.
class BasicElementLibrary {
public:
    enum NodeType { Directory = -1, Select = 1, Input = 2, PatientInfo = 3 };

    explicit BasicElementLibrary(TDataBase &db);

    // Every node, ordered by id; false when the read failed.
    bool LoadElements(QVector<TBaseElement> *elements);
    // The column names of the patient information view.
    QStringList PatientInfoColumns();
    // The node of id; false when there is none or the read failed.
    bool Element(int id, TBaseElement *element);

    // Inserts a node under the next id (largest plus one, one retry on a conflict); 0 when it failed.
    int AddNode(int parentId, NodeType type, const QString &caption);
    // theOrder of each node := its position in ids.
    bool WriteOrder(const QVector<int> &ids);
    bool Rename(int id, const QString &caption);
    // Deletes the nodes with their items and default rows, in one transaction.
    bool DeleteNodes(const QVector<TBaseElement> &nodes);

    QStringList SelectItems(int id);
    QString InputDefault(int id);
    // The items replace the old ones and the choice kind is written, in one transaction.
    bool SaveSelectItems(int id, const QStringList &items, bool multiSelect);
    // Updates the node's default row, creating it when missing.
    bool SaveInputDefault(int id, const QString &value);
    bool SaveInfoField(int id, const QString &column);

private:
    TDataBase &m_db;
};
