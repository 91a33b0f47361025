/*
 * Builds one box of rights per workstation, fills it from a catalogue and reports which rights are
 * ticked. Every entry carries its id in the property "qxid", by which TickRight finds it and
 * Ticked lists it. Ticks live only in the check boxes, so a panel must be filled before rights are
 * ticked, and filling it again drops them. Clicks on entries and changes of a select-all box go
 * out as signals; the panel itself never adjusts a select-all box to its entries.
 */
#include "admindesk/users/rightspanel.h"

#include "core/ui/namedwidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 3;

}

const QStringList &RightsPanel::Workstations()
{
    // Indexed by Group, so the order must follow the enum: index 2 is Admin and index 3 is Record,
    // unlike the order on screen.
    static const QStringList names{QStringLiteral("医生工作站"), QStringLiteral("护士工作站"),
                                   QStringLiteral("系统管理工作站"), QStringLiteral("病案管理工作站")};
    return names;
}

RightsPanel::RightsPanel(QWidget *parent, const QStringList &selectAllNames) : QWidget(parent)
{
    setObjectName(QStringLiteral("RightsPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox *boxes[GroupCount];
    for (int group = 0; group < GroupCount; ++group) {
        auto *box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("rights%1").arg(group));
        auto *header = new QHBoxLayout;
        header->addWidget(new QLabel(Workstations()[group], box));
        // value() gives an empty name when selectAllNames is shorter than the number of groups,
        // where operator[] would read out of range.
        m_selectAll[group] = makeNamed<QCheckBox>(box, selectAllNames.value(group), QStringLiteral("全选"));
        header->addWidget(m_selectAll[group]);
        header->addStretch();
        auto *inner = new QVBoxLayout(box);
        inner->addLayout(header);
        // The grid has to be the second item of this layout, because Fill fetches it with
        // itemAt(1) and casts it unchecked.
        inner->addLayout(new QGridLayout);
        // toggled also fires when code changes the box, so setting it from outside overwrites
        // every tick of the group unless its signals are blocked. The entries are set before the
        // signal goes out, so a receiver already counts the new state.
        connect(m_selectAll[group], &QCheckBox::toggled, this, [this, group](bool checked) {
            for (QCheckBox *entry : m_entries[group])
                entry->setChecked(checked);
            emit selectAllToggled(group, checked);
        });
        boxes[group] = box;
        m_boxes[group] = box;
    }
    // Only the layout order differs from the enum here; m_boxes and m_entries stay indexed by
    // Group.
    for (int group : {Doctor, Nurse, Record, Admin})
        layout->addWidget(boxes[group]);
}

void RightsPanel::Fill(const QVector<QVector<RightsGroupStore::Right>> &catalogue)
{
    for (int group = 0; group < GroupCount; ++group) {
        // Deleting a check box also takes it out of its grid and parent; the list is cleared at
        // once so that no dangling pointer stays behind. The select-all box keeps its state.
        qDeleteAll(m_entries[group]);
        m_entries[group].clear();
        auto *grid = static_cast<QGridLayout *>(m_boxes[group]->layout()->itemAt(1)->layout());
        // A catalogue with too few groups leaves the remaining ones empty.
        const QVector<RightsGroupStore::Right> rights = catalogue.value(group);
        for (int i = 0; i < rights.size(); ++i) {
            auto *entry = new QCheckBox(rights[i].name, m_boxes[group]);
            entry->setObjectName(QStringLiteral("right_%1").arg(rights[i].id));
            entry->setProperty("qxid", rights[i].id);
            // clicked, unlike toggled, is not emitted by setChecked, so loading a user's rights or
            // ticking a whole group raises no entryClicked.
            connect(entry, &QCheckBox::clicked, this, [this, group] { emit entryClicked(group); });
            // Fills row by row: the entry with i = 4 lands in row 1, column 1.
            grid->addWidget(entry, i / kColumns, i % kColumns);
            m_entries[group].append(entry);
        }
    }
}

bool RightsPanel::Fill(RightsGroupStore &store)
{
    QVector<QVector<RightsGroupStore::Right>> catalogue(GroupCount);
    bool ok = true;
    // The read stands left of &&, so the later groups are still read after one has failed, and the
    // panel is filled with whatever was obtained.
    for (int group = 0; group < GroupCount; ++group)
        ok = store.Catalogue(Workstations()[group], &catalogue[group]) && ok;
    Fill(catalogue);
    return ok;
}

// Touches the entries only: the select-all boxes keep their state and no signal of the panel is
// emitted, so the owner has to bring those boxes in line.
void RightsPanel::UntickAll()
{
    for (const auto &entries : m_entries)
        for (QCheckBox *entry : entries)
            entry->setChecked(false);
}

void RightsPanel::TickAll()
{
    for (const auto &entries : m_entries)
        for (QCheckBox *entry : entries)
            entry->setChecked(true);
}

// Adds to the ticks already there, so loading another user's rights needs UntickAll first. An id
// without an entry changes nothing.
void RightsPanel::TickRight(const QString &qxid)
{
    for (const auto &entries : m_entries)
        for (QCheckBox *entry : entries)
            if (entry->property("qxid").toString() == qxid)
                entry->setChecked(true);
}

int RightsPanel::TickedCount(int group) const
{
    int count = 0;
    for (QCheckBox *entry : m_entries[group])
        count += entry->isChecked() ? 1 : 0;
    return count;
}

int RightsPanel::EntryCount(int group) const
{
    return m_entries[group].size();
}

// An id that appears in two groups is listed twice when both entries are ticked.
QStringList RightsPanel::Ticked() const
{
    QStringList ticked;
    for (const auto &entries : m_entries)
        for (QCheckBox *entry : entries)
            if (entry->isChecked())
                ticked << entry->property("qxid").toString();
    return ticked;
}
