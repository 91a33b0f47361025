/*
 * Shows two trees, the current patient's documents and the templates, next to a record editor. The
 * patient comes from the shared DMod, and RefreshLists rebuilds both trees from its database when
 * the page is shown for another patient or the editor reports changed records. Tree nodes carry
 * the record or template number as item data, which the open and new handlers pass on to the
 * editor. The editor's signals come back here to refresh the trees, select a node or switch to the
 * patient list.
 */
#include "editor/record/recordhostpage.h"

#include "editor/record/Frm_Edit.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds the document number in one tree and the template number in the other; kNursingRole is set
// on document nodes only.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kNursingRole = Qt::UserRole + 1;

} // namespace

RecordHostPage::RecordHostPage(QWidget *window) : QWidget(window)
{
    tv_documents = new QTreeWidget(this);
    tv_documents->setObjectName(QStringLiteral("tv_documents"));
    tv_documents->setHeaderLabel(QStringLiteral("病历"));
    tv_templates = new QTreeWidget(this);
    tv_templates->setObjectName(QStringLiteral("tv_templates"));
    tv_templates->setHeaderLabel(QStringLiteral("本地模板"));
    btn_newrecord = new QPushButton(QStringLiteral("新建病历"), this);
    btn_newrecord->setObjectName(QStringLiteral("btn_newrecord"));
    btn_openrecord = new QPushButton(QStringLiteral("打开病历"), this);
    btn_openrecord->setObjectName(QStringLiteral("btn_openrecord"));
    Frame = new Tfm_Edit(this);

    auto *left = new QWidget(this);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tv_documents, 1);
    column->addWidget(btn_openrecord);
    column->addWidget(tv_templates, 1);
    column->addWidget(btn_newrecord);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(Frame);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 900});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // Direct connections run the handler before the editor's emit returns, so a record list
    // refreshed by one signal is already complete when the next one selects a node in it.
    connect(Frame, &Tfm_Edit::showPatientList, this, &RecordHostPage::showPatientList, Qt::DirectConnection);
    connect(Frame, &Tfm_Edit::recordsChanged, this, &RecordHostPage::RefreshLists, Qt::DirectConnection);
    connect(Frame, &Tfm_Edit::selectRecordNode, this, &RecordHostPage::selectRecordNode, Qt::DirectConnection);
    connect(tv_documents, &QTreeWidget::itemDoubleClicked, this, &RecordHostPage::openDocument);
    connect(tv_templates, &QTreeWidget::itemDoubleClicked, this, &RecordHostPage::newFromTemplate);
    // currentItem is null when nothing is selected; the handlers check for that.
    connect(btn_openrecord, &QPushButton::clicked, this, [this] { openDocument(tv_documents->currentItem()); });
    connect(btn_newrecord, &QPushButton::clicked, this, [this] { newFromTemplate(tv_templates->currentItem()); });
}

void RecordHostPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The slash keeps number and count apart: without it "12" with "3" and "1" with "23" would
    // look the same. With DMod present but no patient the key is "/", which differs from the
    // initial empty string, so the first show still loads the templates.
    const QString patient = DMod ? DMod->ZhuYuanNo + QLatin1Char('/') + DMod->RuYuanCount : QString();
    if (patient != m_shownPatient)
        RefreshLists();
}

void RecordHostPage::RefreshLists()
{
    tv_documents->clear();
    tv_templates->clear();
    if (!DMod || !DMod->DataBase)
        return;
    // Recorded only once a database is there; after the return above, the old key stays, and a
    // later show can try again.
    m_shownPatient = DMod->ZhuYuanNo + QLatin1Char('/') + DMod->RuYuanCount;
    // Without a patient the document tree stays empty, while the templates below load regardless.
    if (!DMod->ZhuYuanNo.isEmpty()) {
        TQuery documents;
        DMod->DataBase->GetPatientDocuments(documents, DMod->ZhuYuanNo, DMod->RuYuanCount, 1, QString());
        for (int row = 0; row < documents.RecordCount(); ++row) {
            documents.Seek(row);
            auto *node = new QTreeWidgetItem(tv_documents, {documents.AsString(QStringLiteral("blmc"))});
            node->setData(0, kNumberRole, documents.AsInteger(QStringLiteral("blbh")));
            node->setData(0, kNursingRole, documents.AsInteger(QStringLiteral("ISHLJL")) != 0);
        }
    }
    TQuery templates;
    const int rows =
        DMod->DataBase->ExecSql(templates, QStringLiteral("select GSBH, GsMc from Emr_BlGSNew order by GSBH"));
    for (int row = 0; row < rows; ++row) {
        templates.Seek(row);
        auto *node = new QTreeWidgetItem(tv_templates, {templates.AsString(QStringLiteral("GsMc"))});
        node->setData(0, kNumberRole, templates.AsInteger(QStringLiteral("GSBH")));
    }
}

void RecordHostPage::showPatientList()
{
    // Climbs to the nearest enclosing tab widget, which need not be the direct parent, and shows
    // its first page. Without one, nothing happens.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *pages = qobject_cast<QTabWidget *>(w)) {
            pages->setCurrentIndex(0);
            return;
        }
}

void RecordHostPage::selectRecordNode(const QString &recordNo)
{
    for (int i = 0; i < tv_documents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tv_documents->topLevelItem(i);
        // The stored number is compared in its plain decimal form, so 7 matches "7" but not "007".
        // Selecting a node does not open it, as opening hangs on the double click and the button.
        if (QString::number(node->data(0, kNumberRole).toInt()) == recordNo) {
            tv_documents->setCurrentItem(node);
            return;
        }
    }
}

void RecordHostPage::openDocument(QTreeWidgetItem *node)
{
    if (!node || DMod->ZhuYuanNo.isEmpty())
        return;
    // Set before the call, so the flag already holds while the editor opens the record.
    DMod->RecordOpen = true;
    Frame->OpenRecord(node->data(0, kNumberRole).toInt(), node->data(0, kNursingRole).toBool());
}

// Needs a selected template and a current patient, and otherwise does nothing. The node's number
// is that of the template, not of a record.
void RecordHostPage::newFromTemplate(QTreeWidgetItem *node)
{
    if (!node || !DMod || DMod->ZhuYuanNo.isEmpty())
        return;
    DMod->RecordOpen = true;
    Frame->NewRecord(node->data(0, kNumberRole).toInt());
}

QWidget *MakeRecordPage(QWidget *window)
{
    return new RecordHostPage(window);
}
