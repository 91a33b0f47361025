// Filling and collecting the keywords of a 50-page document from the patient view: 2,000
// keywords, half of them in table cells, on each back end.
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"

#include "document/services/cemr.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/profile/programprofile.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/programfolder.h"
#include "tests/itemtags/tagfixture.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QTextCursor>
#include <QTextTable>

namespace {
// Must be even, and its half a multiple of 20: writeDocument puts half into paragraphs and the
// rest into whole tables of 20 cells, and main expects exactly this number back.
const int keywords = 2000;

// Creates 16 keywords: 0 to 7 bound to the patient columns above, 8 to 10 with the text 时:分, 11
// and 12 with kind 6, and 13 to 15 with kinds 1 to 3 from i - 12. The last eight have no column.
QStringList keywordTags(TDataBase &db)
{
    const QStringList columns{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"),
                              QStringLiteral("入院日期"), QStringLiteral("出院日期"), QStringLiteral("床号"),
                              QStringLiteral("入院诊断"), QStringLiteral("科室")};
    QStringList tags;
    for (int i = 0; i < 16; ++i) {
        // The number is i as 32 hexadecimal digits in capitals, so 10 becomes 31 zeros followed by
        // A. arg() writes lower-case digits, hence toUpper().
        const QString number = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')).toUpper();
        if (i < columns.size())
            tags << TagFixture::keyword(db, number, columns.at(i), 3);
        else if (i < 11)
            tags << TagFixture::keyword(db, number, QString(), 4, QStringLiteral("时:分"));
        else if (i < 13)
            tags << TagFixture::keyword(db, number, QString(), 6);
        else
            tags << TagFixture::keyword(db, number, QString(), i - 12);
    }
    return tags;
}

// Paragraphs of record text with one keyword each, and tables whose cells hold one keyword each.
void writeDocument(PageDocument &doc, const QStringList &tags)
{
    QTextCursor c(doc.area(EditorArea::Body));
    int placed = 0;
    // The counter placed runs on through both loops. This one stops at 1,000, and the tables take
    // up the rest. No paragraph is inserted before the first text because an empty document
    // already has one.
    for (int i = 0; placed < keywords / 2; ++i) {
        if (i > 0)
            doc.insertParagraph(c, 0);
        doc.insertText(c, QStringLiteral("病程记录第%1段：患者神志清，精神可，饮食睡眠可，二便正常。").arg(i), 0);
        // Tags are reused in turn, so keyword 17 carries tag 17 % 16 = 1, and each tag occurs 125
        // times in the document.
        doc.insertText(c, QStringLiteral("旧值"), 1, tags.at(placed++ % tags.size()));
        doc.insertText(c, QStringLiteral("，查体未见明显异常，继续观察病情变化。"), 0);
    }
    // Tested once per table, while a table places 5 * 4 = 20 keywords: 50 tables fill the
    // remaining 1,000 exactly. Another cell count could overshoot the total.
    for (int t = 0; placed < keywords; ++t) {
        doc.insertParagraph(c, 0);
        QTextTable *table = doc.insertTable(c, 5, 4);
        for (int r = 0; r < 5; ++r) {
            for (int col = 0; col < 4; ++col) {
                QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
                doc.insertText(cell, QStringLiteral("项目："), 0);
                doc.insertText(cell, QStringLiteral("旧值"), 1, tags.at(placed++ % tags.size()));
            }
        }
        // Takes the cursor to the end of the document, past the table, so that the next paragraph
        // and table follow it and are not nested in a cell.
        c.movePosition(QTextCursor::End);
    }
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("warddesk")));
    bool met = true;
    for (const QString &backend : TestDatabase::configuredBackendNames()) {
        TestDatabase t(backend, TestDatabase::Schema::Full);
        if (!t.isValid()) {
            std::printf("error: %s\n", qPrintable(t.error()));
            return 1;
        }
        // Set before the module is created, so the program folder is that of the current test
        // database.
        ProgramFolder::setPath(t.folder());
        TDMod module;
        module.ConKind = t.kind();
        module.DataBase = TDataBase::Create(t.kind(), t.settings(), TDMod::ProgramContext());
        module.DataBase->Connect(t.kind());
        QString error;
        // Needs the connected database, and runs before keywordTags adds its keywords.
        if (!TagFixture::addInputCodes(*module.DataBase, &error)) {
            std::printf("error: %s\n", qPrintable(error));
            return 1;
        }
        // Two admissions of one patient number with different name, sex and date, so that
        // switching between them changes the texts to be filled in.
        t.exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, Sex, RuYuanDate) "
                              "values ('Z1', 1, '第一次', '女', :d1), ('Z1', 2, '张三', '男', :d2)"),
               {{QStringLiteral(":d1"), t.db().DateTimeValue(QDateTime(QDate(2025, 11, 1), QTime(9, 0)))},
                {QStringLiteral(":d2"), t.db().DateTimeValue(QDateTime(QDate(2026, 3, 4), QTime(10, 20)))}});
        module.ZhuYuanNo = QStringLiteral("Z1");
        module.RuYuanCount = QStringLiteral("2");
        module.HospitalName = QStringLiteral("市医院");

        PageEditor editor;
        editor.resize(900, 700);
        writeDocument(*editor.document(), keywordTags(*module.DataBase));
        CEmr emr(TDMod::DocumentContextOf(DMod));
        QString collected;
        const QString name = backend;
        if (backend == QLatin1String("sqlite"))
            bench::reportInfo("itemtags_document_pages", editor.document()->pageCount(), "pages");
        // Each round fills the other admission, so that every bound keyword takes a new text.
        int admission = 1;
        // 3 - admission turns 1 into 2 and 2 into 1. The counter starts at 1, so the first round
        // fills admission 2, and after nine rounds the document again holds admission 2.
        auto nextAdmission = [&] {
            admission = 3 - admission;
            module.RuYuanCount = QString::number(admission);
        };
        const double fill = bench::medianMs(9, [&] {
            nextAdmission();
            emr.FillPatientFields(*editor.document());
        });
        // No switch of admission here: the document already shows these texts, so this measures a
        // fill that has nothing new to write.
        const double unchanged = bench::medianMs(9, [&] { emr.FillPatientFields(*editor.document()); });
        const double collect = bench::medianMs(9, [&] { collected = emr.CollectEasyElements(*editor.document()); });
        // Filling and collecting together is the figure with the limit; the separate times above
        // are informational and help to tell which half has slowed down.
        const double both = bench::medianMs(9, [&] {
            nextAdmission();
            emr.FillPatientFields(*editor.document());
            collected = emr.CollectEasyElements(*editor.document());
        });
        bench::reportInfo(qPrintable(QStringLiteral("itemtags_fill_unchanged_ms_%1").arg(name)), unchanged, "ms");
        bench::reportInfo(qPrintable(QStringLiteral("itemtags_view_columns_%1").arg(name)), emr.PatientFields().size(),
                          "columns");
        bench::reportInfo(qPrintable(QStringLiteral("itemtags_fill_ms_%1").arg(name)), fill, "ms");
        bench::reportInfo(qPrintable(QStringLiteral("itemtags_collect_ms_%1").arg(name)), collect, "ms");
        // The collected text is expected to hold one bar per keyword, so the count must be 2,000.
        // It comes from the last combined round, after the document has been refilled many times,
        // and so also shows that no keyword was lost on the way.
        if (collected.count(QLatin1Char('|')) != keywords) {
            std::printf("error: %lld keywords collected\n", static_cast<long long>(collected.count(QLatin1Char('|'))));
            return 1;
        }
        met &= bench::reportFigure(qPrintable(QStringLiteral("itemtags_fill_collect_2000_ms_%1").arg(name)), both,
                                   "ms", 50);
    }
    return met ? 0 : 1;
}
