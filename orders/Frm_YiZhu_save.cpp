#include "orders/Frm_YiZhu.h"

#include "platform/messageservice.h"

#include <QLineEdit>

bool Tfm_YiZhu::WriteLongTermOrders()
{
    return writeList(true);
}

bool Tfm_YiZhu::WriteTemporaryOrders()
{
    return writeList(false);
}

bool Tfm_YiZhu::writeList(bool longTerm)
{
    if (longTerm ? Dictionaries->LongTermToSave.isEmpty() : Dictionaries->TemporaryToSave.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请增加医嘱"));
        return false;
    }
    OrderSheetStore::Sheet sheet;
    sheet.longTerm = longTerm;
    sheet.inpatientNo = InpatientNo;
    sheet.admissionCount = AdmissionCount;
    sheet.xjbz = XjbzValue;
    if (longTerm)
        sheet.longTermLines = Dictionaries->LongTermToSave;
    else
        sheet.temporaryLines = Dictionaries->TemporaryToSave;
    // Lines that were loaded are written only when the user changed them, and only while they still
    // hold what was loaded: another seat's change since then is kept and the line is refused.
    sheet.edited = editedLines(longTerm);
    sheet.loaded = m_loadedLines[longTerm ? 0 : 1];
    const OrderSheetStore::Outcome outcome = m_sheets->Write(sheet);
    m_refusedLines = outcome.refused;
    if (!outcome.stored) {
        MessageService::inform(QString(), outcome.error);
        return false;
    }
    return true;
}

bool Tfm_YiZhu::saveSheet(bool longTerm)
{
    const auto reportRefused = [this]() {
        if (m_refusedLines.isEmpty())
            return false;
        QStringList lines;
        for (const int hh : std::as_const(m_refusedLines))
            lines << QString::number(hh);
        MessageService::inform(QString(), QStringLiteral("保存失败：第 %1 条医嘱已被他人修改，未保存（其余已保存），请在重新打开的医嘱单上再修改")
                                              .arg(lines.join(QStringLiteral("、"))));
        return true;
    };
    if (longTerm) {
        if (!CollectLongTermRows() || !WriteLongTermOrders())
            return false;
        const bool refused = reportRefused();
        if (!refused)
            MessageService::inform(QString(), QStringLiteral("长嘱保存成功"));
        Dictionaries->LongTermLoaded.clear();
        LoadLongTermOrders();
        return !refused;
    } else {
        if (!CollectTemporaryRows() || !WriteTemporaryOrders())
            return false;
        const bool refused = reportRefused();
        if (!refused)
            MessageService::inform(QString(), QStringLiteral("临嘱保存成功"));
        Dictionaries->TemporaryLoaded.clear();
        LoadTemporaryOrders();
        return !refused;
    }
    return true;
}

void Tfm_YiZhu::btn_SaveClick()
{
    if (!Dictionaries)
        return;
    saveSheet(CurrentPage == 0);
    storeHistory();
}

void Tfm_YiZhu::storeHistory()
{
    qry1_bs.BS = DBAdvEdit1->text();
    QString error;
    if (!qry1_bs.Store(m_his, &error))
        MessageService::inform(QString(), error);
    if (qry1_bs.Load(m_his, InpatientNo, AdmissionCount))
        DBAdvEdit1->setText(qry1_bs.BS);
}
