#include "document/services/cemr.h"

#include "document/services/itemtag.h"
#include "document/services/timetext.h"

#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "document/storeddateformat.h"
#include "document/tbaseelement.h"

#include "core/access/cemrerror.h"
#include "core/access/inputcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/itemproperty.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <unordered_map>

namespace {
bool isTextRun(const QTextCharFormat &format)
{
    const int object = format.objectType();
    return !format.isImageFormat() && (object == QTextFormat::NoObject || object == ItemProperty::EmptyItemObject);
}

// What a run's format says, read once per format: thousands of runs share a few formats.
struct RunFormat {
    int same = 0;  // the first format index met whose format equals this one
    bool tagged = false;
    bool textRun = false;
    bool empty = false;  // an emptied text item
    TKeyDateInfo info;  // the tag's fields after the marker
};

// The start of a tagged run with the marker, found from the text itself: holding an item for
// every run would make each edit move them all. At the top level text runs only, inside tables
// any item.
struct TaggedRun {
    int position = 0;
    int end = 0;  // position + text length: where a following fragment of the run starts
    bool inTable = false;
    const RunFormat *format = nullptr;  // held by the RunFormats that found the run
    QString text;  // as it stands, so that an unchanged value costs no edit (when asked for)
};

// The formats of a document by index, each read once. Two indices may hold equal tagged formats;
// both then name the same first index, so that equal neighbours are told by index alone. Untagged
// formats name their own index: no run follows them.
class RunFormats
{
public:
    const RunFormat &of(const QTextFragment &fragment)
    {
        const int index = fragment.charFormatIndex();
        const auto known = m_formats.find(index);
        if (known != m_formats.end())
            return known->second;
        const QTextCharFormat format = fragment.charFormat();
        const QString tag = format.stringProperty(ItemProperty::Tag);
        RunFormat read;
        read.same = index;
        read.tagged = ItemTag::HasMarker(tag);
        if (read.tagged) {
            read.textRun = isTextRun(format);
            read.empty = format.objectType() == ItemProperty::EmptyItemObject;
            read.info = ItemTag::Parse(ItemTag::StripMarker(tag));
            // Equal formats carry equal tags: only those of the same tag are compared.
            QVector<QPair<int, QTextCharFormat>> &sameTag = m_byTag[tag];
            for (const auto &distinct : std::as_const(sameTag)) {
                if (distinct.second == format) {
                    read.same = distinct.first;
                    break;
                }
            }
            if (read.same == index)
                sameTag.append({index, format});
        }
        return m_formats.emplace(index, std::move(read)).first->second;
    }

private:
    std::unordered_map<int, RunFormat> m_formats;  // keeps its elements in place as it grows
    QHash<QString, QVector<QPair<int, QTextCharFormat>>> m_byTag;  // the distinct tagged formats
};

// Whether blocks stand in a table, from the spans of the top-level frames instead of a frame
// look-up for every block. Positions on a span's edge, and those inside a frame that is no
// table, are asked of the document.
class TableSpans
{
public:
    explicit TableSpans(const QTextDocument *doc)
    {
        for (QTextFrame *frame : doc->rootFrame()->childFrames())
            m_spans.append({frame->firstPosition(), frame->lastPosition(), qobject_cast<QTextTable *>(frame) != nullptr});
    }

    // Blocks are asked in document order.
    bool contains(const QTextBlock &block)
    {
        const int position = block.position();
        while (m_next < m_spans.size() && m_spans.at(m_next).last + 1 < position)
            ++m_next;
        if (m_next == m_spans.size() || position < m_spans.at(m_next).first - 1)
            return false;
        const Span &span = m_spans.at(m_next);
        if (span.table && position > span.first && position < span.last)
            return true;
        return QTextCursor(block).currentTable() != nullptr;
    }

private:
    struct Span {
        int first;
        int last;
        bool table;
    };
    QVector<Span> m_spans;
    int m_next = 0;
};

// In document order: cells row by row, tables nested in a cell where they stand. A run lying in
// several fragments of one format counts once. The runs' texts are read where withText asks.
QVector<TaggedRun> taggedRuns(const QTextDocument *doc, RunFormats &formats, bool withText)
{
    QVector<TaggedRun> runs;
    TableSpans tables(doc);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        bool inTable = false;
        bool tableKnown = false;
        int position = block.position();
        int previous = -1;  // the format of the block's fragment before, as RunFormat::same
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = position;
            position += fragment.length();
            const RunFormat &known = formats.of(fragment);
            const bool continues = known.same == previous;
            previous = known.same;
            if (continues) {
                if (!runs.isEmpty() && runs.last().end == start) {
                    runs.last().end = position;
                    if (withText)
                        runs.last().text += fragment.text();
                }
                continue;
            }
            if (!known.tagged)
                continue;
            if (!tableKnown) {
                inTable = tables.contains(block);
                tableKnown = true;
            }
            if (!inTable && !known.textRun)
                continue;
            TaggedRun run{start, known.empty ? start : position, inTable, &known, QString()};
            if (withText && !known.empty)
                run.text = fragment.text();
            runs.append(std::move(run));
        }
    }
    return runs;
}

// The emptied items of an area and its tables, which a position does not reach.
void collectEmptiedItems(const QVector<DocumentItem> &items, QVector<DocumentItem> *out)
{
    for (const DocumentItem &item : items) {
        if (item.isTable()) {
            for (int row = 0; row < item.rowCount(); ++row) {
                for (int column = 0; column < item.columnCount(); ++column) {
                    if (item.cellExists(row, column))
                        collectEmptiedItems(item.cellItems(row, column), out);
                }
            }
        } else if (item.isEmptyItem()) {
            out->append(item);
        }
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
    // The item is drawn in the element style; what the user types after it goes on in the style
    // that was in use before, never in the element's look.
    const int before = editor.currentTextStyle();
    editor.setCurrentTextStyle(1);
    if (!text.isEmpty()) {
        editor.insertTextWithTag(text, tag);
        editor.setCurrentTextStyle(before);
        return;
    }
    QTextCursor cursor = editor.textCursor();
    if (editor.isReadOnly() || editor.document()->editIsProtected(cursor)) {
        editor.setCurrentTextStyle(before);
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    editor.document()->insertEmptyItem(cursor, 1, tag);
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
    editor.setCurrentTextStyle(before);
}

void CEmr::InsertEasyElement(PageEditor &editor)
{
    if (!db() || !db()->profile().easyElements)
        return;
    Tfm_Edt_EasyElenment chooser(editor.window(), m_context, true);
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
    if (!db() || !db()->profile().easyElements)
        return result;
    RunFormats formats;
    for (const TaggedRun &run : taggedRuns(document.area(EditorArea::Body), formats, false)) {
        if (!run.format->info.f0.isEmpty())
            result += run.format->info.f0 + QLatin1Char('|');
    }
    return result;
}

void CEmr::FillPatientFields(PageDocument &document)
{
    m_patientFields.clear();
    if (!db() || !db()->profile().easyElements)
        return;
    TDataBase &db = *this->db();
    const DocumentAdmission admission = m_context.Admission();
    TQuery query;
    const int rows = db.ExecSql(
        query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 住院号 = :zyh and 入院次数 = :count"),
        {{QStringLiteral(":zyh"), admission.zhuYuanNo}, {QStringLiteral(":count"), admission.ruYuanCount.toInt()}});
    if (query.Failed())
        return;
    const QStringList names = query.FieldNames();
    // The view's columns stay from fill to fill: their codes are looked up once per database.
    if (&db != m_codesDatabase || names != m_codeNames) {
        QStringList codes;
        if (!InputCodes::wubiCodes(db, names, &codes))
            return;
        m_codesDatabase = &db;
        m_codeNames = names;
        m_codes = codes;
    }
    for (int i = 0; i < names.size(); ++i) {
        TMyFiledDate field;
        field.FieldName = names.at(i);
        field.WubiCode = m_codes.at(i);
        field.Value = rows > 0 ? StoredDateFormat::valueText(query.Value(i)) : QString();
        m_patientFields.append(field);
    }

    // Each column's text, and the date form of the two date columns, once per call: thousands of
    // keywords share a few dozen columns and time words.
    struct Bound {
        QString text;
        QString dateText;  // the date "yyyy-MM-dd" where the column is a date column and reads as one
        bool discharge = false;
    };
    QHash<QString, Bound> byCode;
    for (const TMyFiledDate &field : std::as_const(m_patientFields)) {
        if (byCode.contains(field.WubiCode))
            continue;
        Bound bound;
        bound.text = field.Value.trimmed();
        bound.discharge = field.FieldName == QStringLiteral("出院日期");
        if (bound.discharge || field.FieldName == QStringLiteral("入院日期")) {
            const QDateTime date = readDate(bound.text);
            if (date.isValid())
                bound.dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        byCode.insert(field.WubiCode, bound);
    }
    const QString now = TimeText::Stamp(QDateTime::currentDateTime());
    QHash<QString, std::optional<QString>> times;
    auto textOf = [&](const TKeyDateInfo &info, bool inTable, QString *text) {
        switch (ItemTag::Kind(info)) {
        case -1:
            return false;
        case 4: {
            auto time = times.constFind(info.f4);
            if (time == times.cend())
                time = times.insert(info.f4, TimeText::Format(info.f4, now));
            if (!*time)
                return false;
            *text = **time;
            return true;
        }
        case 6:
            *text = m_context.HospitalName();
            return true;
        default:
            break;
        }
        // A keyword bound to no field has an empty code, which must not match a column whose name
        // has no five-stroke code.
        if (info.f0.isEmpty() || info.f1.isEmpty())
            return false;
        const auto bound = byCode.constFind(info.f1);
        if (bound == byCode.cend())
            return false;
        // Inside tables only the admission date is written as a date.
        const bool asDate = !bound->dateText.isEmpty() && !(inTable && bound->discharge);
        *text = asDate ? bound->dateText : bound->text;
        return true;
    };

    for (EditorArea area : {EditorArea::Header, EditorArea::Body, EditorArea::Footer}) {
        QTextDocument *doc = document.area(area);
        RunFormats formats;
        const QVector<TaggedRun> runs = taggedRuns(doc, formats, true);
        // Emptied items are not reached by a position; they are looked up among all items once one
        // of them takes a text.
        QVector<DocumentItem> emptied;
        bool emptiedKnown = false;
        // From the last run to the first, so that each edit leaves the positions before it alone; one
        // edit block lets the layout follow once.
        QTextCursor edit(doc);
        edit.beginEditBlock();
        for (int i = runs.size() - 1; i >= 0; --i) {
            const TaggedRun &run = runs.at(i);
            QString text;
            if (!textOf(run.format->info, run.inTable, &text) || text == run.text)
                continue;
            DocumentItem item;
            if (run.format->empty) {
                if (!emptiedKnown) {
                    collectEmptiedItems(document.items(area), &emptied);
                    emptiedKnown = true;
                }
                auto found = std::find_if(emptied.begin(), emptied.end(),
                                          [&run](const DocumentItem &e) { return e.position() == run.position; });
                if (found != emptied.end())
                    item = *found;
            } else {
                item = document.itemAt(doc, run.position + 1);
            }
            if (item.isText() && item.position() == run.position && item.text() != text)
                item.setText(text);
        }
        edit.endEditBlock();
    }
}

