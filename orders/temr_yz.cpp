/*
 * Supplies an order window with its drop-down lists, patient header and dictionary look-ups. The
 * constructor reads the header and the lists once; later look-ups build their statement from the
 * closed set of tables, bind the caller's text as a parameter and mostly run on a query kept per
 * statement text. The look-ups report a failed statement through an optional pointer, since their
 * return value alone looks like an empty result. The fixed kind tables at the top translate
 * between the labels shown and the codes stored.
 */
#include "orders/temr_yz.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QPair>

namespace {

using KindPair = QPair<QString, QString>; // label, stored code

// The order here is the order of the labels. The letter before the colon is not the stored code:
// "G:" is stored as 5 and "J:" as A.
const QList<KindPair> &longTermPairs()
{
    static const QList<KindPair> pairs{
        {"1:护理项目", "1"}, {"2:饮食类型", "2"}, {"3:病情状况", "3"}, {"L:一般治疗项目", "4"},
        {"F:输液液体", "6"}, {"G:输液添加药", "5"}, {"I:肌肉注射药", "7"}, {"T:静脉注射药", "T"},
        {"X:皮下注射药", "X"}, {"K:口服药", "8"}, {"W:雾化用药", "W"}, {"9:专科治疗", "9"},
        {"J:外用药及其它药", "A"}, {"Z:草药头", "Z"}, {"Y:草药药品项", "Y"}, {"E:医嘱套餐项目", "E"},
        {"H:相关收费项目", "C"}, {"Q:其他", "B"}};
    return pairs;
}

// Codes are not shared with the long-term sheet: 5 is an added infusion drug there but an oral
// drug here, so a code can be read only together with its sheet.
const QList<KindPair> &temporaryPairs()
{
    static const QList<KindPair> pairs{
        {"1:化验", "1"}, {"2:特殊检查", "2"}, {"R:特殊治疗", "8"}, {"L:一般治疗", "6"}, {"9:专科治疗", "9"},
        {"F:输液液体", "4"}, {"G:输液添加药", "3"}, {"I:肌肉注射药", "A"}, {"T:静脉注射药", "T"},
        {"X:皮下注射药", "X"}, {"N:皮试用药", "N"}, {"K:口服药", "5"}, {"W:雾化用药", "W"}, {"Q:其他", "7"},
        {"C:皮试", "C"}, {"D:出院带药", "D"}, {"J:外用药及其它药", "B"}, {"Z:草药头", "Z"},
        {"Y:草药药品项", "Y"}, {"H:相关收费项目", "H"}, {"E:医嘱套餐录入", "E"}};
    return pairs;
}

QStringList labels(const QList<KindPair> &pairs)
{
    QStringList result;
    for (const KindPair &pair : pairs)
        result << pair.first;
    return result;
}

// The backslash must be doubled first; done later, it would also double the backslashes put before
// % and _. The text a_5% becomes a\_5\%.
QString escapeLike(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

} // namespace

// his and emr are kept as references and must outlive this object. InpatientNo and AdmissionCount
// are set before the body runs because readPatient binds them.
TEmr_Yz::TEmr_Yz(SqlSession &his, TDataBase &emr, const QString &deptName, const QString &inpatientNo,
                 int admissionCount)
    : LongTermKinds(LongTermLabels()), TemporaryKinds(TemporaryLabels()), InpatientNo(inpatientNo),
      AdmissionCount(admissionCount), m_his(his), m_emr(emr)
{
    readPatient(deptName);
    // In SQL a null CYBZ does not satisfy <> 'B', so rows without a value need the second
    // condition to stay in the list.
    NursingLevels = readList(QStringLiteral("select MC from HLMC where CYBZ <> 'B' or CYBZ is null order by BH"));
    DietTypes = readList(QStringLiteral("select MC from YSMC order by BH"));
    Usages = readList(QStringLiteral("select MC from YF order by BH"));
    HerbalUsages = QStringList{"水煎服", "内服", "外敷", "擦洗", "熏蒸", "其它"};
    SkinTestDrugs = QStringList{"青霉素", "链霉素", "普鲁卡因", "破伤风抗毒素", "细胞色素C", "碘"};
    Frequencies = readList(QStringLiteral("select MC from CQYZ_YF order by BH"));
}

TEmr_Yz::~TEmr_Yz() = default;

// The map holds pointers, so a returned reference stays valid when the map grows. The same text
// gives the same object again: running it a second time replaces the result an earlier caller may
// still be reading.
TQuery &TEmr_Yz::Statement(const QString &text) const
{
    std::shared_ptr<TQuery> &query = m_statements[text];
    if (!query)
        query = std::make_shared<TQuery>();
    return *query;
}

void TEmr_Yz::readPatient(const QString &deptName)
{
    // Number and department are filled in first, so the header carries them even when the
    // admission has no row; the other fields then keep their defaults.
    Patient.InpatientNo = InpatientNo;
    Patient.DeptName = deptName;
    TQuery query;
    if (m_emr.ExecSql(query,
                      QStringLiteral("select PeopleName, Sex, RuYuanCount, BingQu, NianLing_Sui from "
                                     "EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                      {{QStringLiteral(":zyh"), InpatientNo}, {QStringLiteral(":count"), AdmissionCount}})
        == 0)
        return;
    Patient.PatientName = query.AsString(QStringLiteral("PeopleName"));
    Patient.Sex = query.AsString(QStringLiteral("Sex"));
    Patient.AdmissionCount = query.AsInteger(QStringLiteral("RuYuanCount"));
    Patient.Ward = query.AsString(QStringLiteral("BingQu"));
    Patient.AgeYears = query.AsString(QStringLiteral("NianLing_Sui"));
}

// The statement must deliver its column under the name MC; the list keeps the statement's order.
QStringList TEmr_Yz::readList(const QString &statement) const
{
    QStringList list;
    TQuery query;
    m_his.ExecSql(query, statement);
    for (query.First(); !query.Eof(); query.Next())
        list << query.AsString(QStringLiteral("MC"));
    return list;
}

const QStringList &TEmr_Yz::LongTermLabels()
{
    static const QStringList list = labels(longTermPairs());
    return list;
}

const QStringList &TEmr_Yz::TemporaryLabels()
{
    static const QStringList list = labels(temporaryPairs());
    return list;
}

// Looks through one sheet's pairs from the top. Code 5 to label gives "G:输液添加药" with longTerm set
// and "K:口服药" without it.
QString TEmr_Yz::KindText(bool longTerm, bool toLabel, const QString &text)
{
    for (const KindPair &pair : longTerm ? longTermPairs() : temporaryPairs()) {
        if (toLabel && pair.second == text)
            return pair.first;
        if (!toLabel && pair.first == text)
            return pair.second;
    }
    return QString();
}

QString TEmr_Yz::TableName(Table table)
{
    // The enum value is the index into this array, so both must list the tables in the same order
    // and a new table goes to the same place in each.
    static const char *const names[] = {"HLMC", "YSMC", "ZLMC", "YJDX", "MZ_XDCFYP", "YF", "YPDW", "CQYZ_YF",
                                        "ZKZLMC", "CYCFMBH", "CQYZ_YZPDH", "SFXMBZB", "KB", "CQYZD", "LSYZD"};
    return QLatin1String(names[static_cast<int>(table)]);
}

QString TEmr_Yz::CodeColumn(Table table)
{
    return table == Table::MZ_XDCFYP ? QStringLiteral("YPBH") : QStringLiteral("BH");
}

QString TEmr_Yz::NameColumn(Table table)
{
    switch (table) {
    case Table::MZ_XDCFYP: return QStringLiteral("SPMC");
    case Table::KB: return QStringLiteral("KSMC");
    case Table::CYCFMBH: return QStringLiteral("CFMC");
    default: return QStringLiteral("MC");
    }
}

// Reads the first column of the first row, also when several rows match. Not found and failed both
// return an empty string; only *outcome tells them apart.
QString TEmr_Yz::lookUp(const QString &statement, const QString &value, Outcome *outcome) const
{
    TQuery &query = Statement(statement);
    const int count = m_his.ExecSql(query, statement, {{QStringLiteral(":v"), value}});
    if (outcome)
        *outcome = query.Failed() ? TEmr_Yz::Outcome::Failed
                                  : (count > 0 ? TEmr_Yz::Outcome::Found : TEmr_Yz::Outcome::NotFound);
    return count > 0 ? query.Value(0).toString() : QString();
}

QString TEmr_Yz::CodeOfName(Table table, const QString &name, Outcome *outcome) const
{
    // For KB this becomes "select BH from KB where KSMC = :v"; only names from the fixed set enter
    // the text, the name searched for is bound.
    return lookUp(QStringLiteral("select %1 from %2 where %3 = :v")
                      .arg(CodeColumn(table), TableName(table), NameColumn(table)),
                  name, outcome);
}

QString TEmr_Yz::NameOfCode(Table table, const QString &code, Outcome *outcome) const
{
    return lookUp(QStringLiteral("select %1 from %2 where %3 = :v")
                      .arg(NameColumn(table), TableName(table), CodeColumn(table)),
                  code, outcome);
}

// Tries an exact match on name or PYJM first and a PYJM prefix only when that finds no row. The
// text is replaced only when exactly one row is left; otherwise the caller keeps what was typed.
int TEmr_Yz::FindByPinyin(Table table, QString &text, const QString &itemType, bool *failed) const
{
    const QString name = NameColumn(table);
    const QString from = TableName(table);
    SqlParams params{{QStringLiteral(":t"), text}};
    QString exact = QStringLiteral("select BH from %1 where (%2 = :t").arg(from, name);
    if (!itemType.isEmpty()) {
        exact += QStringLiteral(" and LX = :lx");
        params.append({QStringLiteral(":lx"), itemType});
    }
    exact += QStringLiteral(") or PYJM = :t");
    // Cleared once here and afterwards only set, so a failure of the first statement is still
    // reported when the second succeeds.
    if (failed)
        *failed = false;
    TQuery &query = Statement(exact);
    int count = m_his.ExecSql(query, exact, params);
    if (query.Failed() && failed)
        *failed = true;
    if (count == 1) {
        text = query.AsString(QStringLiteral("BH"));
        return 1;
    }
    if (count == 0) {
        const QString prefix = QStringLiteral("select BH from %1 where PYJM like :p escape '\\'").arg(from);
        TQuery &second = Statement(prefix);
        // The typed text is escaped and only the % added here is a wildcard: 5% is searched as
        // 5\%%, that is, codes starting with "5%".
        count = m_his.ExecSql(second, prefix,
                              {{QStringLiteral(":p"), escapeLike(text) + QLatin1Char('%')}});
        if (second.Failed() && failed)
            *failed = true;
        if (count == 1) {
            text = second.AsString(QStringLiteral("BH"));
            return 1;
        }
    }
    // Several exact matches also end here, without a prefix search; any count above 1 is reported
    // as 2.
    return count > 1 ? 2 : -1;
}

bool TEmr_Yz::OrderLineExists(Table table, int lineNo, bool *failed) const
{
    TQuery query;
    m_his.ExecSql(query,
                  QStringLiteral("select count(*) as n from %1 where HH = :hh and ZYH = :zyh and LOGNO = :logno")
                      .arg(TableName(table)),
                  {{QStringLiteral(":hh"), lineNo},
                   {QStringLiteral(":zyh"), InpatientNo},
                   {QStringLiteral(":logno"), QString::number(AdmissionCount)}});
    // count(*) gives a row even when nothing matches, so a missing line reads as 0. The flag is
    // written on success as well and needs no clearing by the caller.
    if (failed)
        *failed = query.Failed();
    return query.AsInteger(QStringLiteral("n")) > 0;
}
