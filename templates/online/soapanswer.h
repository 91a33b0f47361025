#pragma once

#include "templates/online/wsrecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the service's answers by local name: operation + "Response" holding operation + "Result"
// with the records; missing fields read as "". Whatever the answer holds is data only: a document
// type declaration is refused.
class SoapAnswer {
public:
    // False with the reason in *error: malformed XML, a fault (its reason text) or no result.
    static bool readKeyValues(const QByteArray &xml, const QString &operation, QList<WSKV> *records, QString *error);
    static bool readTemplates(const QByteArray &xml, QList<WSTemplate> *records, QString *error);
    // Whether the text is a SOAP fault; its reason in *reason.
    static bool faultReason(const QByteArray &xml, QString *reason);
};
