/*
 * Pivots single readings into day rows. build() groups the readings by date, runs each rule of
 * lookups() over a day's readings, takes the first that fits the rule's kind and time band, and
 * stores its text, converted to the column's type, at that column's position. Rules and columns
 * are joined by column name alone, so a name changed in lookups() has to change in columns() too.
 * Both lists are built on first use and stay unchanged.
 */
#include "core/db/chartdaytable.h"

#include <QDateTime>
#include <QMap>

namespace {

enum class Source { Value, Remark, RecordTime, Ward, Bed };

// A time condition on the reading's time text, bounds included; an empty upper bound means none.
struct Band {
    QString from;
    QString to;
    bool before = false; // the band is "before from"
};

// One rule: the column it fills, the kind of reading it takes, the field it copies and, when
// timed, the band the reading's time has to lie in. With timed false the band is ignored.
struct Lookup {
    QString kind;        // empty: any kind
    Source source;
    Band band;
    bool timed;
    QString column;
};

const QList<Band> &timeBands()
{
    // The bands follow each other without a gap in whole seconds: 04:59:59 falls in the first,
    // 05:00:00 in the second.
    static const QList<Band> bands{
        {QStringLiteral("05:00:00"), QString(), true},
        {QStringLiteral("05:00:00"), QStringLiteral("08:59:59")},
        {QStringLiteral("09:00:00"), QStringLiteral("12:59:59")},
        {QStringLiteral("13:00:00"), QStringLiteral("16:59:59")},
        {QStringLiteral("17:00:00"), QStringLiteral("20:59:59")},
        {QStringLiteral("21:00:00"), QStringLiteral("23:59:59")},
    };
    return bands;
}

// Kind names are those of EMR_TWDLXB's seeded rows ("脉搏", "排出其他", "其他"); "转床" and "出院"
// match only where a site added kinds of these names.
const QList<Lookup> &lookups()
{
    static const QList<Lookup> list = [] {
        QList<Lookup> l;
        const QList<QPair<QString, QString>> banded{
            {QStringLiteral("口表"), QStringLiteral("KB")}, {QStringLiteral("肛表"), QStringLiteral("GB")},
            {QStringLiteral("腋表"), QStringLiteral("YB")}, {QStringLiteral("脉搏"), QStringLiteral("MB")},
            {QStringLiteral("心率"), QStringLiteral("XL")}, {QStringLiteral("呼吸"), QStringLiteral("HX")}};
        // Band indexes 0 to 5 become the suffixes 1 to 6, so a 脉搏 reading at 06:00:00 lies in band
        // 1 and fills MB2.
        for (const auto &kind : banded)
            for (int band = 0; band < 6; ++band)
                l << Lookup{kind.first, Source::Value, timeBands().at(band), true,
                            kind.second + QString::number(band + 1)};
        const QString pressure = QStringLiteral("血压");
        // Blood pressure has two bands a day: 12:30:00 goes to XY1, 13:00:00 to XY2. Without a
        // lower bound the first one takes the early morning too.
        l << Lookup{pressure, Source::Value, {QString(), QStringLiteral("12:59:59")}, true, QStringLiteral("XY1")};
        l << Lookup{pressure, Source::Value, {QStringLiteral("13:00:00"), QStringLiteral("23:59:59")}, true,
                    QStringLiteral("XY2")};
        const QList<QPair<QString, QString>> daily{
            {QStringLiteral("总入液量"), QStringLiteral("ZRYL")}, {QStringLiteral("排出大便"), QStringLiteral("PCDB")},
            {QStringLiteral("排出尿量"), QStringLiteral("PCNL")}, {QStringLiteral("排出其他"), QStringLiteral("PCQT")},
            {QStringLiteral("体重"), QStringLiteral("TZ")}, {QStringLiteral("皮试"), QStringLiteral("PS")},
            {QStringLiteral("其他"), QStringLiteral("QT")}};
        // These kinds give one value a day, from the first reading of the kind, whatever its time.
        for (const auto &kind : daily)
            l << Lookup{kind.first, Source::Value, {}, false, kind.second};
        // From here on the reading's value is not used: date columns take the recorded time, the
        // others the remark, the ward or the bed.
        l << Lookup{QStringLiteral("手术"), Source::RecordTime, {}, false, QStringLiteral("SSRQ")};
        l << Lookup{QStringLiteral("转科"), Source::Remark, {}, false, QStringLiteral("ZKLR")};
        l << Lookup{QStringLiteral("转床"), Source::Remark, {}, false, QStringLiteral("ZCLR")};
        l << Lookup{QStringLiteral("分娩"), Source::Remark, {}, false, QStringLiteral("FMLR")};
        l << Lookup{QStringLiteral("死亡"), Source::Remark, {}, false, QStringLiteral("SWLR")};
        l << Lookup{QStringLiteral("出院"), Source::RecordTime, {}, false, QStringLiteral("CYRQ")};
        // With no kind to match, ward and bed come from the day's first reading, even when the
        // field is empty there.
        l << Lookup{QString(), Source::Ward, {}, false, QStringLiteral("BQMC")};
        l << Lookup{QString(), Source::Bed, {}, false, QStringLiteral("CW")};
        return l;
    }();
    return list;
}

bool inBand(const ChartDayTable::Reading &r, const Lookup &lookup)
{
    if (!lookup.timed)
        return true;
    // A reading without a time cannot be placed in a band, so it can fill untimed columns only.
    if (!r.hasTime)
        return false;
    const Band &b = lookup.band;
    // Comparing text works as comparing times because hours have two digits: "04:59:59" sorts
    // before "05:00:00", but "9:00:00" would sort after both.
    if (b.before)
        return r.time < b.from;
    // The lower bound may be empty here; a band with before set has already returned.
    return (b.from.isEmpty() || r.time >= b.from) && r.time <= b.to;
}

QString sourceText(const ChartDayTable::Reading &r, Source source)
{
    switch (source) {
    case Source::Value: return r.value;
    case Source::Remark: return r.remark;
    case Source::RecordTime: return r.recordTime;
    case Source::Ward: return r.ward;
    case Source::Bed: return r.bed;
    }
    return QString();
}

QDateTime parseRecordTime(const QString &text)
{
    const QString t = text.trimmed();
    // The first format that fits the whole text wins. A date alone gives midnight; "2024/3/5"
    // fails the first five formats and fits the last.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/M/d H:mm:ss"),
                                  QStringLiteral("yyyy/M/d H:mm"), QStringLiteral("yyyy/M/d")}) {
        const QDateTime value = QDateTime::fromString(t, format);
        if (value.isValid())
            return value;
    }
    // Catches ISO forms such as a "T" between date and time. Text that fits nothing gives an
    // invalid value, which converted() turns into a null.
    return QDateTime::fromString(t, Qt::ISODate);
}

QVariant converted(const QString &text, const ChartDayTable::Column &column)
{
    switch (column.type) {
    case ChartDayTable::ValueType::Real: {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        // Text that is no number, empty text included, is stored as 0, whereas a column without a
        // fitting reading stays null.
        return ok ? value : 0.0;
    }
    case ChartDayTable::ValueType::Text:
        // Cuts the text to the column's width: XY1 keeps 7 characters, so "120/80" stays whole.
        return text.left(column.width);
    case ChartDayTable::ValueType::DateTime: {
        const QDateTime value = parseRecordTime(text);
        // The null still carries the date-time type.
        return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDateTime>());
    }
    }
    return QVariant();
}

} // namespace

const QList<ChartDayTable::Column> &ChartDayTable::columns()
{
    static const QList<Column> list = [] {
        // This order fixes the positions in Day::values: BQMC is 0, CW is 1, KB1 is 2 and, after
        // six prefixes with six bands each, XY1 is 38.
        QList<Column> c{{QStringLiteral("BQMC"), ValueType::Text, 20}, {QStringLiteral("CW"), ValueType::Text, 20}};
        for (const char *prefix : {"KB", "YB", "GB", "MB", "XL", "HX"})
            for (int i = 1; i <= 6; ++i)
                c << Column{QString::fromLatin1(prefix) + QString::number(i), ValueType::Real};
        c << Column{QStringLiteral("XY1"), ValueType::Text, 7} << Column{QStringLiteral("XY2"), ValueType::Text, 7}
          << Column{QStringLiteral("ZRYL"), ValueType::Real} << Column{QStringLiteral("PCDB"), ValueType::Text, 10}
          << Column{QStringLiteral("PCNL"), ValueType::Real} << Column{QStringLiteral("PCQT"), ValueType::Real}
          << Column{QStringLiteral("TZ"), ValueType::Real} << Column{QStringLiteral("PS"), ValueType::Text, 20}
          << Column{QStringLiteral("QT"), ValueType::Text, 20} << Column{QStringLiteral("SSRQ"), ValueType::DateTime}
          << Column{QStringLiteral("ZKLR"), ValueType::Text, 50} << Column{QStringLiteral("ZCLR"), ValueType::Text, 50}
          << Column{QStringLiteral("FMLR"), ValueType::Text, 50} << Column{QStringLiteral("SWLR"), ValueType::Text, 50}
          << Column{QStringLiteral("CYRQ"), ValueType::DateTime};
        return c;
    }();
    return list;
}

QList<ChartDayTable::Day> ChartDayTable::build(const QList<Reading> &readings)
{
    // The map's sorted keys give the date order, and each day's list keeps the order of the input.
    // The pointers lead into readings, which outlives the map. Readings without a valid day are
    // dropped.
    QMap<QDate, QList<const Reading *>> byDay;
    for (const Reading &r : readings)
        if (r.day.isValid())
            byDay[r.day].append(&r);

    const QList<Column> &cols = columns();
    QList<Day> days;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        Day day{it.key(), QVector<QVariant>(cols.size())};
        for (const Lookup &lookup : lookups()) {
            for (const Reading *r : it.value()) {
                if ((!lookup.kind.isEmpty() && r->kind != lookup.kind) || !inBand(*r, lookup))
                    continue;
                // Each column named in lookups() has to exist in columns(), because -1 would be no
                // index for the assignment below.
                const int index = [&] {
                    for (int i = 0; i < cols.size(); ++i)
                        if (cols.at(i).name == lookup.column)
                            return i;
                    return -1;
                }();
                day.values[index] = converted(sourceText(*r, lookup.source), cols.at(index));
                // A later reading of the same kind and band is not looked at, even when the first
                // one's text is empty.
                break;
            }
        }
        days << day;
    }
    return days;
}
