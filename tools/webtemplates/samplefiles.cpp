/*
 * Creates one SQLite file for each entry of a fixed table and puts a single template row into it.
 * writeSampleFiles walks the table and stops at the first failure, leaving the files written
 * before it in place. writeSample lays the text into a PageDocument, saves that as a stream and
 * inserts it with the entry's other values.
 */
#include "tools/webtemplates/samplefiles.h"

#include "core/schema/emrschema.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct Sample {
    const char *file;
    const char *name;
    int kind;
    const char *specialty;
    int item;
    const char *text;
};

// True only when the file opened, its schema was created and the insert ran; a failure at an
// earlier step skips the later ones.
bool writeSample(const QString &path, const Sample &sample)
{
    PageDocument document;
    QTextCursor(document.area(EditorArea::Body)).insertText(QString::fromUtf8(sample.text));
    bool ok = false;
    {
        // The inner block makes db and q go out of scope before removeDatabase, since Qt warns
        // about a connection that is still in use when removed. Each call registers the name
        // "sample" anew, so it has to be gone by the next one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sample"));
        db.setDatabaseName(path);
        QString error;
        if (db.open() && EmrSchema::createExchangeFile(db, EmrSchema::FileKind::TemplateFile, &error)) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into Emr_BlGSNew (GsMc, kind, SpecialistName, YWHDNO, GsRl, zhxgrq, Zhxgr)"
                                     " values (?, ?, ?, ?, ?, ?, '网上模板')"));
            q.addBindValue(QString::fromUtf8(sample.name));
            q.addBindValue(sample.kind);
            q.addBindValue(QString::fromUtf8(sample.specialty));
            q.addBindValue(sample.item);
            q.addBindValue(DocumentStream::save(document));
            q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            ok = q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sample"));
    return ok;
}

} // namespace

bool writeSampleFiles(const QString &folder)
{
    static const Sample samples[] = {
        {"入院记录__标准.emr", "入院记录", 0, "", 10, "入院记录\n主诉：\n现病史：\n既往史：\n体格检查："},
        {"首次病程记录__内科.emr", "首次病程记录", 1, "内科", 11, "首次病程记录\n病例特点：\n诊断依据：\n诊疗计划："},
        {"手术记录__外科.emr", "手术记录", 1, "外科", 12, "手术记录\n术前诊断：\n手术经过："},
    };
    for (const Sample &sample : samples) {
        if (!writeSample(QDir(folder).filePath(QString::fromUtf8(sample.file)), sample))
            return false;
    }
    return true;
}
