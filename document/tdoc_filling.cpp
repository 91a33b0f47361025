#include "document/tdoc.h"

#include "document/storeddateformat.h"

#include "core/access/cemrerror.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDateTime>
#include <QHash>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// Field values are kept in ISO form ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss").
QDateTime readIsoDate(const QString &text)
{
    QDateTime value = QDateTime::fromString(text, Qt::ISODate);
    if (!value.isValid())
        value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            value = QDateTime(date, QTime(0, 0));
    }
    return value;
}

// A record opened again is filled with the values it already shows: leaving those runs alone
// spares an edit, its undo step and the layout of their paragraphs, and keeps the record unmodified.
void fillText(DocumentItem &item, const QString &text)
{
    if (!text.isEmpty() && !item.isEmptyItem() && item.text() == text)
        return;
    item.setText(text);
}
}

void TDoc::SetPatient(const QString &zyh, const QString &ruyuancount)
{
    ZhuYuanNo = zyh;
    RuYuanCount = ruyuancount;
    LoadPatientFields();
    LoadPatientDataGroups();
}

void TDoc::LoadPatientFields()
{
    PatientFields.clear();
    if (RuYuanCount.isEmpty())
        RuYuanCount = QStringLiteral("1");
    TDataBase *database = db();
    if (!database)
        return;
    TQuery query;
    const int rows = database->ExecSql(
        query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 住院号 = :zyh and 入院次数 = :count"),
        {{QStringLiteral(":zyh"), ZhuYuanNo}, {QStringLiteral(":count"), RuYuanCount.toInt()}});
    if (query.Failed())
        return;
    const QStringList names = query.FieldNames();
    for (int i = 0; i < names.size(); ++i)
        PatientFields << TMyFiledDate{names.at(i), rows > 0 ? StoredDateFormat::valueText(query.Value(i)) : QString()};
}

void TDoc::FillElements(PageDocument &document)
{
    if (!m_profile.fillsElements)
        return;
    // The keys by tag, the first of each as FindKey finds it: one look-up per element instead of a
    // walk through every key.
    QHash<QString, const TDocKey *> keys;
    for (const TDocGroup &group : std::as_const(Groups)) {
        for (const TDocKey &key : group.Keys) {
            if (!keys.contains(key.GUID))
                keys.insert(key.GUID, &key);
        }
    }
    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer}) {
        QTextDocument *doc = document.area(area);
        // The tagged text runs of the area, tables included, found from the text itself: holding
        // an item for every run would make each edit move them all.
        struct Tagged {
            int start;
            const TDocKey *key;
            bool plainText;  // a text run that is no emptied item
            QString text;    // of a plain text run
        };
        struct FragmentFormat {
            QString tag;
            bool plainText;
        };
        QHash<int, FragmentFormat> formats;
        QVector<Tagged> runs;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                auto format = formats.constFind(fragment.charFormatIndex());
                if (format == formats.cend()) {
                    const QTextCharFormat read = fragment.charFormat();
                    format = formats.insert(fragment.charFormatIndex(),
                                            {read.stringProperty(ItemProperty::Tag),
                                             !read.isImageFormat() && read.objectType() == QTextFormat::NoObject});
                }
                if (format->tag.isEmpty())
                    continue;
                // A tag no key has fills nothing.
                const auto key = keys.constFind(format->tag);
                if (key == keys.cend())
                    continue;
                runs.append({fragment.position(), *key, format->plainText,
                             format->plainText ? fragment.text() : QString()});
            }
        }
        // Filled from the last to the first, so the positions before each edit stay where they are;
        // one edit block lets the layout follow once.
        QTextCursor block(doc);
        block.beginEditBlock();
        for (int i = runs.size() - 1; i >= 0; --i) {
            const Tagged &run = runs.at(i);
            // A text run that shows its field's value already is left as it is, as fillText
            // leaves it, without looking its item up.
            if (run.plainText && fieldTextApplies(*run.key)) {
                const std::optional<QString> text = fieldText(*run.key);
                if (!text || (!text->isEmpty() && *text == run.text))
                    continue;
            }
            // Pictures and check boxes carry tags too; only text items (emptied ones included) fill.
            const DocumentItem item = document.itemAt(doc, run.start + 1);
            if (item.isText() && item.position() == run.start)
                fillElementItem(item, *run.key);
        }
        block.endEditBlock();
    }
}

bool TDoc::fieldTextApplies(const TDocKey &key) const
{
    return key.kind == QStringLiteral("数据字段")
        || (key.kind == QStringLiteral("数据组") && m_profile.fillsDataGroupElements);
}

std::optional<QString> TDoc::fieldText(const TDocKey &key) const
{
    if (key.kind == QStringLiteral("数据字段")) {
        auto field = std::find_if(PatientFields.cbegin(), PatientFields.cend(),
                                  [&key](const TMyFiledDate &f) { return f.name == key.DateFiled; });
        if (field == PatientFields.cend())
            return std::nullopt;
        QString text = field->value.trimmed();
        if (!key.DateFiledTimeFormate.isEmpty()) {
            const QString formatted = StoredDateFormat::format(readIsoDate(text), key.DateFiledTimeFormate);
            if (!formatted.isEmpty())
                text = formatted;
        }
        return text;
    }
    if (key.kind == QStringLiteral("数据组") && m_profile.fillsDataGroupElements) {
        // Of several values of the group the last one stands.
        const TDataGroupInfo *last = nullptr;
        for (const TDataGroupInfo &info : DataGroupValues) {
            if (info.DataGroupID == key.DateGroupNo)
                last = &info;
        }
        if (last)
            return QString(last->Value.trimmed()).replace(QLatin1Char(','), QLatin1Char(' ')).trimmed();
    }
    return std::nullopt;
}

void TDoc::fillElementItem(DocumentItem item, const TDocKey &key)
{
    if (key.kind == QStringLiteral("时间数据")) {
        if (m_context.Refreshing())
            return;
        const QDateTime now = QDateTime::currentDateTime();
        QString text = StoredDateFormat::format(now, key.TimeFormate);
        if (text.isEmpty())
            text = StoredDateFormat::format(now, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        fillText(item, text);
    } else if (key.kind == QStringLiteral("医院名称")) {
        if (db())
            fillText(item, m_context.StoredHospitalName());
    } else if (const std::optional<QString> text = fieldText(key)) {
        fillText(item, *text);
    }
}

bool TDoc::ReadSubTemplateFilled(PageDocument &scratch, const QString &submbbh)
{
    const Row row = readRow(QStringLiteral("select SUBMB, XML from EMR_SUBMB where SUBMBBH = :key"), submbbh,
                            QStringLiteral("SUBMB"), QStringLiteral("XML"));
    if (row.result != LoadResult::Loaded)
        return false;
    const QString inflateError = QStringLiteral("病历解压缩失败！");
    if (!row.body.isEmpty()) {
        QByteArray stream;
        if (!unpack(row.body, TextStep::Yes, &stream, inflateError))
            return false;
        if (!DocumentStream::load(scratch, stream)) {
            CEmrError::ShowError(QStringLiteral("错误："), inflateError);
            return false;
        }
    }
    FillElements(scratch);
    return true;
}
