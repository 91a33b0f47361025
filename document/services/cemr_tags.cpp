#include "document/services/cemr.h"

#include "document/services/itemtag.h"
#include "document/services/timetext.h"

#include "document/Frm_Edt_EasyElenment.h"
#include "document/tbaseelement.h"

#include "core/access/cemrerror.h"
#include "core/access/inputcodes.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QDateTime>
#include <QTextCursor>
#include <QTextDocument>

namespace {
bool hasEasyElements()
{
    return DMod && DMod->DataBase && DMod->DataBase->profile().easyElements;
}

// A tagged item with the marker: at the top level text items only, inside tables any item.
struct TaggedItem {
    DocumentItem item;
    bool inTable = false;
};

// In document order: cells row by row, tables nested in a cell entered where they stand.
void collectTagged(const QVector<DocumentItem> &items, bool inTable, QVector<TaggedItem> *out)
{
    for (const DocumentItem &item : items) {
        if (item.isTable()) {
            for (int row = 0; row < item.rowCount(); ++row) {
                for (int column = 0; column < item.columnCount(); ++column) {
                    if (item.cellExists(row, column))
                        collectTagged(item.cellItems(row, column), true, out);
                }
            }
        } else if ((inTable || item.isText()) && ItemTag::HasMarker(item.tag())) {
            out->append({item, inTable});
        }
    }
}

QVector<TaggedItem> taggedItems(const PageDocument &document, EditorArea area)
{
    QVector<TaggedItem> tagged;
    collectTagged(document.items(area), false, &tagged);
    return tagged;
}

QString fieldText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.isNull() ? QString() : value.toString();
    }
}

// Dates of the patient view as the two back ends give them as text.
QDateTime readDate(const QString &text)
{
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy/M/d H:mm:ss")}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/M/d")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    return QDateTime();
}
}

TKeyDateInfo CEmr::ParseEasyElementTag(const QString &text) const
{
    return ItemTag::Parse(text);
}

std::optional<QString> CEmr::FormatKeywordTime(const QString &word, const QString &dateTime)
{
    return TimeText::Format(word, dateTime);
}

void CEmr::InsertTaggedItem(PageEditor &editor, const QString &text, const QString &tag)
{
    editor.setCurrentTextStyle(1);
    if (!text.isEmpty()) {
        editor.insertTextWithTag(text, tag);
        return;
    }
    QTextCursor cursor = editor.textCursor();
    if (editor.isReadOnly() || editor.document()->editIsProtected(cursor))
        return;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    editor.document()->insertEmptyItem(cursor, 1, tag);
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
}

void CEmr::InsertEasyElement(PageEditor &editor)
{
    if (!hasEasyElements())
        return;
    Tfm_Edt_EasyElenment chooser(editor.window(), true);
    if (chooser.exec() != QDialog::Accepted || !chooser.ChosenElement)
        return;
    const TBaseElement &element = *chooser.ChosenElement;
    const std::optional<QString> tag = ItemTag::BasicElement(element.caption, element.infofiled);
    if (!tag) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("元素名称或关联字段含有“|”，不能插入！"));
        return;
    }
    InsertTaggedItem(editor, element.DefaultValue.isEmpty() ? QStringLiteral("\\") : element.DefaultValue, *tag);
}

QString CEmr::CollectEasyElements(const PageDocument &document) const
{
    QString result;
    if (!hasEasyElements())
        return result;
    for (const TaggedItem &tagged : taggedItems(document, EditorArea::Body)) {
        const QString f0 = ItemTag::Parse(ItemTag::StripMarker(tagged.item.tag())).f0;
        if (!f0.isEmpty())
            result += f0 + QLatin1Char('|');
    }
    return result;
}

void CEmr::FillPatientFields(PageDocument &document)
{
    m_patientFields.clear();
    if (!hasEasyElements())
        return;
    TDataBase &db = *DMod->DataBase;
    TQuery query;
    const int rows = db.ExecSql(
        query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 住院号 = :zyh and 入院次数 = :count"),
        {{QStringLiteral(":zyh"), DMod->ZhuYuanNo}, {QStringLiteral(":count"), DMod->RuYuanCount.toInt()}});
    if (query.Failed())
        return;
    const QStringList names = query.FieldNames();
    for (int i = 0; i < names.size(); ++i) {
        TMyFiledDate field;
        field.FieldName = names.at(i);
        if (!InputCodes::wubiCode(db, field.FieldName, &field.WubiCode))
            return;
        field.Value = rows > 0 ? fieldText(query.Value(i)) : QString();
        m_patientFields.append(field);
    }

    const QString now = TimeText::Stamp(QDateTime::currentDateTime());
    const QString admitted = QStringLiteral("入院日期");
    const QString discharged = QStringLiteral("出院日期");
    auto textOf = [&](const TKeyDateInfo &info, bool inTable, QString *text) {
        switch (ItemTag::Kind(info)) {
        case -1:
            return false;
        case 4:
            if (const std::optional<QString> time = TimeText::Format(info.f4, now)) {
                *text = *time;
                return true;
            }
            return false;
        case 6:
            *text = DMod->HospitalName;
            return true;
        default:
            break;
        }
        // A keyword bound to no field has an empty code, which must not match a column whose name
        // has no five-stroke code.
        if (info.f0.isEmpty() || info.f1.isEmpty())
            return false;
        for (const TMyFiledDate &field : std::as_const(m_patientFields)) {
            if (field.WubiCode != info.f1)
                continue;
            *text = field.Value.trimmed();
            if (field.FieldName == admitted || (!inTable && field.FieldName == discharged)) {
                const QDateTime date = readDate(*text);
                if (date.isValid())
                    *text = date.toString(QStringLiteral("yyyy-MM-dd"));
            }
            return true;
        }
        return false;
    };

    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer}) {
        QVector<TaggedItem> tagged = taggedItems(document, area);
        // One edit block lets the layout follow once.
        QTextCursor edit(document.area(area));
        edit.beginEditBlock();
        for (TaggedItem &one : tagged) {
            QString text;
            if (one.item.isText() && textOf(ItemTag::Parse(ItemTag::StripMarker(one.item.tag())), one.inTable, &text))
                one.item.setText(text);
        }
        edit.endEditBlock();
    }
    document.reformat();
}
