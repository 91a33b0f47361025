#pragma once

#include "templates/online/webtemplatesettings.h"
#include "templates/online/wsrecords.h"

#include <QList>
#include <QString>
#include <memory>

struct DocumentContext;
class SoapCall;
class QWidget;

// The client of the on-line template service: fetches the whole template list once, filters it in
// memory, lists kinds and business domains, downloads a template file and imports it into
// Emr_WebBlGSNew.
class TWebMbManger {
public:
    // Fetches the template list; a failure has been shown ("提示") and leaves the list empty.
    explicit TWebMbManger(const WebTemplateSettings &settings = WebTemplateSettings::read());
    ~TWebMbManger();
    TWebMbManger(const TWebMbManger &) = delete;
    TWebMbManger &operator=(const TWebMbManger &) = delete;

    // False when the template list could not be fetched (the service is not reachable).
    bool Bound() const { return m_bound; }
    bool LoadTemplateList(QString *error);
    // Ordered by Seq; false with the reason when the call failed.
    bool GetKinds(QList<WSKV> *kinds, QString *error);
    bool GetFields(QList<WSKV> *fields, QString *error);
    // Ascending by Seq read as a whole number (0 when it is none), equal ones kept in order.
    static void SortBySeq(QList<WSKV> &list);
    QList<const WSTemplate *> Filter(const QString &kind, const QString &field, const QString &name) const;
    const QList<WSTemplate> &Templates() const { return m_templates; }

    // Through the download dialog; true when the file is complete at localPath.
    bool DownloadFile(QWidget *owner, const QString &address, const QString &localPath);
    // The file's first template into Emr_WebBlGSNew, replacing the rows of its name when the user
    // agrees; false when nothing was written.
    bool ImportTemplateFile(const DocumentContext &context, const QString &localPath);

private:
    bool getList(const QString &operation, QList<WSKV> *list, QString *error);

    std::unique_ptr<SoapCall> m_call;
    QList<WSTemplate> m_templates;
    bool m_bound = false;
};
