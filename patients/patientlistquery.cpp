/*
 * Turns settings, user and filter into SQL with bound values, runs it and converts each result row
 * into a TRoomDate. Run executes MainStatement and then, where the settings ask for it,
 * DelegationStatement, appending the admissions that are not yet listed. Both statements go
 * through one row reader that finds columns by name, so they may select different columns.
 * SortByBed works on a finished list and is not called by Run, which leaves the rows in query
 * order with the delegated ones at the end.
 */
#include "patients/patientlistquery.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// The columns the list uses with these settings: the cards' texts, the archived flag where it is
// read, and the attending doctor's card where the rows are checked or marked by it.
QString columns(const PatientListSettings &settings)
{
    // RuYuanCount is selected even where the list does not show it, because Run needs it to tell
    // delegated admissions apart.
    QString list = QStringLiteral("ZhuYuanNo, RuYuanCount, PeopleName, Sex, PeopleEmrState, chuanghao");
    if (settings.cards == PatientListSettings::Cards::Doctor)
        list += QStringLiteral(", NianLing_Sui, ZHAGE, NianLing_Yue, NianLing_Tian, RuYuanZhenDuan");
    else
        list += QStringLiteral(", BingAnHao");
    if (settings.readsArchived)
        list += QStringLiteral(", GuiDang");
    // Without this column doctorCard would stay empty, and the row check in Run would drop the
    // rows of a user who has a card.
    if (settings.rowCheck || settings.setsNotOwn)
        list += QStringLiteral(", ZhuZhiYiShengUid");
    return list;
}

QString key(const QString &zhuYuanNo, const QString &count)
{
    // The separator keeps the two texts apart: "12" with "3" and "1" with "23" would otherwise
    // both give "123".
    return zhuYuanNo + QChar(0x1f) + count;
}

// Field positions looked up once per result: the list reads thousands of rows.
struct Fields {
    // A column the statement did not select has an index below 0, which text and number turn into
    // an empty text and 0. That lets one set of positions serve both statements.
    explicit Fields(const TQuery &q)
        : bed(q.FieldIndex(QStringLiteral("chuanghao"))), name(q.FieldIndex(QStringLiteral("PeopleName"))),
          zhuYuanNo(q.FieldIndex(QStringLiteral("ZhuYuanNo"))), count(q.FieldIndex(QStringLiteral("RuYuanCount"))),
          state(q.FieldIndex(QStringLiteral("PeopleEmrState"))), caseNo(q.FieldIndex(QStringLiteral("BingAnHao"))),
          zhage(q.FieldIndex(QStringLiteral("ZHAGE"))), years(q.FieldIndex(QStringLiteral("NianLing_Sui"))),
          months(q.FieldIndex(QStringLiteral("NianLing_Yue"))), days(q.FieldIndex(QStringLiteral("NianLing_Tian"))),
          diagnosis(q.FieldIndex(QStringLiteral("RuYuanZhenDuan"))), sex(q.FieldIndex(QStringLiteral("Sex"))),
          archived(q.FieldIndex(QStringLiteral("GuiDang"))), doctorCard(q.FieldIndex(QStringLiteral("ZhuZhiYiShengUid")))
    {
    }
    int bed, name, zhuYuanNo, count, state, caseNo, zhage, years, months, days, diagnosis, sex, archived, doctorCard;
};

QString text(const TQuery::Row &row, int field)
{
    return field < 0 ? QString() : row.value(field).toString();
}

int number(const TQuery::Row &row, int field)
{
    // NULL, a missing column and text that is no number all become 0, which AgeText treats as a
    // part not given.
    return field < 0 ? 0 : row.value(field).toInt();
}

// Texts that most rows repeat, the admission count and the age in years, made once per result and
// shared by the rows that repeat them instead of being formatted for each row.
class RepeatedTexts {
public:
    QString count(const TQuery::Row &row, int field)
    {
        if (field < 0)
            return {};
        const QVariant value = row.value(field);
        const int type = value.typeId();
        // Only integer values are cached. A textual count such as "01" has to keep its own
        // spelling, which the number 1 would lose.
        if (value.isNull() || (type != QMetaType::LongLong && type != QMetaType::Int))
            return value.toString();
        const qlonglong n = value.toLongLong();
        // Just the last value is remembered, so the counts 1, 1, 2, 1 are formatted three times.
        // m_hasCount is needed because m_count starts at 0: a first row with count 0 would
        // otherwise match it and get the empty text.
        if (!m_hasCount || n != m_count) {
            m_count = n;
            m_countText = value.toString();
            m_hasCount = true;
        }
        return m_countText;
    }

    // The age of a row without ZHAGE whose years are not 0: it depends on the years alone.
    QString years(int years)
    {
        // The lookup inserts an empty text for a new age, and the reference stores the result in
        // place. Empty can mean "not made yet" because years other than 0 always give a text, 45
        // giving "45岁". Callers must not pass 0, since months and days would be lost.
        QString &text = m_ages[years];
        if (text.isEmpty())
            text = PatientListQuery::AgeText(QString(), years, 0, 0);
        return text;
    }

private:
    qlonglong m_count = 0;
    QString m_countText;
    bool m_hasCount = false;
    QHash<int, QString> m_ages;
};

TRoomDate readRow(const TQuery::Row &q, const Fields &f, bool archived, RepeatedTexts &texts)
{
    TRoomDate r;
    r.bed = text(q, f.bed);
    r.name = text(q, f.name);
    r.zhuYuanNo = text(q, f.zhuYuanNo);
    r.ruYuanCount = texts.count(q, f.count);
    r.state = text(q, f.state);
    r.caseNo = text(q, f.caseNo);
    // The years column stands for the whole group: columns selects age parts and diagnosis
    // together, for the doctor's cards. The delegation statement has none of them, so delegated
    // rows keep an empty age and diagnosis.
    if (f.years >= 0) {
        const QString zhage = text(q, f.zhage);
        const int years = number(q, f.years);
        // A row with a ZHAGE text or with 0 years needs its own values, so only the remaining case
        // may use the shared text.
        r.age = zhage.isEmpty() && years != 0
            ? texts.years(years)
            : PatientListQuery::AgeText(zhage, years, number(q, f.months), number(q, f.days));
        r.diagnosis = text(q, f.diagnosis);
    }
    r.sex = text(q, f.sex);
    // The delegation statement always selects GuiDang, so the setting is tested here too;
    // otherwise delegated rows could be marked archived in a list that does not read the flag.
    r.archived = archived && number(q, f.archived) != 0;
    r.doctorCard = text(q, f.doctorCard);
    return r;
}

// Runs the statement and hands each row, read into a card row, to take; the rows are read straight
// from the driver, the list being the one long result read on every refresh.
template <typename Take>
bool readRows(TDataBase &db, const SqlStatement &statement, bool archived, int *count, Take take)
{
    TQuery q;
    std::optional<Fields> fields;
    RepeatedTexts texts;
    // The reader looks the positions up at the first row, when the statement has run and its
    // columns are known. It refers to locals of this function, which is sound because the rows are
    // consumed during ExecSql. Each row is handed over as a temporary, so take may move from it.
    q.SetRowReader([&](const TQuery::Row &row) {
        if (!fields)
            fields.emplace(q);
        take(readRow(row, *fields, archived, texts));
    });
    const int read = db.ExecSql(q, statement);
    // The count is written after a failure as well, so a caller has to look at the returned value
    // before using it.
    if (count)
        *count = read;
    return !q.Failed();
}

} // namespace

PatientListQuery::PatientListQuery(TDataBase &db, const PatientListSettings &settings, const PatientListUser &user)
    : m_db(db), m_settings(settings), m_user(user)
{
}

bool PatientListQuery::DateRangesValid(const PatientListFilter &f)
{
    // An invalid date is an open bound, and equal dates pass as a range of one day. MainStatement
    // does not repeat this check: a reversed range there simply matches no admission.
    const bool admitted = !(f.admittedFrom.isValid() && f.admittedTo.isValid() && f.admittedFrom > f.admittedTo);
    const bool discharged =
        !(f.dischargedFrom.isValid() && f.dischargedTo.isValid() && f.dischargedFrom > f.dischargedTo);
    return admitted && discharged;
}

SqlStatement PatientListQuery::MainStatement(const PatientListFilter &f) const
{
    using S = PatientListSettings;
    const QueryBuilders::Dialect dialect = m_db.dialect();
    // Both back ends match without regard to case, as the list always has.
    const QString like = m_db.CaselessLike();
    SqlStatement s;
    // The condition that is always true lets every later one start with " and ", whichever of them
    // is present.
    s.text = QStringLiteral("select ") + columns(m_settings) + QStringLiteral(" from EMR_DOC_EMR_INFO where 1 = 1");
    auto add = [&s](const QString &condition, const QString &name, const QVariant &value) {
        s.text += QStringLiteral(" and ") + condition;
        s.params.append({name, value});
    };
    // A field holding only blanks adds no condition. The trimmed text serves for that test alone;
    // the pattern is made from the value as typed, surrounding blanks included.
    auto addLike = [&](const QString &column, const QString &name, const QString &value) {
        if (!value.trimmed().isEmpty())
            add(column + like + name + QStringLiteral(" escape '\\'"), name, QueryBuilders::containsPattern(value));
    };
    // The upper bound is the start of the following day, exclusive. An end day of 31 March becomes
    // "before 1 April", so admissions at any time on the 31st are still found.
    auto addDate = [&](const QString &column, const QString &name, const QDate &day, bool upper) {
        if (day.isValid())
            add(column + (upper ? QStringLiteral(" < ") : QStringLiteral(" >= ")) + name, name,
                QueryBuilders::dayStart(dialect, upper ? day.addDays(1) : day));
    };

    switch (m_settings.scope) {
    case S::Scope::DepartmentAndViewable:
        // "全部" drops the department condition altogether, the viewable departments included.
        // Otherwise two viewable departments give "(… = :dept or … = :vkb0 or … = :vkb1)", each
        // with its own parameter name.
        if (f.department != QStringLiteral("全部")) {
            QString in = QStringLiteral("(TagReciveUnitID = :dept");
            s.params.append({QStringLiteral(":dept"), f.department});
            for (int i = 0; i < m_user.viewKb.size(); ++i) {
                const QString name = QStringLiteral(":vkb%1").arg(i);
                in += QStringLiteral(" or TagReciveUnitID = ") + name;
                s.params.append({name, m_user.viewKb.at(i)});
            }
            // The closing bracket holds the alternatives together. Since "and" binds tighter than
            // "or", the conditions added later would otherwise restrict only the last department.
            s.text += QStringLiteral(" and ") + in + QLatin1Char(')');
        }
        break;
    // This scope takes the department from the user and ignores the one in the filter.
    case S::Scope::OwnDepartment:
        add(QStringLiteral("TagReciveUnitID = :dept"), QStringLiteral(":dept"), m_user.deptNo);
        break;
    case S::Scope::Hospital:
        break;
    }

    addLike(QStringLiteral("ZhuYuanNo"), QStringLiteral(":zyh"), f.zhuYuanNo);
    addLike(QStringLiteral("PeopleName"), QStringLiteral(":name"), f.name);
    addLike(QStringLiteral("chuanghao"), QStringLiteral(":bed"), f.bed);
    if (m_settings.wardFilter)
        addLike(QStringLiteral("BingQu"), QStringLiteral(":ward"), f.ward);
    // Values in these filter fields have no effect while the setting is off.
    if (m_settings.advancedFilters) {
        addLike(QStringLiteral("BingAnHao"), QStringLiteral(":bah"), f.caseNo);
        addLike(QStringLiteral("RuYuanZhenDuan"), QStringLiteral(":diag"), f.diagnosis);
        addDate(QStringLiteral("RuYuanDate"), QStringLiteral(":ryfrom"), f.admittedFrom, false);
        addDate(QStringLiteral("RuYuanDate"), QStringLiteral(":ryto"), f.admittedTo, true);
        addDate(QStringLiteral("ChuYuanDate"), QStringLiteral(":cyfrom"), f.dischargedFrom, false);
        addDate(QStringLiteral("ChuYuanDate"), QStringLiteral(":cyto"), f.dischargedTo, true);
        if (m_settings.doctorByName) {
            // By name, an empty box means the user's own patients, and "全部" lifts the condition.
            // In the branch by card there is no such fallback: an empty card is compared as it
            // stands.
            const QString doctor = f.doctor.isEmpty() ? m_user.name : f.doctor;
            if (doctor != QStringLiteral("全部"))
                add(QStringLiteral("ZhuZhiYiShengName = :doctor"), QStringLiteral(":doctor"), doctor);
        } else if (f.doctor != QStringLiteral("全部")) {
            add(QStringLiteral("ZhuZhiYiShengUid = :doctor"), QStringLiteral(":doctor"), f.doctor);
        }
    }
    const QString state = f.state.trimmed();
    if (m_settings.stateFilter && state != QStringLiteral("全部")) {
        // "归档" is a flag of its own and not a value of the state column, but only where the
        // settings know it. Elsewhere it is compared with PeopleEmrState like any other state.
        if (state == QStringLiteral("归档") && m_settings.archivedState)
            s.text += QStringLiteral(" and GuiDang = 1");
        else
            add(QStringLiteral("PeopleEmrState = :state"), QStringLiteral(":state"), state);
    }

    switch (m_settings.order) {
    // Name order wins over the state. In time order the date follows the state, admission for "在院"
    // and discharge for "出院"; any other state gets no order clause, so the database decides the
    // sequence.
    case S::Order::ByState:
        if (f.sortMode == 1)
            s.text += QStringLiteral(" order by PeopleName");
        else if (state == QStringLiteral("在院"))
            s.text += QStringLiteral(" order by RuYuanDate");
        else if (state == QStringLiteral("出院"))
            s.text += QStringLiteral(" order by ChuYuanDate");
        break;
    case S::Order::BedThenName:
        s.text += QStringLiteral(" order by chuanghao, PeopleName");
        break;
    // A text that matches none of the three choices leaves the rows unordered.
    case S::Order::BySortBox:
        if (f.sortBox == QStringLiteral("按姓名排序"))
            s.text += QStringLiteral(" order by PeopleName");
        else if (f.sortBox == QStringLiteral("按床位排序"))
            s.text += QStringLiteral(" order by ChuangHao");
        else if (f.sortBox == QStringLiteral("按住院号排序"))
            s.text += QStringLiteral(" order by ZhuYuanNo");
        break;
    }
    return s;
}

// The user's card is the only restriction: neither the filter nor the department scope narrows
// these rows, so a delegated admission is listed whatever was searched for.
SqlStatement PatientListQuery::DelegationStatement() const
{
    // The join skips delegations whose admission is gone.
    return {QStringLiteral("select i.ZhuYuanNo, i.RuYuanCount, i.PeopleName, i.Sex, i.PeopleEmrState, i.chuanghao,"
                           " i.GuiDang, i.BingAnHao, i.ZhuZhiYiShengUid"
                           " from EMR_SQBRB s join EMR_DOC_EMR_INFO i"
                           " on i.ZhuYuanNo = s.ZYH and i.RuYuanCount = s.ruyuancount"
                           " where s.ZhuZhiYiShengUid = :card"),
            {{QStringLiteral(":card"), m_user.card}}};
}

bool PatientListQuery::Run(const PatientListFilter &filter)
{
    rows.clear();
    count = 0;
    // The admission counts as read, also where the list shows none, tell delegated admissions apart.
    QVector<QString> counts;
    // counts runs parallel to rows: entry i of one belongs to entry i of the other. Any change
    // that adds or skips a row here must treat both alike, as the early return for another
    // doctor's patient does.
    bool ok = readRows(m_db, MainStatement(filter), m_settings.readsArchived, &count,
                       [&](TRoomDate &&r) {
                           const QString admissionCount = r.ruYuanCount;
                           if (!m_settings.readsCount)
                               r.ruYuanCount.clear();
                           if (m_settings.rowCheck && !m_user.anyRecordRight && r.doctorCard != m_user.card)
                               return;
                           rows.append(std::move(r));
                           counts.append(admissionCount);
                       });
    if (!ok) {
        // Rows may have been taken before the statement failed, and a partial result must not look
        // like a complete list.
        rows.clear();
        count = 0;
    }
    if (!m_settings.delegations)
        return ok;
    QVector<TRoomDate> delegated;
    // The previous result stands last in the expression so that the delegations are read even when
    // the main query failed. Put first, a false value would skip the call.
    ok = readRows(m_db, DelegationStatement(), m_settings.readsArchived, nullptr,
                  [&](TRoomDate &&r) { delegated.append(std::move(r)); })
        && ok;
    if (delegated.isEmpty())
        return ok;
    // A delegated admission already listed, or delegated twice, is listed once.
    QSet<QString> delegatedNumbers;
    // Keys are built only for listed rows that share a number with a delegation, which saves
    // making one for every row of a long list.
    for (const TRoomDate &r : delegated)
        delegatedNumbers.insert(r.zhuYuanNo);
    QSet<QString> listed;
    // The count comes from counts and not from the row, where it may have been cleared for
    // display; with an empty count the key would not match the delegation's.
    for (int i = 0; i < rows.size(); ++i)
        if (delegatedNumbers.contains(rows.at(i).zhuYuanNo))
            listed.insert(key(rows.at(i).zhuYuanNo, counts.at(i)));
    for (TRoomDate &r : delegated) {
        const QString k = key(r.zhuYuanNo, r.ruYuanCount);
        if (listed.contains(k))
            continue;
        // Entering each appended admission here is what catches a second delegation of the same
        // one.
        listed.insert(k);
        rows.append(std::move(r));
    }
    return ok;
}

void PatientListQuery::SortByBed(QVector<TRoomDate> &rows, bool emptyAndZeroLast)
{
    // The order is found on compact keys, so that each row, a dozen texts, moves once: the bed's
    // length and its first four characters, the first in the highest bits, decide most pairs.
    struct Key {
        qsizetype size;
        quint64 head;
        int row;
    };
    QVector<Key> keys;
    keys.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString &bed = rows.at(i).bed;
        // Places beyond the end of the text are filled with 0. Bed "12" gives the 16-bit groups
        // 0x0031, 0x0032, 0, 0, so comparing the numbers compares the characters from the left.
        quint64 head = 0;
        for (int c = 0; c < 4; ++c)
            head = head << 16 | (c < bed.size() ? bed.at(c).unicode() : 0u);
        keys.append({bed.size(), head, i});
    }
    const QVector<TRoomDate> &list = rows;
    // Length comes first, so "9" stands before "10". Up to four characters the head holds the
    // whole bed, and equal heads mean equal beds; only longer texts have to be compared in full.
    // That comparison reads rows, so sorting must be finished before the rows are moved.
    auto before = [&list](const Key &a, const Key &b) {
        if (a.size != b.size)
            return a.size < b.size;
        if (a.head != b.head)
            return a.head < b.head;
        return a.size > 4 && list.at(a.row).bed < list.at(b.row).bed;
    };
    auto tail = keys.end();
    // The partition keeps the query order on both sides, and the sort then stops at tail. The beds
    // "", "12", "00", "3" become "3", "12", "", "00". Only exactly "00" counts as zero here; "0"
    // is sorted normally.
    if (emptyAndZeroLast)
        tail = std::stable_partition(keys.begin(), keys.end(), [&list](const Key &k) {
            const QString &bed = list.at(k.row).bed;
            return !bed.isEmpty() && bed != QStringLiteral("00");
        });
    std::stable_sort(keys.begin(), tail, before);
    QVector<TRoomDate> sorted;
    sorted.reserve(rows.size());
    // Each index occurs in exactly one key, so no row is moved from twice. The emptied originals
    // are replaced straight afterwards.
    for (const Key &k : keys)
        sorted.append(std::move(rows[k.row]));
    rows = std::move(sorted);
}

QString PatientListQuery::AgeText(const QString &zhage, int years, int months, int days)
{
    if (!zhage.isEmpty())
        return zhage;
    // Months and days appear only below one year: 2 years and 3 months give "2岁", 0 years with 3
    // months and 12 days "3月12天", and all zeros an empty text.
    if (years != 0)
        return QString::number(years) + QStringLiteral("岁");
    QString text;
    if (months != 0)
        text += QString::number(months) + QStringLiteral("月");
    if (days != 0)
        text += QString::number(days) + QStringLiteral("天");
    return text;
}
