/*
 * Stores document bodies in each place a document can be loaded from and checks what every loader
 * does with them: plain streams, zlib, base64 text, damaged data and absent rows. Rows writes a
 * body under key 7 and calls the loader that belongs to the same enum value, so one test body
 * serves six sources. After a load the editor is saved again and compared byte for byte, and a
 * failed load must leave editor and document as they were. A Rows object has to outlive the load,
 * since it owns the directory of the exchange file.
 */
#include "document/tdoc.h"
#include "document/tdocview.h"
#include "document/zlibbytes.h"

#include "tests/document/documentfixture.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "tests/support/programfixture.h"
#include "core/datamodule/tdmod.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace DocumentFixture;

namespace {

// The order is shared with the names in loaderName, which are indexed by the enum's value; a new
// loader also needs its case in put and load and an entry in allLoaders.
enum class Loader { Template, WebTemplate, SubTemplate, Record, NursingRecord, ExchangeFile };

const QList<Loader> &allLoaders()
{
    static const QList<Loader> loaders{Loader::Template, Loader::WebTemplate, Loader::SubTemplate,
                                       Loader::Record, Loader::NursingRecord, Loader::ExchangeFile};
    return loaders;
}

// Expected messages, compared letter by letter: the first for a body that cannot be unpacked, the
// next for an absent codec library, the last for a template over the size limit.
const QString kInflate = QStringLiteral("模板解压缩失败！");
const QString kCodec = QStringLiteral("不能找到tplcodec.dll文件");
const QString kTooLarge = QStringLiteral("模板太大，请更换模板！");
// Document D1 with one group and one key E1; everyLoader looks for D1 and E1 after a successful
// load.
const QByteArray kXml = R"(<?xml version="1.0" encoding="UTF-8"?><doc GUID="D1"><dategroup GUID="G1">)"
                        R"(<date GUID="E1" DateGroupNo="" IsMutile="false" kind="自由输入" Must="false" DefineStr="" )"
                        R"(DateFiled="" TimeFormate="" DateFiledTimeFormate="" SplitStr=""/></dategroup></doc>)";

// One stored row per loader, key 7 (the exchange file holds its row in a file of its own).
class Rows {
public:
    // Keeps a reference only, so the fixture must be declared before the Rows object and outlive
    // it.
    explicit Rows(ProgramFixture &fixture) : m_fixture(fixture) {}

    bool put(Loader loader, const QByteArray &body, const QByteArray &xml = kXml)
    {
        // One parameter set serves all inserts into the fixture's database because each uses the
        // names :b and :x, whatever its columns are called; the record tables keep the XML in ZSK.
        const SqlParams params{{QStringLiteral(":b"), body}, {QStringLiteral(":x"), xml}};
        switch (loader) {
        case Loader::Template:
            return m_fixture.database().exec(
                QStringLiteral("insert into Emr_BlGSNew (gsbh, GsRl, XML) values (7, :b, :x)"), params);
        case Loader::WebTemplate:
            return m_fixture.database().exec(
                QStringLiteral("insert into Emr_WebBlGSNew (gsbh, GsRl, XML) values (7, :b, :x)"), params);
        case Loader::SubTemplate:
            // Sub-templates are keyed by text, hence '7' in quotes here and a string in load.
            return m_fixture.database().exec(
                QStringLiteral("insert into EMR_SUBMB (SUBMBBH, SUBMB, XML) values ('7', :b, :x)"), params);
        case Loader::Record:
            return m_fixture.database().exec(
                QStringLiteral("insert into EMR_BGBLB (BH, BLNR, ZSK) values (7, :b, :x)"), params);
        case Loader::NursingRecord:
            return m_fixture.database().exec(
                QStringLiteral("insert into EMR_NURSEHULI (BH, BLNR, ZSK) values (7, :b, :x)"), params);
        case Loader::ExchangeFile:
            return exchangeFile(body, xml);
        }
        return false;
    }

    static TDoc::LoadResult load(TDoc &doc, PageEditor &editor, Loader loader)
    {
        switch (loader) {
        case Loader::Template: return TDocView::LoadTemplate(doc, editor, 7);
        case Loader::WebTemplate: return TDocView::LoadWebTemplate(doc, editor, 7);
        case Loader::SubTemplate: return TDocView::LoadSubTemplate(doc, editor, QStringLiteral("7"));
        case Loader::Record: return TDocView::LoadRecord(doc, editor, 7, TDoc::RecordKind::Doctor);
        case Loader::NursingRecord: return TDocView::LoadRecord(doc, editor, 7, TDoc::RecordKind::Nursing);
        case Loader::ExchangeFile: return TDocView::LoadTemplateFromExchangeFile(doc, editor);
        }
        return TDoc::LoadResult::Failed;
    }

    bool exchangeFile(const QByteArray &body, const QByteArray &xml)
    {
        // The connection has to be closed before it is given another file; a database name set on
        // an open connection takes effect only when it is opened again.
        DMod->ADO_Acs.close();
        DMod->ADO_Acs.setDatabaseName(m_dir.filePath(QStringLiteral("template.emr")));
        if (!DMod->ADO_Acs.open())
            return false;
        QSqlQuery q(DMod->ADO_Acs);
        if (!q.exec(QStringLiteral("create table if not exists Emr_BlGSNew (gsbh integer, GsRL blob, XML blob)")))
            return false;
        // A null body asks for the file and its table without a row. An empty but non-null body,
        // as in the empty case of everyLoader, still gets its row, so the test must be isNull and
        // not isEmpty.
        if (body.isNull())
            return true;
        q.prepare(QStringLiteral("insert into Emr_BlGSNew (gsbh, GsRL, XML) values (7, :b, :x)"));
        q.bindValue(QStringLiteral(":b"), body);
        q.bindValue(QStringLiteral(":x"), xml);
        return q.exec();
    }

private:
    ProgramFixture &m_fixture;
    QTemporaryDir m_dir;
};

QString loaderName(Loader loader)
{
    static const char *const names[] = {"LoadTemplate", "LoadWebTemplate", "LoadSubTemplate",
                                        "LoadRecord", "LoadRecord(nursing)", "LoadTemplateFromExchangeFile"};
    return QString::fromLatin1(names[int(loader)]);
}

// A text body of exactly `size` bytes (a multiple of 4) holding a whole stream: an uncompressed
// zlib stream of a document whose text is sized to fit.
QByteArray textBodyOfSize(int size)
{
    // Makes a text of exactly chars characters, for 12 the text "abcd abcd xx", and wraps it.
    // Level 0 stores the stream without compressing it, so the body grows steadily with the text.
    auto bodyOf = [](int chars) {
        return zlibOf(plainStream(QStringLiteral("abcd ").repeated(chars / 5) + QString(chars % 5, QLatin1Char('x'))), 0)
            .toBase64();
    };
    // Searches for the shortest text whose body reaches size, which works because a longer text
    // never gives a shorter body.
    int low = 0, high = size;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (bodyOf(mid).size() < size)
            low = mid + 1;
        else
            high = mid;
    }
    const QByteArray body = bodyOf(low);
    // One more character may carry the body past size without meeting it; the null result then
    // tells the caller that no fitting body was found, which templateSizeLimit checks.
    return body.size() == size ? body : QByteArray();
}

}

class TestStoredBodies : public QObject {
    Q_OBJECT
private slots:
    void everyLoader_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("stream");   // what the editor holds after a load; null: unchanged
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("result");
        const QByteArray plain = plainStream(QStringLiteral("病历正文"), {QStringLiteral("E1")});
        for (const QString &backend : TestDatabase::backendNames()) {
            // Returns a pointer to the row with its backend already filled in, so each case below
            // streams only its own four columns.
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(backend + "/" + name)) << backend); };
            *row("plain") << plain << plain << QString() << int(TDoc::LoadResult::Loaded);
            *row("zlib") << zlibOf(plain) << plain << QString() << int(TDoc::LoadResult::Loaded);
            // Base64 of a zlib stream starting with the bytes 78 9C begins with eJ, and the third
            // letter holds the last four bits of 9C and the top two of the next byte: 1100
            // followed by 00 to 11 gives w, x, y or z. All four have to be recognised.
            for (char third : {'w', 'x', 'y', 'z'}) {
                QByteArray stream;
                // textBody hands back the body and, through the pointer, the stream that the
                // editor must hold after the load.
                const QByteArray body = textBody(third, &stream);
                *row(qPrintable(QStringLiteral("text eJ") + QLatin1Char(third))) << body << stream << QString()
                                                                                  << int(TDoc::LoadResult::Loaded);
            }
            *row("three bytes -8 ") << QByteArray("-8 ") << QByteArray() << kInflate << int(TDoc::LoadResult::Failed);
            *row("three bytes eJz") << QByteArray("eJz") << QByteArray() << kInflate << int(TDoc::LoadResult::Failed);
            *row("empty") << QByteArray("") << DocumentStream::save(PageDocument()) << QString()
                          << int(TDoc::LoadResult::Loaded);
            *row("damaged zlib") << zlibOf(plain).left(20) << QByteArray() << kInflate << int(TDoc::LoadResult::Failed);
            *row("zlib of no stream") << zlibOf("not a document") << QByteArray() << kInflate
                                      << int(TDoc::LoadResult::Failed);
        }
    }
    void everyLoader()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, stream);
        QFETCH(QString, message);
        QFETCH(int, result);
        for (Loader loader : allLoaders()) {
            // A new fixture for each loader keeps the messages of one from counting for the next.
            ProgramFixture fixture;
            QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
            Rows rows(fixture);
            QVERIFY2(rows.put(loader, body), qPrintable(fixture.database().error()));
            TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
            // GUID and editor text are set to known values first, so a failed load that wrote
            // either would be noticed.
            doc.GUID = QStringLiteral("before");
            PageEditor editor;
            writeElements(*editor.document(), QStringLiteral("原有内容"), {});
            const QByteArray before = DocumentStream::save(*editor.document());

            const TDoc::LoadResult loaded = Rows::load(doc, editor, loader);

            const QString context = loaderName(loader);
            QVERIFY2(int(loaded) == result, qPrintable(context));
            QCOMPARE(fixture.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
            const QByteArray now = DocumentStream::save(*editor.document());
            if (loaded == TDoc::LoadResult::Loaded) {
                // The comparison needs DocumentStream to save a loaded stream to the same bytes
                // again.
                QVERIFY2(now == stream, qPrintable(context));
                QCOMPARE(doc.GUID, QStringLiteral("D1"));
                QCOMPARE(doc.Groups.size(), 1);
                QCOMPARE(doc.Groups.first().Keys.first().GUID, QStringLiteral("E1"));
            } else {
                QVERIFY2(now == before, qPrintable(context));
                QCOMPARE(doc.GUID, QStringLiteral("before"));
                QVERIFY(doc.Groups.isEmpty());
            }
        }
    }

    void missingRowIsNotFound_data() { TestDatabase::addBackendRows(); }
    void missingRowIsNotFound()
    {
        for (Loader loader : allLoaders()) {
            ProgramFixture fixture;
            QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
            Rows rows(fixture);
            // The other loaders find their tables without a row 7; the exchange file has to be
            // created with its empty table first, or the case would be an absent table instead of
            // an absent row.
            if (loader == Loader::ExchangeFile)
                QVERIFY(rows.exchangeFile(QByteArray(), QByteArray()));
            TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
            PageEditor editor;
            writeElements(*editor.document(), QStringLiteral("原有内容"), {});
            const QByteArray before = DocumentStream::save(*editor.document());

            QVERIFY2(Rows::load(doc, editor, loader) == TDoc::LoadResult::NotFound, qPrintable(loaderName(loader)));

            // An absent row is reported by the result alone, unlike the failures above, which each
            // show a message.
            QCOMPARE(fixture.messages().count(), 0);
            QVERIFY(DocumentStream::save(*editor.document()) == before);
        }
    }

    void codecMissing_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        for (const QString &backend : TestDatabase::backendNames()) {
            QTest::newRow(qPrintable(backend + "/no library")) << backend << "doctordesk";
            QTest::newRow(qPrintable(backend + "/nursedesk binds none")) << backend << "nursedesk";
        }
    }
    void codecMissing()
    {
        QFETCH(QString, program);
        QByteArray stream;
        // Only the text body needs the codec library; the zlib body stored under key 8 loads
        // without it.
        const QByteArray text = textBody('z', &stream);
        const QByteArray plain = plainStream(QStringLiteral("正文"));
        for (Loader loader : allLoaders()) {
            ProgramFixture fixture(program);
            QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
            Rows rows(fixture);
            QVERIFY(rows.put(loader, text));
            QVERIFY(fixture.database().exec(QStringLiteral("insert into Emr_BlGSNew (gsbh, GsRl) values (8, :b)"),
                                            {{QStringLiteral(":b"), zlibOf(plain)}}));
            // nursedesk never binds the library, even where one lies.
            TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), program == QLatin1String("nursedesk") ? codecLibrary() : QStringLiteral("/nonexistent/libtplcodec.so"));
            PageEditor editor;

            QVERIFY2(Rows::load(doc, editor, loader) == TDoc::LoadResult::Failed, qPrintable(loaderName(loader)));
            QCOMPARE(fixture.messages().texts(), QStringList{kCodec});
            QVERIFY(TDocView::LoadTemplate(doc, editor, 8) == TDoc::LoadResult::Loaded);
            QVERIFY(DocumentStream::save(*editor.document()) == plain);

            fixture.messages().clear();
            // Without the library doctordesk cannot save and says so. For nursedesk the outcome of
            // the save is left open and only the absence of a message is checked.
            QVERIFY(!doc.SaveTemplate(*editor.document(), 8) || program == QLatin1String("nursedesk"));
            QCOMPARE(fixture.messages().texts(),
                     program == QLatin1String("nursedesk") ? QStringList() : QStringList{kCodec});
        }
    }

    void templateSizeLimit_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("refused");
        for (const QString &backend : TestDatabase::backendNames()) {
            // The limit itself, 1536000 bytes, still loads and one byte more is refused; admindesk
            // takes even 1536004.
            QTest::newRow(qPrintable(backend + "/doctordesk at the limit")) << backend << "doctordesk" << 1536000 << false;
            QTest::newRow(qPrintable(backend + "/doctordesk one byte more")) << backend << "doctordesk" << 1536001 << true;
            QTest::newRow(qPrintable(backend + "/admindesk has no limit")) << backend << "admindesk" << 1536004 << false;
        }
    }
    void templateSizeLimit()
    {
        QFETCH(QString, program);
        QFETCH(int, size);
        QFETCH(bool, refused);
        ProgramFixture fixture(program);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // textBodyOfSize needs a multiple of 4, so 1536001 is built as 1536000 and gets one =
        // appended; for the other sizes nothing is added.
        QByteArray body = textBodyOfSize(size / 4 * 4);
        QVERIFY(!body.isEmpty());
        body.append(QByteArray(size - body.size(), '='));
        QCOMPARE(body.size(), size);
        Rows rows(fixture);
        QVERIFY(rows.put(Loader::Template, body));
        QVERIFY(rows.put(Loader::Record, body));
        TDoc doc(ProgramProfile::current(), TDMod::DocumentContextOf(DMod), codecLibrary());
        PageEditor editor;

        const TDoc::LoadResult loaded = TDocView::LoadTemplate(doc, editor, 7);

        QCOMPARE(loaded == TDoc::LoadResult::Failed, refused);
        QCOMPARE(fixture.messages().texts(), refused ? QStringList{kTooLarge} : QStringList());
        if (refused) {
            // Records have no limit: the same body fails only on its padding, never on its size.
            fixture.messages().clear();
            TDocView::LoadRecord(doc, editor, 7, TDoc::RecordKind::Doctor);
            QVERIFY(!fixture.messages().texts().contains(kTooLarge));
        }
    }
};

QTEST_MAIN(TestStoredBodies)
#include "test_storedbodies.moc"
