/*
 * Fills one PostgreSQL database with a made-up hospital and a second with order lines, mostly
 * through insert statements that compute each row from a generate_series counter g. Record bodies
 * are built in the program instead: the page editor writes a document scaled to a wanted packed
 * size, and a small set of these is staged in a table that the template and record inserts join.
 * Keys are never looked up but derived again from g in each statement, so the arithmetic and zero
 * padding must agree everywhere. makeHisOrders derives the admission numbers of makeHospital in
 * the same way, so both need the same size.
 */
#include "bench/seats/hospitaldata.h"

#include "core/password/workpassword.h"
#include "orders/hisschema.h"
#include "document/zlibbytes.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextCursor>

namespace seats {

namespace {

// Staged bodies 0 to 59 are normal ones and 60 to 67 long ones. The SQL picks a body by these
// ranges through an inner join, so a gap in the staged ids would silently drop the templates and
// records that point at it.
constexpr int normalBodies = 60;
constexpr int longBodies = 8;
// One record in this many is a long one.
constexpr int longEvery = 50;

const QString kText = QStringLiteral("患者于入院前三天无明显诱因出现发热咳嗽咳痰伴胸闷气短夜间不能平卧查体神志清楚"
                                     "双肺呼吸音粗可闻及湿性啰音心率齐未闻及杂音腹软无压痛肝脾未触及双下肢无水肿");

// Each character is drawn on its own, so long phrases seldom repeat and the compressor gains
// mainly from the small character set. Whole sentences repeated over and over would pack far
// smaller and need much longer documents for the same packed size.
QString randomText(QRandomGenerator &random, int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += kText.at(random.bounded(kText.size()));
    return text;
}

// Writes paragraphs of 120 to 319 characters, the last cut to what is left, then compresses the
// saved stream. For 300 characters and a first draw of 200 the paragraphs hold 200 and 100. The
// seed fixes both text and paragraph lengths.
QByteArray packedDocument(int characters, int seed)
{
    PageDocument doc;
    QTextCursor cursor(doc.area(EditorArea::Body));
    QRandomGenerator random{quint32(seed)};
    for (int written = 0, paragraph = 0; written < characters; ++paragraph) {
        if (paragraph > 0)
            doc.insertParagraph(cursor, 0);
        const int length = std::min(characters - written, 120 + int(random.bounded(200)));
        doc.insertText(cursor, randomText(random, length), 0);
        written += length;
    }
    QByteArray packed;
    ZlibBytes::compress(DocumentStream::save(doc), &packed);
    return packed;
}

// Numbers in SQL text are the maker's own integers, never outside input.
QString n(int value)
{
    return QString::number(value);
}

} // namespace

// The member defaults are the full size.
HospitalSize HospitalSize::full()
{
    return {};
}

// Beds stay at 1,500, so the current admissions still take 12,000 records and the discharged ones
// share the other 8,000. One record in 50 is long, which makes 400.
HospitalSize HospitalSize::quick()
{
    HospitalSize size;
    size.discharged = 16000;
    size.records = 20000;
    size.longRecords = size.records / longEvery;
    size.chartDays = 5;
    return size;
}

// Current admissions take 24 * 4 = 96 of the 400 records, leaving 304 for 200 discharged ones, and
// the two departments get four users each.
HospitalSize HospitalSize::small()
{
    HospitalSize size;
    size.orderRows = 400;
    size.drugs = 20;
    size.departments = 2;
    size.beds = 24;
    size.discharged = 200;
    size.users = 8;
    size.templates = 10;
    size.records = 400;
    size.longRecords = size.records / longEvery;
    size.recordsPerCurrent = 4;
    size.chartDays = 3;
    return size;
}

// The index counts from zero and the SQL from one, where user g works in department (g - 1) %
// departments + 1. With 40 departments, index 41 is user D0042 and gives K02 both ways.
QString departmentOf(const Hospital &hospital, int user)
{
    return hospital.departments.value(user % hospital.size.departments);
}

// Builds two documents: a probe to measure packed bytes per character, then the body itself. If
// the probe came to 2,400 bytes, 1.2 a character, a request for 6,000 bytes would write 5,000
// characters. The size is only approximate, and no body has fewer than 100 characters.
StoredBody makeBody(int packedBytes, int seed)
{
    // The editor's stream packs Chinese text of this set to about a third of its characters' bytes:
    // one probe, then a length scaled to the size asked for.
    const int probe = 2000;
    const double perCharacter = double(packedDocument(probe, seed).size()) / probe;
    StoredBody body;
    body.body = packedDocument(std::max(100, int(packedBytes / perCharacter)), seed);
    return body;
}

// The statements run in dependency order and the first failure ends the making, leaving the rows
// made so far in place. They use fixed keys, so the function expects a database it has not filled
// before.
bool makeHospital(TestDatabase &db, const HospitalSize &size, Hospital *hospital, QString *error)
{
    QElapsedTimer timer;
    timer.start();
    hospital->size = size;
    hospital->size.longRecords = size.records / longEvery;
    hospital->password = QStringLiteral("seat-pass1");
    const int d = size.departments;
    const int current = size.beds;
    // Admissions go round the departments, and each full round moves on to the next doctor of a
    // department. With 40 departments and 15 doctors each, admission 41 is in K01 and gets D0041,
    // also of K01; admission 601 starts again at D0001. The minimum of one avoids a modulo by
    // zero, but each doctor number names a user only if there are at least as many users as
    // departments.
    const int doctorsPerDepartment = std::max(1, size.users / d);
    // Keeps the database's message with the start of the statement that failed, and returns false
    // so that the chains of || below stop there.
    auto run = [&](const QString &statement, const SqlParams &params = {}) {
        if (db.exec(statement, params))
            return true;
        *error = db.error() + QStringLiteral(" in: ") + statement.left(200);
        return false;
    };
    // lpad cuts text longer than its width as well as padding it, so department 100 would become
    // K10 and clash. These keys hold for at most 99 departments, and likewise 9,999 users with
    // their four digits.
    const QString dept = QStringLiteral("'K' || lpad(((g - 1) % ") + n(d) + QStringLiteral(" + 1)::text, 2, '0')");
    const QString ward = QStringLiteral("'B' || lpad(((g - 1) % ") + n(d) + QStringLiteral(" + 1)::text, 2, '0')");
    // The doctor of admission g: one of its department's doctors, in turn.
    const QString doctor = QStringLiteral("'D' || lpad(((g - 1) % ") + n(d) + QStringLiteral(" + ") + n(d)
        + QStringLiteral(" * (((g - 1) / ") + n(d) + QStringLiteral(") % ") + n(doctorsPerDepartment)
        + QStringLiteral(") + 1)::text, 4, '0')");

    if (!run(QStringLiteral("insert into EMR_KB (BH, KSMC, BQBH, BQMC) select 'K' || lpad(g::text, 2, '0'), "
                            "'科室' || g, 'B' || lpad(g::text, 2, '0'), '病区' || g from generate_series(1, ")
             + n(d) + QStringLiteral(") g"))
        || !run(QStringLiteral("insert into EMR_BQ (BH, BQMC) select 'B' || lpad(g::text, 2, '0'), '病区' || g "
                               "from generate_series(1, ")
                + n(d) + QStringLiteral(") g"))
        || !run(QStringLiteral("insert into EMR_CWSET (BH, CWH, BQBH, BQMC) select 'C' || g, ((g - 1) / ") + n(d)
                + QStringLiteral(" + 1)::text, ") + ward + QStringLiteral(", '病区' || ((g - 1) % ") + n(d)
                + QStringLiteral(" + 1) from generate_series(1, ") + n(size.beds) + QStringLiteral(") g")))
        return false;

    // Every user signs in with the one password: its stored form is made once.
    if (!run(QStringLiteral("insert into EMR_YHB (GZKH, XM, XB, ZT, DoctorWorkStation, warddesk, KBBH, Mm, MMXGBJ) "
                            "select 'D' || lpad(g::text, 4, '0'), '医生' || g, '男', 1, 1, 1, ")
                 + dept + QStringLiteral(", :mm, '1' from generate_series(1, ") + n(size.users) + QStringLiteral(") g"),
             {{QStringLiteral(":mm"), MakeStoredPassword(hospital->password)}}))
        return false;
    // These lists repeat in C++ the keys the SQL has just made; prefix, width and order must stay
    // the same, since departmentOf relies on the position of a card.
    hospital->cards.clear();
    for (int u = 1; u <= size.users; ++u)
        hospital->cards << QStringLiteral("D%1").arg(u, 4, 10, QLatin1Char('0'));
    hospital->departments.clear();
    for (int k = 1; k <= d; ++k)
        hospital->departments << QStringLiteral("K%1").arg(k, 2, 10, QLatin1Char('0'));

    // Both inserts share this column list, so their select lists must follow its order. Current
    // admissions are numbered Z and discharged ones Y, which keeps the two series apart although
    // both count from 1.
    const QString admission = QStringLiteral(
        "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, NianLing_Sui, TagReciveUnitID, "
        "UnitID, BingQu, ChuangHao, PeopleEmrState, ZhuZhiYiShengUid, ZhuZhiYiShengName, RuYuanDate, ChuYuanDate, "
        "RuYuanZhenDuan, BingAnHao, GuiDang) select ");
    // A current admission lies in the bed of the same g: with 40 departments, admission 41 is in
    // ward B01, bed 2. It began 1 to 14 days ago. Every discharged stay lasts ten days, as both of
    // its dates move by the same g % 1500.
    if (!run(admission + QStringLiteral("'Z' || lpad(g::text, 7, '0'), 1, '病人' || g, case when g % 2 = 0 then '男' "
                                        "else '女' end, 20 + g % 60, ")
             + dept + QStringLiteral(", ") + dept + QStringLiteral(", ") + ward + QStringLiteral(", ((g - 1) / ")
             + n(d) + QStringLiteral(" + 1)::text, '在院', ") + doctor + QStringLiteral(", '医生', "
                                                                                       "localtimestamp(0) - (g % 14 + 1) * interval '1 day', null, '肺炎', 'A' || g, 0 "
                                                                                       "from generate_series(1, ")
             + n(current) + QStringLiteral(") g"))
        || !run(admission + QStringLiteral("'Y' || lpad(g::text, 7, '0'), 1, '出院病人' || g, '女', 30 + g % 50, ")
                + dept + QStringLiteral(", ") + dept + QStringLiteral(", ") + ward
                + QStringLiteral(", '', '出院', ") + doctor
                + QStringLiteral(", '医生', localtimestamp(0) - (30 + g % 1500) * interval '1 day', "
                                 "localtimestamp(0) - (20 + g % 1500) * interval '1 day', '高血压', 'B' || g, "
                                 "case when g % 3 = 0 then 1 else 0 end from generate_series(1, ")
                + n(size.discharged) + QStringLiteral(") g")))
        return false;

    // The bodies, made by the page editor, staged once and shared by the generated rows.
    if (!run(QStringLiteral("create table seat_bodies (id integer primary key, body bytea)")))
        return false;
    // A fixed seed gives the same sizes on each run: 2,000 to 5,999 packed bytes for normal
    // bodies, 30,000 to 59,999 for long ones. Building a document is the slow part, so it is done
    // for 68 bodies and not for each record.
    QRandomGenerator random(39);
    for (int b = 0; b < normalBodies + longBodies; ++b) {
        const bool isLong = b >= normalBodies;
        const int bytes = isLong ? 30000 + int(random.bounded(30000)) : 2000 + int(random.bounded(4000));
        if (!run(QStringLiteral("insert into seat_bodies (id, body) values (:id, :body)"),
                 {{QStringLiteral(":id"), b}, {QStringLiteral(":body"), makeBody(bytes, b).body}}))
            return false;
    }
    // Business items of one category "病程记录" for the records and templates.
    if (!run(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) values ('0100039', '病程记录', 1, 39)"))
        || !run(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) select 390 + g, "
                               "'0100039' || lpad(g::text, 2, '0'), '病程' || g, 1, g from generate_series(1, 8) g")))
        return false;
    // These must be the ids inserted just above, 390 + g for g from 1 to 8.
    hospital->items.clear();
    for (int i = 1; i <= 8; ++i)
        hospital->items << 390 + i;
    // Becomes an SQL case that deals the items out in turn: g = 8 gives remainder 0 and item 391,
    // g = 1 gives item 392. The branches cover each remainder, so no row gets a null item.
    QString itemCase = QStringLiteral("case g % ") + n(hospital->items.size());
    for (int i = 0; i < hospital->items.size(); ++i)
        itemCase += QStringLiteral(" when ") + n(i) + QStringLiteral(" then ") + n(hospital->items.at(i));
    itemCase += QStringLiteral(" end");

    if (!run(QStringLiteral("insert into Emr_BlGSNew (GsMc, kind, YWHDNO, GsRl, iszip) select '模板' || g, 1, ")
             + itemCase + QStringLiteral(", b.body, 1 from generate_series(1, ") + n(size.templates)
             + QStringLiteral(") g join seat_bodies b on b.id = g % ") + n(normalBodies)))
        return false;
    // The insert leaves gsbh to the database, so the numbers are read back here. This has to come
    // before the record inserts, which all use the first of them.
    QSqlQuery templates(db.connection());
    templates.exec(QStringLiteral("select gsbh from Emr_BlGSNew order by gsbh"));
    hospital->templates.clear();
    while (templates.next())
        hospital->templates << templates.value(0).toInt();

    // Records: each current admission's share first, the rest over the discharged admissions.
    const QString body = QStringLiteral("case when g % ") + n(longEvery) + QStringLiteral(" = 0 then ")
        + n(normalBodies) + QStringLiteral(" + g % ") + n(longBodies) + QStringLiteral(" else g % ")
        + n(normalBodies) + QStringLiteral(" end");
    // Every 50th record takes a long body: g = 100 gets 60 + 100 % 8 = 64, while g = 61 gets
    // normal body 1. The g in the record name keeps the names apart across both inserts.
    const QString record = QStringLiteral(
        "insert into EMR_BGBLB (YwyNo, BLMC, ZYH, RuYuanCount, GSBH, BLNR, iszip, XGBB, CJR, CJRQ, ZHXGRQ) select ");
    // Records go to current admissions in blocks: with 8 each, records 1 to 8 belong to Z0000001
    // and record 9 to Z0000002. The minimum stops the blocks early when fewer records are asked
    // for than the beds would take.
    const int ownRecords = std::min(size.records, current * size.recordsPerCurrent);
    if (!run(record + itemCase + QStringLiteral(", '病程记录' || g, 'Z' || lpad(((g - 1) / ") + n(size.recordsPerCurrent)
             + QStringLiteral(" + 1)::text, 7, '0'), 1, ") + n(hospital->templates.value(0))
             + QStringLiteral(", b.body, 1, 0, '医生', localtimestamp(0), localtimestamp(0) from generate_series(1, ")
             + n(ownRecords) + QStringLiteral(") g join seat_bodies b on b.id = ") + body))
        return false;
    // Here g carries on from the first insert and wraps over the discharged admissions. In the
    // quick size, record 16,000 goes to Y0016000 and record 16,001 to Y0000001.
    if (size.records > ownRecords
        && !run(record + itemCase + QStringLiteral(", '病程记录' || g, 'Y' || lpad(((g - 1) % ") + n(size.discharged)
                + QStringLiteral(" + 1)::text, 7, '0'), 1, ") + n(hospital->templates.value(0))
                + QStringLiteral(", b.body, 1, 0, '医生', localtimestamp(0) - interval '30 day', "
                                 "localtimestamp(0) - interval '30 day' from generate_series(")
                + n(ownRecords + 1) + QStringLiteral(", ") + n(size.records)
                + QStringLiteral(") g join seat_bodies b on b.id = ") + body))
        return false;

    // Chart days of every current admission, with their six time points.
    if (!run(QStringLiteral("insert into Emr_TwdDate (idNo, Zyh, ruyuancount, date, xy1, xy2, inputdatetime, operator) "
                            "select '20000101' || lpad(g::text, 5, '0'), 'Z' || lpad(((g - 1) / ")
             + n(size.chartDays) + QStringLiteral(" + 1)::text, 7, '0'), 1, to_char(current_date - ((g - 1) % ")
             + n(size.chartDays) + QStringLiteral(") - 1, 'YYYY-MM-DD'), '120', '80', localtimestamp(0), '护士' "
                                                  "from generate_series(1, ")
             + n(current * size.chartDays) + QStringLiteral(") g"))
        || !run(QStringLiteral("insert into Erm_TwdSub (twdno, htime, kb, mb, hx) select t.idNo, h.htime, '36.8', "
                               "'80', '18' from Emr_TwdDate t cross join (values ('4'), ('8'), ('12'), ('16'), "
                               "('20'), ('24')) as h(htime)"))
        || !run(QStringLiteral("drop table seat_bodies"))
        // Vacuumed, as the server's autovacuum keeps a hospital's tables: the rows every transaction
        // sees are marked so, and an index holding the columns a statement asks answers it alone.
        || !run(QStringLiteral("vacuum analyze")))
        return false;

    // Measured after the staging table is dropped, so its bodies are not counted in the size.
    QSqlQuery bytes(db.connection());
    if (bytes.exec(QStringLiteral("select pg_database_size(current_database())")) && bytes.next())
        hospital->bytes = bytes.value(0).toLongLong();
    hospital->seconds = timer.elapsed() / 1000.0;
    return true;
}

// Lines are attached to admissions Z0000001 up to the number of beds, and each of these also gets
// its row in ZYDJB_JX. Only the connection settings and drug numbers are added to *hospital, and
// only after every statement has succeeded.
bool makeHisOrders(TestDatabase &his, const HospitalSize &size, Hospital *hospital, QString *error)
{
    QSqlDatabase db = his.connection();
    if (!HisSchema::create(db, false, error))
        return false;
    const auto run = [&](const QString &statement) {
        if (his.exec(statement))
            return true;
        *error = his.error() + QStringLiteral(" in: ") + statement.left(200);
        return false;
    };
    const int current = size.beds;
    // Two fifths of the lines go to CQYZD and the rest to LSYZD: 160 and 240 of 400.
    const int longTerm = size.orderRows * 2 / 5;
    // Admission of line g: the lines go round the current admissions, so each holds its share in turn.
    const QString zyh = QStringLiteral("'Z' || lpad(((g - 1) % ") + n(current) + QStringLiteral(" + 1)::text, 7, '0')");
    const QString hh = QStringLiteral("(g - 1) / ") + n(current) + QStringLiteral(" + 1");
    // The remainder plus one stays within the numbers inserted into YP: with 20 drugs, g = 20
    // gives P00001 and g = 19 gives P00020.
    const QString drug = QStringLiteral("'P' || lpad((g % ") + n(size.drugs) + QStringLiteral(" + 1)::text, 5, '0')");
    // Where a line has a transcription time, it is one day after this start: g = 16 starts three
    // days back and is transcribed two days back.
    const QString started = QStringLiteral("localtimestamp(0) - (g % 14 + 1) * interval '1 day'");
    // The older half of each admission's lines was transcribed by the ward.
    const QString transcribed = QStringLiteral("case when g % 2 = 0 then localtimestamp(0) - (g % 14) * interval '1 day' end");
    if (!run(QStringLiteral("insert into YP (YPBH, SPMC, YBXMLB) select 'P' || lpad(g::text, 5, '0'), '药品' || g, "
                            "(array['1', '3', '7', '2'])[g % 4 + 1] from generate_series(1, ")
             + n(size.drugs) + QStringLiteral(") g"))
        || !run(QStringLiteral("insert into ZYDJB_JX (ZYH, LOGNO, XSEBZ) select 'Z' || lpad(g::text, 7, '0'), '1', '0' "
                               "from generate_series(1, ")
                + n(current) + QStringLiteral(") g"))
        || !run(QStringLiteral("insert into YF (BH, MC, SL) values ('01', '口服', '1'), ('02', '静脉滴注', '1')"))
        || !run(QStringLiteral("insert into CQYZD (ZYH, LOGNO, HH, YZXM, YP, YF, YL, JL, JLDW, ZT, YXBZ, EMR, KSSJ, "
                               "KSYS, FLRQ) select ")
                + zyh + QStringLiteral(", '1', ") + hh + QStringLiteral(", '8', ") + drug
                + QStringLiteral(", '01', 1, 0.25, '02', 'N', '1', 1, ") + started + QStringLiteral(", '医生', ")
                + transcribed + QStringLiteral(" from generate_series(1, ") + n(longTerm) + QStringLiteral(") g"))
        || !run(QStringLiteral("insert into LSYZD (ZYH, LOGNO, HH, YZXM, YP, YF, YL, JL, JLDW, ZT, YXBZ, EMR, KYZSJ, "
                               "KYZYS, FLRQ) select ")
                + zyh + QStringLiteral(", '1', ") + hh + QStringLiteral(", '5', ") + drug
                + QStringLiteral(", '01', 1, 0.25, '02', 'N', '1', 1, ") + started + QStringLiteral(", '医生', ")
                + transcribed + QStringLiteral(" from generate_series(1, ") + n(size.orderRows - longTerm)
                + QStringLiteral(") g"))
        || !run(QStringLiteral("vacuum analyze")))
        return false;
    hospital->his = his.settings();
    // Must match the numbers the SQL gave the rows of YP, five digits after the P.
    hospital->drugs.clear();
    for (int d = 1; d <= size.drugs; ++d)
        hospital->drugs << QStringLiteral("P%1").arg(d, 5, 10, QLatin1Char('0'));
    return true;
}

} // namespace seats
