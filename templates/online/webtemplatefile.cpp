/*
 * Turns a template record into a path below the program folder and tries out the file found there.
 * localPath accepts the record's name only as a single path component and makes the folder on the
 * way. check opens the file on the context's exchange connection and has a TDoc load it into a
 * document that is dropped afterwards, so only the verdict remains.
 */
#include "templates/online/webtemplatefile.h"

#include "core/access/cemrerror.h"
#include "document/services/exchangefile.h"
#include "document/tdoc.h"
#include "pageeditor/model/pagedocument.h"
#include "platform/programfolder.h"
#include "templates/online/wsrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kError = QStringLiteral("错误");

} // namespace

bool WebTemplateFile::plainFileName(const QString &name)
{
    // The length counts UTF-8 bytes, not characters: 86 Chinese characters of three bytes each
    // make 258 and are refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String(".."))
        || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool WebTemplateFile::downloadAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString WebTemplateFile::folder()
{
    const QString path = ProgramFolder::file(QStringLiteral("WebTemp"));
    // mkpath also succeeds when the folder is already there.
    return QDir().mkpath(path) ? path : QString();
}

QString WebTemplateFile::localPath(const WSTemplate &record)
{
    if (!plainFileName(record.TName)) {
        CEmrError::ShowError(kError, QStringLiteral("网上模板文件名无效：") + record.TName);
        return QString();
    }
    const QString dir = folder();
    if (dir.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("创建目录失败！"));
        return QString();
    }
    return QDir(dir).filePath(record.TName);
}

bool WebTemplateFile::check(const DocumentContext &context, const QString &path)
{
    if (!context.exchange)
        return false;
    QSqlDatabase &file = *context.exchange;
    if (!ExchangeFile::openForReading(file, path, ExchangeFile::Templates, false)) {
        CEmrError::ShowError(kError, QStringLiteral("网上模板文件无法读取：") + QFileInfo(path).fileName());
        return false;
    }
    PageDocument document;
    TDoc doc(context.Profile(), context);
    const TDoc::LoadResult loaded = doc.LoadTemplateFromExchangeFile(document);
    // Closed before the result is looked at, so the shared connection is released whatever the
    // load returned.
    ExchangeFile::close(file);
    // Only NotFound is reported here; another result short of Loaded returns false without a
    // message from this method.
    if (loaded == TDoc::LoadResult::NotFound)
        CEmrError::ShowError(kError, QStringLiteral("网上模板文件无法读取：") + QFileInfo(path).fileName());
    return loaded == TDoc::LoadResult::Loaded;
}
