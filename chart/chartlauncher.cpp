#include "chart/chartlauncher.h"

#include "chart/Frm_twd.h"
#include "chart/Frm_twdDateEdt.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool havePatient()
{
    if (DMod && !DMod->ZhuYuanNo.trimmed().isEmpty())
        return true;
    CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请先选择病人！"));
    return false;
}
}

void ChartLauncher::OpenChart(QWidget *window, Mode mode)
{
    if (!havePatient())
        return;
    const int count = DMod->RuYuanCount.trimmed().toInt();
    if (mode == Mode::Modal) {
        Tfm_twd chart(window, count, DMod->ZhuYuanNo);
        chart.suiButton1->setEnabled(false);
        chart.CheckBox1->setEnabled(false);
        chart.suiButton4->setEnabled(false);
        chart.exec();
        return;
    }
    QDialog page(window);
    page.setObjectName(QStringLiteral("pnl_twd"));
    page.setWindowTitle(QStringLiteral("体温单"));
    page.resize(860, 780);
    auto *chart = new Tfm_twd(&page, count, DMod->ZhuYuanNo, true);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    QObject::connect(chart, &Tfm_twd::returnRequested, &page, &QDialog::accept);
    page.exec();
}

void ChartLauncher::OpenEntry(QWidget *window)
{
    if (!havePatient())
        return;
    Tfm_twdDateEdt entry(window, DMod->RuYuanCount.trimmed().toInt(), DMod->ZhuYuanNo);
    entry.exec();
}
