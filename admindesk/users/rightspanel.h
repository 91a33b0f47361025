#pragma once

#include "core/access/rightsgroupstore.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class QCheckBox;

// The rights of the four workstations as tick boxes, one group per workstation in three columns with
// its own select-all box "全选" beside the workstation's name. The groups are numbered in panel order
// (doctor, nurse, administration, record office), the order of filling, listing and signals; they
// are shown doctor, nurse, record office, administration from top to bottom. Each entry shows qxmc
// and carries qxid.
class RightsPanel : public QWidget {
    Q_OBJECT
public:
    enum Group { Doctor, Nurse, Admin, Record, GroupCount };

    // selectAllNames: the objectName of each select-all box, in panel order.
    RightsPanel(QWidget *parent, const QStringList &selectAllNames);

    // The workstation names in panel order.
    static const QStringList &Workstations();

    // Replaces the entries: catalogue[group] in its order.
    void Fill(const QVector<QVector<RightsGroupStore::Right>> &catalogue);
    // Fills every group from the catalogue of EMR_QX; false when a read failed.
    bool Fill(RightsGroupStore &store);

    void UntickAll();
    // Ticks every entry, in any group, that carries the qxid.
    void TickRight(const QString &qxid);
    void TickAll();
    int TickedCount(int group) const;
    int EntryCount(int group) const;
    // The qxid of every ticked entry in panel order.
    QStringList Ticked() const;

    // The select-all box of the group; checking it ticks the group, unchecking unticks it.
    QCheckBox *SelectAll(int group) const { return m_selectAll[group]; }
    // The entry boxes of a group, in list order.
    const QVector<QCheckBox *> &Entries(int group) const { return m_entries[group]; }

signals:
    // An entry of the group was clicked by the user.
    void entryClicked(int group);
    // The group's select-all box changed its state.
    void selectAllToggled(int group, bool checked);

private:
    QVector<QCheckBox *> m_entries[GroupCount];
    QCheckBox *m_selectAll[GroupCount] = {};
    QWidget *m_boxes[GroupCount] = {};
};
