/*
 * Plays one simulated user against the suite's database and a second HIS connection, timing each
 * operation and noting what it was told of its writes. A seat connects, signs in, then loops:
 * think, choose an operation, run it under the timer, and file the outcome as a note, a refusal or
 * an error. The patient list feeds the operations that need a patient, and an opened record feeds
 * the save and the quality-control message, so choices are replaced when their input is missing.
 * Messages shown by the units reach the seat through a thread-local list, which needs the recorder
 * installed before any seat runs.
 */
#include "bench/seats/seat.h"

#include "chart/chartdaystore.h"

#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/access/temryhrz.h"
#include "core/db/outsideconnection.h"
#include "core/db/tdatabase.h"
#include "core/profile/loginprofile.h"
#include "core/profile/programprofile.h"
#include "doctordesk/mainwindow/recordtree.h"
#include "document/storedrecordstate.h"
#include "document/tdoc.h"
#include "frame/logincheck.h"
#include "orders/ordersheetstore.h"
#include "pageeditor/model/pagedocument.h"
#include "patients/patientlistquery.h"
#include "platform/messageservice.h"
#include "qcdatagram/qcinbox.h"
#include "recorddesk/messages/qcmessagestore.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QThread>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

namespace seats {

namespace {

// Points at a local of Run while a seat runs on this thread and is null otherwise. Each return
// path of Run has to clear it, or a later message on the thread would be written to a dead list.
thread_local QStringList *seatMessages = nullptr;

// The mix of a ward morning: lists and opens ten times as often as saves.
struct Weight {
    Operation operation;
    int weight;
};
// The weights are relative and add up to 90, so a patient list comes up in 40 of 90 draws and a
// save in 4 of 90. Login is absent because Run signs in before the mix begins.
const Weight mix[] = {
    {Operation::PatientList, 40},
    {Operation::RecordOpen, 40},
    {Operation::RecordSave, 4},
    {Operation::NewRecord, 1},
    {Operation::ChartDay, 1},
    {Operation::OrderSheet, 1},
    {Operation::QcMessage, 1},
    {Operation::QcReceive, 2},
};

// A long-term order page of five lines: an infusion with its added drug and three oral drugs, each
// carrying the marker and its place in its remark.
QList<TCzDate> orderPage(const QString &zyh, const QStringList &drugs, QRandomGenerator &random,
                         const QString &doctor, const QString &marker)
{
    // One entry for each line of the page, so the loop bound below has to change together with
    // this array. The drug of each line is drawn at random, which requires a non-empty drug list;
    // the same drug may come up twice.
    const char *const kinds[] = {"6", "5", "8", "8", "8"};
    QList<TCzDate> lines;
    for (int i = 0; i < 5; ++i) {
        TCzDate line;
        line.ZYH = zyh;
        line.LOGNO = QStringLiteral("1");
        line.YZXM = QString::fromLatin1(kinds[i]);
        line.YP = drugs.at(int(random.bounded(drugs.size())));
        line.YF = i < 2 ? QStringLiteral("02") : QStringLiteral("01");
        line.YL = 1 + i;
        line.JL = 0.25;
        line.JLDW = QStringLiteral("02");
        line.ZT = QStringLiteral("N");
        line.YXBZ = QStringLiteral("1");
        line.KSSJ = QDateTime::currentDateTime();
        line.KSYS = doctor;
        line.BZ = marker + QLatin1Char('#') + QString::number(i);
        lines << line;
    }
    return lines;
}

// An operation of the ward's mix, or with `even` any operation of the mix as likely as another.
Operation choose(QRandomGenerator &random, bool even)
{
    // A weighted draw: pick falls in 0 to total - 1 and is reduced by each weight it passes. With
    // the ward's weights a pick of 85 drops to 45, 5, 1 and 0 after the first four entries and
    // lands on ChartDay. With even weights the total is 8 and pick is simply the index of the
    // entry.
    int total = 0;
    for (const Weight &w : mix)
        total += even ? 1 : w.weight;
    int pick = int(random.bounded(total));
    for (const Weight &w : mix) {
        const int weight = even ? 1 : w.weight;
        if (pick < weight)
            return w.operation;
        pick -= weight;
    }
    // Not reached while the weights are positive, since pick starts below their sum; it gives the
    // function a value on every path.
    return Operation::PatientList;
}

// Looked for in the messages of a failed save to tell a stale record from a real error. If the
// wording shown by the save changes, this text has to follow, or refusals would be counted as
// errors.
const QString kChanged = QStringLiteral("已被他人修改");
constexpr int keptErrorTexts = 5;

} // namespace

// The names are plain ASCII identifiers for the figures of each operation. Count is the size of
// the enumeration and not an operation, so it falls through to the question mark, as would a value
// outside the enumeration.
const char *operationName(Operation operation)
{
    switch (operation) {
    case Operation::Login: return "login";
    case Operation::PatientList: return "patient_list";
    case Operation::RecordOpen: return "record_open";
    case Operation::RecordSave: return "record_save";
    case Operation::NewRecord: return "new_record";
    case Operation::ChartDay: return "chart_day_save";
    case Operation::OrderSheet: return "order_sheet_save";
    case Operation::QcMessage: return "qc_message_send";
    case Operation::QcReceive: return "qc_message_receive";
    case Operation::Count: break;
    }
    return "?";
}

void installMessageRecorder()
{
    // The responder captures nothing and looks up the thread-local list at the moment of each
    // message, so this single installation serves all seat threads without a lock.
    MessageService::setResponder([](const MessageRequest &request) {
        if (seatMessages)
            seatMessages->append(request.text);
        else
            std::fprintf(stderr, "message outside a seat: %s\n", qPrintable(request.text));
        return MessageButton::Yes;
    });
}

// The settings and the plan are copied, but the profile and the hospital are kept as references
// and must outlive the seat. No connection is opened here, because a Qt database connection
// belongs to the thread that creates it and Run is called in the seat's own thread.
Seat::Seat(const ConnectionSettings &settings, const ProgramProfile &profile, const Hospital &hospital, SeatPlan plan)
    : m_settings(settings), m_profile(profile), m_hospital(hospital), m_plan(plan)
{
}

void Seat::Run()
{
    QStringList messages;
    seatMessages = &messages;
    // Counts each failure but keeps the text of the first five, so a seat that fails at every step
    // doesn't flood the result. The messages gathered so far are joined to the text and then
    // cleared, so the next failure doesn't repeat them.
    const auto fail = [&](const QString &what) {
        ++m_result.errors;
        if (m_result.errorTexts.size() < keptErrorTexts)
            m_result.errorTexts << what + QStringLiteral(": ") + messages.join(QStringLiteral(" | "));
        messages.clear();
    };
    QThread::msleep(ulong(m_plan.startDelayMs));

    const QString card = m_hospital.cards.value(m_plan.seat);
    const QString department = departmentOf(m_hospital, m_plan.seat);
    CPerson *signedIn = nullptr;
    DatabaseContext context;
    context.profile = &m_profile;
    // Captures signedIn by reference, so the same callback gives an empty name before the sign-in
    // and the person's name afterwards. The variable is declared before the database object and
    // therefore outlives it.
    context.user = [&signedIn, department] {
        TemplateUser user;
        user.deptNo = department;
        if (signedIn)
            user.name = signedIn->Name;
        return user;
    };
    std::unique_ptr<TDataBase> db = TDataBase::Create(1, m_settings, context);
    if (!db->Connect(1)) {
        fail(QStringLiteral("connect"));
        seatMessages = nullptr;
        return;
    }
    // The HIS link of the order sheets, as the data module opens it.
    const QString hisName = QStringLiteral("seat-his-%1").arg(quintptr(this));
    // The name built above contains this seat's address. Qt keeps connections in one registry for
    // the whole process, so two seats alive at once must not share a name.
    QSqlDatabase his;
    QString hisError;
    if (!OpenOutsideConnection(his, hisName, QStringLiteral("QPSQL"), m_hospital.his, &hisError)) {
        messages << hisError;
        fail(QStringLiteral("HIS link"));
        db->Close();
        seatMessages = nullptr;
        return;
    }
    // Held by pointer so that closeHis can destroy the store before the connection it works on is
    // closed.
    auto sheets = std::make_unique<OrderSheetStore>(his);
    const auto closeHis = [&] {
        sheets.reset();
        CloseOutsideConnection(his, hisName);
    };
    // Think times, choices, patients and drugs all draw from this one generator. An added or
    // removed draw shifts all later ones, so runs with the same seed are then no longer
    // comparable.
    QRandomGenerator random(m_plan.seed);
    // Records the elapsed time in milliseconds with its fraction, for example 2,500,000 ns as 2.5,
    // and returns the result of the work. Failed and refused operations are timed as well, so a
    // times list can be longer than the matching list of notes.
    const auto timed = [this](Operation operation, const std::function<bool()> &work) {
        QElapsedTimer timer;
        timer.start();
        const bool done = work();
        m_result.times[int(operation)] << timer.nsecsElapsed() / 1e6;
        return done;
    };

    CPerson person(db.get());
    TEmrYHRZ policy(*db);
    LoginCheck check(*db, person, policy, LoginProfile::forProgram(QStringLiteral("doctordesk")), m_profile.loginColumn);
    // Each sign-in is a sample of its own under Login. The first one that isn't admitted ends the
    // seat, since the steps below depend on the signed-in person.
    for (int i = 0; i < m_plan.signIns; ++i)
        if (!timed(Operation::Login,
                   [&] { return check.Check(card, m_hospital.password) == LoginCheck::Outcome::Admitted; })) {
            fail(QStringLiteral("login ") + card);
            closeHis();
            seatMessages = nullptr;
            return;
        }
    signedIn = &person;

    PatientListUser user;
    user.card = card;
    user.name = person.Name;
    user.deptNo = department;
    PatientListQuery list(*db, PatientListSettings::forProgram(QStringLiteral("doctordesk")), user);
    // The department's patients of every doctor, as on a ward round.
    PatientListFilter filter;
    filter.department = department;
    filter.doctor = QStringLiteral("全部");
    TEmrRz log(db.get());
    log.SetModule(QStringLiteral("病历书写"));

    QVector<TRoomDate> patients;
    // These variables describe the record being worked on. A non-null open between steps means
    // that page, openBh, openZyh and openName belong to a loaded record; when it is null, the
    // others may hold leftovers and must not be used.
    std::unique_ptr<TDoc> open;
    std::unique_ptr<PageDocument> page;
    int openBh = 0;
    QString openZyh;
    QString openName;
    const auto logText = [](const QString &zyh, const QString &name) {
        return QStringLiteral("住院号:") + zyh + QStringLiteral(" 住院次数:1 的 ") + name;
    };
    const auto type = [](PageDocument &document, const QString &text) {
        QTextCursor cursor(document.area(EditorArea::Body));
        cursor.movePosition(QTextCursor::End);
        document.insertText(cursor, text, 0);
    };

    for (int step = 0; step < m_plan.maxOperations && !m_plan.deadline.hasExpired(); ++step) {
        // The pause lies from the minimum up to, but not including, the maximum: 300 and 1500 give
        // 300 to 1499 ms. The lower limit of 1 keeps the range valid when both bounds are equal.
        const int think = m_plan.thinkMinMs + int(random.bounded(std::max(1, m_plan.thinkMaxMs - m_plan.thinkMinMs)));
        // The pause is cut to the time left, so a long think time can't hold the seat past its
        // deadline. The check that follows then keeps a new operation from starting after it; one
        // already running is not interrupted.
        QThread::msleep(ulong(std::min<qint64>(think, std::max<qint64>(0, m_plan.deadline.remainingTime()))));
        if (m_plan.deadline.hasExpired())
            break;
        // The order matters: the list supplies the patients, the open supplies the record, and the
        // save and message build on both. It holds the same eight operations as the mix.
        static const Operation inTurn[] = {Operation::PatientList, Operation::RecordOpen, Operation::RecordSave,
                                           Operation::NewRecord,   Operation::ChartDay,   Operation::OrderSheet,
                                           Operation::QcMessage,   Operation::QcReceive};
        Operation next = m_plan.everyOperationFirst && step < int(std::size(inTurn))
            ? inTurn[step]
            : choose(random, m_plan.evenMix);
        // A choice that lacks its input is replaced, not postponed, and the replacement uses up
        // the step. While the list stays empty, each step therefore asks for the list again.
        if (patients.isEmpty())
            next = Operation::PatientList;
        else if ((next == Operation::RecordSave || next == Operation::QcMessage) && !open)
            next = Operation::RecordOpen;
        // The seat's seed tells the scenarios apart.
        const QString marker = QStringLiteral("〔座%1步%2·%3〕").arg(m_plan.seat).arg(step).arg(m_plan.seed, 0, 36);
        // Leaves only this step's messages in the list. An old refusal text left here could make a
        // later, unrelated save failure look like a stale record.
        messages.clear();

        switch (next) {
        case Operation::PatientList:
            // A failed query keeps the earlier rows, so the seat can carry on with the patients it
            // already knows.
            if (!timed(next, [&] { return list.Run(filter); }))
                fail(QStringLiteral("patient list"));
            else
                patients = list.rows;
            break;
        case Operation::RecordOpen: {
            const TRoomDate &patient = patients.at(int(random.bounded(patients.size())));
            // The previous record is let go before the new one is read, so a failed open leaves
            // the seat with no record instead of the old one.
            open = std::make_unique<TDoc>(*db, m_profile);
            page = std::make_unique<PageDocument>();
            // Kept apart from done because an admission without a usable record is a successful
            // read that opens nothing. It counts as no error, yet open is dropped below.
            bool found = false;
            const bool done = timed(next, [&] {
                QList<TMydate> entries = RecordTree::Load(*db, patient.zhuYuanNo, patient.ruYuanCount);
                QVector<int> records;
                for (int i = 0; i < entries.size(); ++i)
                    if (!entries.at(i).nursing && !entries.at(i).blbh.isEmpty())
                        records << i;
                if (records.isEmpty())
                    return true;
                // The list records holds positions in entries, not record numbers. With records at
                // 2 and 5, a draw of 1 takes entries.at(5).
                const TMydate &entry = entries.at(records.at(int(random.bounded(records.size()))));
                found = true;
                openBh = entry.blbh.toInt();
                openName = entry.blmc;
                return open->LoadRecord(*page, openBh, TDoc::RecordKind::Doctor) == TDoc::LoadResult::Loaded;
            });
            openZyh = patient.zhuYuanNo;
            if (!done)
                fail(QStringLiteral("record open"));
            if (!done || !found)
                open.reset();
            break;
        }
        case Operation::RecordSave: {
            // Seat 3 at step 12 with seed 39 types 〔座3步12·13〕, 39 being 13 in base 36. A seat uses
            // each step number once, so the text ties stored content to one write.
            type(*page, marker);
            SaveNote note;
            note.bh = openBh;
            note.marker = marker;
            const bool saved = timed(next, [&] {
                // The record and its log row in one transaction, as the record editor stores them.
                return open->SaveRecord(*page, openBh, TDoc::RecordKind::Doctor, false, [&] {
                    return log.WriteLog(QStringLiteral("修改"), logText(openZyh, openName), person.Name, card);
                });
            });
            if (saved) {
                // Read after the timer has stopped, so this extra query doesn't count towards the
                // save time. A refused save keeps the note's default version of -1.
                note.version = open->RecordVersion(openBh, TDoc::RecordKind::Doctor);
                m_result.notes.saves << note;
            } else if (messages.join(QString()).contains(kChanged)) {
                // Another seat stored the record since this one opened it: the user opens it again.
                note.refused = true;
                m_result.notes.saves << note;
                ++m_result.refused;
                open.reset();
            } else {
                fail(QStringLiteral("record save"));
                // The page still carries the typed marker that wasn't stored. Dropping the record
                // makes the next save or message open one again instead of building on that text.
                open.reset();
            }
            break;
        }
        case Operation::NewRecord: {
            const TRoomDate &patient = patients.at(int(random.bounded(patients.size())));
            const int gsbh = m_hospital.templates.at(int(random.bounded(m_hospital.templates.size())));
            const int item = m_hospital.items.at(int(random.bounded(m_hospital.items.size())));
            const QString name = QStringLiteral("病程记录%1-%2").arg(m_plan.seat).arg(step);
            std::optional<int> stored;
            // Works on a document and page of its own, so the record the seat has open stays as it
            // was for a later save.
            const bool done = timed(next, [&] {
                TDoc doc(*db, m_profile);
                PageDocument document;
                if (doc.LoadTemplate(document, gsbh) != TDoc::LoadResult::Loaded)
                    return false;
                doc.SetPatient(patient.zhuYuanNo, patient.ruYuanCount);
                doc.FillElements(document);
                type(document, marker);
                // Begun after the template is filled and typed into, which keeps that work out of
                // the transaction. The lock, the search for a record of the same name and the
                // insert all follow inside it, in that order, so that the answer of the search
                // still holds at the insert.
                TDataBase::Transaction transaction(*db);
                int existing = 0;
                if (!StoredRecordState::LockAdmission(*db, patient.zhuYuanNo, patient.ruYuanCount)
                    || doc.FindRecord(TDoc::RecordKind::Doctor, patient.zhuYuanNo, patient.ruYuanCount,
                                      QString::number(item), name, &existing))
                    return false;
                stored = doc.SaveNewRecord(document, TDoc::RecordKind::Doctor, patient.zhuYuanNo,
                                           patient.ruYuanCount, QString::number(item), name, QString::number(gsbh),
                                           TDoc::SaveDialogs::Caller);
                // Commit comes last in the chain: if the record or its log row fails, it is not
                // reached. When done is true, stored is sure to hold a number, which the note
                // below relies on.
                return stored
                    && log.WriteLog(QStringLiteral("新增"), logText(patient.zhuYuanNo, name), person.Name, card)
                    && transaction.Commit();
            });
            if (done)
                m_result.notes.created << NewNote{*stored, patient.zhuYuanNo, name, marker};
            else
                fail(QStringLiteral("new record"));
            break;
        }
        case Operation::ChartDay: {
            // Today's readings of a patient, replacing what the day held.
            const TRoomDate &patient = patients.at(int(random.bounded(patients.size())));
            ChartDayEntry day;
            day.zhuYuanNo = patient.zhuYuanNo;
            day.ruYuanCount = patient.ruYuanCount.toInt();
            day.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            day.xy1 = QStringLiteral("120/80");
            day.xy2 = QStringLiteral("118/76");
            day.inputTime = QDateTime::currentDateTime();
            day.operatorName = person.Name;
            day.values = {{QStringLiteral("edt_TZ"), QStringLiteral("62")}};
            // The whole part is 60 to 99 from the seat and the fraction is the step: seat 45 at
            // step 12 gives 65.12. Seats 40 apart share the whole part, so seats 5 and 45 write
            // the same value at the same step.
            const QString pulse = QString::number(60 + m_plan.seat % 40) + QLatin1Char('.') + QString::number(step);
            for (const char *hour : {"4", "8", "12", "16", "20", "0"})
                day.points << ChartDayEntry::Point{QString::fromLatin1(hour),
                                                   {QStringLiteral("36.6"), QString(), QString(), pulse,
                                                    QStringLiteral("18"), QStringLiteral("80"), QString(), QString()},
                                                   QTime()};
            QString number;
            QString error;
            const bool done = timed(next, [&] {
                QStringList replaced;
                // The numbers of the days already stored are read first and handed to Save as the
                // ones to replace. Both calls fall within the measured time.
                if (!ChartDayStore::DaysOfDate(*db, day.zhuYuanNo, day.ruYuanCount, day.date, &replaced))
                    return false;
                number = ChartDayStore::Save(*db, day, replaced, &error);
                return !number.isEmpty();
            });
            // Losing the day to another seat is an expected outcome of concurrent work and is
            // counted as refused; it is told from a real error by comparing the error with the
            // store's own text.
            if (done)
                m_result.notes.chartDays << ChartNote{number, day.zhuYuanNo, pulse};
            else if (error == ChartDayStore::TakenText())
                ++m_result.refused;
            else
                fail(QStringLiteral("chart day ") + error);
            break;
        }
        case Operation::OrderSheet: {
            const TRoomDate &patient = patients.at(int(random.bounded(patients.size())));
            OrderSheetStore::Sheet sheet;
            sheet.longTerm = true;
            sheet.inpatientNo = patient.zhuYuanNo;
            sheet.admissionCount = patient.ruYuanCount.toInt();
            sheet.xjbz = QStringLiteral("0");
            sheet.longTermLines = orderPage(patient.zhuYuanNo, m_hospital.drugs, random, person.Name, marker);
            // Declared outside the timed work because its retries are added even when the write
            // fails, and its error text is needed for the report.
            OrderSheetStore::Outcome outcome;
            const bool done = timed(next, [&] {
                outcome = sheets->Write(sheet);
                return outcome.stored;
            });
            m_result.numberRetries += outcome.retries;
            // A sheet that was stored but has something in refused still counts as an error, so an
            // order note stands for a sheet taken without objection.
            if (done && outcome.refused.isEmpty())
                m_result.notes.orders << OrderNote{patient.zhuYuanNo, outcome.written, marker};
            else
                fail(QStringLiteral("order sheet ") + outcome.error);
            break;
        }
        case Operation::QcMessage: {
            // The record office asks the doctor of the open record to mend it.
            QcMessageStore::Message message;
            message.zyh = openZyh;
            message.sender = card;
            message.sent = QDateTime::currentDateTime();
            message.item = QStringLiteral("病程记录");
            message.rule = marker;
            // openBh and openZyh are valid here because the choice above turns this operation into
            // a record open when no record is open.
            message.record = openBh;
            qint64 bh = 0;
            const bool done = timed(next, [&] {
                bh = QcMessageStore::Store(*db, message);
                return bh > 0;
            });
            if (done)
                m_result.notes.messages << MessageNote{bh, openZyh, openBh, marker};
            else
                fail(QStringLiteral("qc message"));
            break;
        }
        case Operation::QcReceive: {
            // The doctor looks through the week's unread messages, as the reminder window lists them,
            // and confirms the first.
            QcInbox::Filter inbox;
            inbox.card = card;
            inbox.confirmed = false;
            inbox.to = QDate::currentDate();
            inbox.from = inbox.to.addDays(-7);
            std::optional<ReadNote> read;
            const bool done = timed(next, [&] {
                // Separates a failed search from an empty inbox: the first is an error, while the
                // second is a completed operation that leaves no note.
                bool ok = false;
                const QList<QcInbox::Message> unread = QcInbox::Search(*db, inbox, &ok);
                if (!ok)
                    return false;
                if (unread.isEmpty())
                    return true;
                const QcInbox::Receipt receipt =
                    QcInbox::Confirm(*db, unread.first().bh, QDateTime::currentDateTime());
                // Only a failed or unconfirmed receipt is an error. A confirmed one with marked
                // false passes and goes into the note as it is.
                if (!receipt.ok || !receipt.confirmed)
                    return false;
                read = ReadNote{unread.first().bh, receipt.receivedAt, receipt.marked};
                return true;
            });
            if (!done)
                fail(QStringLiteral("qc message receive"));
            else if (read)
                m_result.notes.reads << *read;
            break;
        }
        // Neither value is in the mix or in the fixed turn; they are listed so that the switch
        // names each enumerator.
        case Operation::Login:
        case Operation::Count:
            break;
        }
    }
    // The document works on the database object, so it goes before the connection is closed. The
    // retries counted by that object are added to those of the order sheets, which were summed
    // step by step.
    open.reset();
    page.reset();
    m_result.numberRetries += db->NumberRetries();
    closeHis();
    db->Close();
    // The list is a local that ends with this function, so the thread must stop pointing at it
    // first. Messages shown later on this thread go to stderr.
    seatMessages = nullptr;
}

} // namespace seats
