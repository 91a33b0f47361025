/*
 * Opens the chart window or the day entry form for the context's current admission, after checking
 * that it has an inpatient number. Each window lives on the stack and runs modally, so the call
 * returns only when the user closes it and the context must stay valid until then.
 */
#include "chart/chartlauncher.h"

#include "chart/Frm_twd.h"
#include "chart/Frm_twdDateEdt.h"
#include "core/access/cemrerror.h"
#include "core/datamodule/documentcontext.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool havePatient(const DocumentAdmission &admission)
{
    if (!admission.zhuYuanNo.trimmed().isEmpty())
        return true;
    CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("请先选择病人！"));
    return false;
}
}

void ChartLauncher::OpenChart(QWidget *window, const DocumentContext &context, Mode mode)
{
    const DocumentAdmission admission = context.Admission();
    if (!havePatient(admission))
        return;
    // An empty or non-numeric count becomes 0.
    const int count = admission.ruYuanCount.trimmed().toInt();
    if (mode == Mode::Modal) {
        Tfm_twd chart(window, context, count, admission.zhuYuanNo);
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
    // The chart is a child of the page, which deletes it; its returnRequested signal is what ends
    // page.exec() from inside the chart.
    auto *chart = new Tfm_twd(&page, context, count, admission.zhuYuanNo, true);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    QObject::connect(chart, &Tfm_twd::returnRequested, &page, &QDialog::accept);
    page.exec();
}

void ChartLauncher::OpenEntry(QWidget *window, const DocumentContext &context)
{
    const DocumentAdmission admission = context.Admission();
    if (!havePatient(admission))
        return;
    Tfm_twdDateEdt entry(window, context, admission.ruYuanCount.trimmed().toInt(), admission.zhuYuanNo);
    entry.exec();
}
