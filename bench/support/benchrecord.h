// What the record editors' benchmarks share: elements of a generated record with their entries in
// the element list, the record's stored form, and the module's user on an open admission.
#pragma once

#include "bench/support/benchdatabase.h"
#include "core/access/cperson.h"
#include "document/zlibbytes.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"

#include <QTextCursor>
#include <cstdio>

namespace bench {

// A free-input element `guid` at the cursor, and its entry appended to the element list `xml`.
inline void insertElement(PageDocument &doc, QTextCursor &cursor, const QString &guid, QByteArray *xml)
{
    doc.insertText(cursor, QStringLiteral("值"), 1, guid);
    *xml += "<date GUID=\"" + guid.toUtf8()
            + "\" DateGroupNo=\"\" IsMutile=\"false\" kind=\"自由输入\" "
              "Must=\"false\" DefineStr=\"\" DateFiled=\"\" TimeFormate=\"\" DateFiledTimeFormate=\"\" "
              "SplitStr=\"\"/>";
}

// The record laid out and stored as a record row holds it (stream, zlib); its page count on stdout.
inline QByteArray storedRecord(PageDocument &doc)
{
    doc.reformat();
    std::printf("info: record_pages %d\n", doc.pageCount());
    QByteArray packed;
    ZlibBytes::compress(DocumentStream::save(doc), &packed);
    return packed;
}

// The module's user `user` on admission Z1, stay 1, of doctor 1001, stored in the database.
inline void openAdmission(ModuleDatabase &m, const QString &user)
{
    TDMod &module = m.module();
    module.Person->GZKH = user;
    module.ZhuYuanNo = QStringLiteral("Z1");
    module.RuYuanCount = QStringLiteral("1");
    m.database().exec(QStringLiteral(
        "insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, ZhuZhiYiShengUid) values ('Z1', 1, '1001')"));
}

} // namespace bench
