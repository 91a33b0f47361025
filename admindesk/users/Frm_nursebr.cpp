/*
 * Offers the admissions of the store as checkable lines, ticks the beds already kept for one nurse
 * and writes the ticked lines back as that nurse's assignment. The constructor fills the list
 * first and then calls TickAssignedBeds, which works on the finished lines. From then on the check
 * states in the tree are the working copy: the buttons change them, and suiButton3Click collects
 * them for one Replace call.
 */
#include "admindesk/users/Frm_nursebr.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/ui/formparts.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kInfo = QStringLiteral("提示：");
// The values are column indexes, so their order must match the header labels, the widths and the
// texts given to each line in the constructor.
enum Column { Bed, Patient, Sex, Number, Doctor };

}

Tfm_nursebr::Tfm_nursebr(QWidget *owner, const QString &card, const QString &name)
    : QDialog(owner), m_store(*DMod->DataBase), m_card(card), m_name(name)
{
    setObjectName(QStringLiteral("fm_nursebr"));
    setWindowTitle(QStringLiteral("护士管床"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ListView1 = makeNamed<QTreeWidget>(this, QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setHeaderLabels({QStringLiteral("床位号"), QStringLiteral("患者名称"), QStringLiteral("性别"),
                                QStringLiteral("住院号"), QStringLiteral("主治医生")});
    const int widths[] = {75, 100, 75, 150, 300};
    for (int column = 0; column < 5; ++column)
        ListView1->setColumnWidth(column, widths[column]);

    auto *commands = new CommandRow(this);
    suiButton1 = commands->add("suiButton1", "全  选");
    suiButton2 = commands->add("suiButton2", "全不选");
    suiButton3 = commands->add("suiButton3", "确  定");
    suiButton4 = commands->add("suiButton4", "退  出");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(commands);
    resize(760, 520);

    connect(suiButton1, &QPushButton::clicked, this, [this] { setAllTicked(true); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_nursebr::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);

    QVector<NurseBedStore::Admission> admissions;
    m_store.Admissions(&admissions);
    QList<QTreeWidgetItem *> lines;
    lines.reserve(admissions.size());
    for (const NurseBedStore::Admission &admission : admissions) {
        auto *line = new QTreeWidgetItem(
            QStringList{admission.bed, admission.patient, admission.sex, admission.number, admission.doctor});
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box once a check state is set, so the unticked state is set explicitly.
        line->setCheckState(Bed, Qt::Unchecked);
        lines << line;
    }
    ListView1->addTopLevelItems(lines);
    TickAssignedBeds();
}

// Matches on the bed text alone: two admissions with the same bed are both ticked, and a stored
// bed without a line ticks nothing. It does not untick, so it relies on the lines starting
// unticked.
void Tfm_nursebr::TickAssignedBeds()
{
    const QStringList beds = m_store.Beds(m_card);
    const QSet<QString> assigned(beds.cbegin(), beds.cend());
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        QTreeWidgetItem *line = ListView1->topLevelItem(row);
        if (assigned.contains(line->text(Bed)))
            line->setCheckState(Bed, Qt::Checked);
    }
}

void Tfm_nursebr::setAllTicked(bool ticked)
{
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row)
        ListView1->topLevelItem(row)->setCheckState(Bed, ticked ? Qt::Checked : Qt::Unchecked);
}

void Tfm_nursebr::suiButton3Click()
{
    QVector<NurseBedStore::Assignment> assignments;
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *line = ListView1->topLevelItem(row);
        if (line->checkState(Bed) == Qt::Checked)
            assignments.append({line->text(Patient), line->text(Bed)});
    }
    // An empty choice is refused before the store is reached, and the dialog stays open with the
    // stored beds untouched.
    if (assignments.isEmpty()) {
        CEmrError::ShowError(kInfo, QStringLiteral("请先选择床位号！"));
        return;
    }
    // Takes the whole ticked list, not the changes. After a failure the dialog stays open and
    // keeps the ticks for another try.
    if (!m_store.Replace(m_card, m_name, assignments)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！") + m_store.LastError());
        return;
    }
    CEmrError::ShowDone(kInfo, QStringLiteral("护士管床设置成功！"));
    accept();
}
