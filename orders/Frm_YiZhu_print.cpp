/*
 * Prints one of the two order sheets of the current admission, picked by CurrentPage. The three
 * click handlers differ only in the mode they hand to printSheet, which reads the sheet's view,
 * turns each record into a SheetRow, has SheetLayout split the rows into pages and SheetPrinter
 * paint them. A reprint ends at the preview and writes nothing to the database. The other two
 * modes go through a printer choice, ask whether the paper came out, and only then set Printed,
 * the flag from which a later continuation finds where to start.
 */
#include "orders/Frm_YiZhu.h"

#include "orders/sheetprinter.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

enum Mode { Print, Continue, Reprint };

// Keeps HH beside the printable line, because the same query object is reused for the Printed
// updates, which need each row's key after the result set is gone.
struct SheetRow {
    int HH = 0;
    bool Printed = false;
    SheetLine Line;
};

// A column the view does not have gives an empty cell, so both views can be read by the same loop.
QString optionalText(const TQuery &query, const QString &column)
{
    return query.HasField(column) ? query.AsString(column) : QString();
}

QDateTime optionalTime(const TQuery &query, const QString &column)
{
    return query.HasField(column) ? query.AsDateTime(column) : QDateTime();
}

} // namespace

void Tfm_YiZhu::RzToolButton1Click()
{
    printSheet(Print);
}

void Tfm_YiZhu::N1Click()
{
    printSheet(Continue);
}

void Tfm_YiZhu::N2Click()
{
    printSheet(Reprint);
}

void Tfm_YiZhu::printSheet(int mode)
{
    if (!Dictionaries)
        return;
    const bool longTerm = CurrentPage == 0;
    TQuery query;
    // The order by HH matters beyond looks: a continuation counts printed rows from the top, so
    // the rows must arrive in line order.
    m_his.ExecSql(query,
                  QStringLiteral("select * from %1 where ZYH = :zyh and LOGNO = :logno and (YPLX = '0' or YPLX "
                                 "is null) and (YFBH = :yfbh or YFBH is null) order by ZYH, LOGNO, HH")
                      .arg(longTerm ? QStringLiteral("VIEW_EMRCQYZ") : QStringLiteral("VIEW_EMRLSYZ")),
                  {{QStringLiteral(":zyh"), InpatientNo},
                   {QStringLiteral(":logno"), QString::number(AdmissionCount)},
                   {QStringLiteral(":yfbh"), DispensingPharmacy}});
    if (query.Failed())
        return;
    QList<SheetRow> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        SheetRow row;
        row.HH = query.AsInteger(QStringLiteral("HH"));
        row.Printed = query.AsInteger(QStringLiteral("Printed")) != 0;
        row.Line.Time = optionalTime(query, longTerm ? QStringLiteral("KSSJ") : QStringLiteral("KYZSJ"));
        row.Line.Text = optionalText(query, QStringLiteral("YZNR"));
        row.Line.Doctor = optionalText(query, longTerm ? QStringLiteral("KSYS") : QStringLiteral("KYZYS"));
        row.Line.Transcribed = optionalTime(query, QStringLiteral("FLRQ"));
        row.Line.Nurse = optionalText(query, QStringLiteral("FLHS"));
        rows << row;
    }
    int lastEndRowNo = 0;
    if (mode == Continue) {
        // Counts the unbroken run of printed rows at the top and stops at the first unprinted one.
        // Flags 1, 1, 0, 1 give 2, and the later printed row does not count.
        while (lastEndRowNo < rows.size() && rows[lastEndRowNo].Printed)
            ++lastEndRowNo;
        rows = rows.mid(SheetLayout::ContinuationStart(lastEndRowNo, RowsPerPage));
    }
    if (rows.isEmpty()) {
        // A print that silently did nothing would look like a broken printer.
        MessageService::inform(QStringLiteral("提示"), mode == Continue ? QStringLiteral("没有需要续打的医嘱")
                                                                         : QStringLiteral("没有可打印的医嘱"));
        return;
    }

    SheetData data;
    data.Hospital = m_context.StoredHospitalName().trimmed();
    data.Title = longTerm ? QStringLiteral("长期医嘱单") : QStringLiteral("临时医嘱单");
    data.Name = qry_user.Name;
    data.Sex = qry_user.Sex;
    data.Age = qry_user.Age;
    data.Dept = qry_user.Dept;
    data.Bed = qry_user.Bed;
    data.InpatientNo = qry_user.InpatientNo;
    for (const SheetRow &row : rows)
        data.Lines << row.Line;
    // The row count here is taken after the cut above, while lastEndRowNo still counts from the
    // top of the uncut sheet.
    const QList<SheetPage> pages = SheetLayout::Compute(rows.size(), RowsPerPage, mode == Continue, lastEndRowNo);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Captures data and pages by reference, so the callback must not be kept beyond this call. The
    // preview's exec() blocks until it closes, which keeps both alive for each repaint it asks
    // for.
    const auto paint = [&data, &pages](QPrinter *target) { SheetPrinter::Paint(target, data, pages); };
    if (mode == Reprint) {
        if (ShowPreview) {
            ShowPreview(printer, paint);
            return;
        }
        QPrintPreviewDialog preview(&printer, this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
        preview.exec();
        return;
    }
    if (ChoosePrinter) {
        if (!ChoosePrinter(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    paint(&printer);

    MessageRequest question;
    question.caption = QStringLiteral("提示");
    question.text = QStringLiteral("请确认打印成功?");
    question.buttons = {MessageButton::Yes, MessageButton::No};
    // Any answer but Yes leaves Printed as it was, so the next continuation starts from the same
    // place.
    if (MessageService::ask(question) != MessageButton::Yes)
        return;
    const QString table = longTerm ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD");
    QString error;
    for (const SheetRow &row : rows) {
        m_his.ExecSql(query,
                      QStringLiteral("update %1 set Printed = 1 where ZYH = :zyh and LOGNO = :logno and HH = :hh")
                          .arg(table),
                      {{QStringLiteral(":zyh"), InpatientNo},
                       {QStringLiteral(":logno"), QString::number(AdmissionCount)},
                       {QStringLiteral(":hh"), row.HH}},
                      false);
        // A failed row does not stop the loop: the remaining rows are still marked, and only the
        // first error text is kept for the message.
        if (query.Failed() && query.FailedStage() == TQuery::Stage::Execute && error.isEmpty())
            error = query.ErrorText();
    }
    if (!error.isEmpty())
        MessageService::inform(QStringLiteral("错误"), error);
}
