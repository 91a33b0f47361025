/*
 * Drives the template client and its windows through a local HTTP service and checks requests,
 * messages, widgets, files and database rows. A typical test builds a ProgramFixture, starts a
 * service with standIn, sets its answers, constructs the client or Tfm_WebMbManger on its base URL
 * and then presses a button. The lists are loaded during construction, so SOAP answers must be set
 * before it, while files need only be set before the press that fetches them. templateFile
 * produces genuine exchange files for the import and preview tests. Fetched files go to WebTemp
 * and imported templates to Emr_WebBlGSNew, and both are checked after success as well as after
 * failure.
 */
#include "core/config/configmanage.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/programfolder.h"
#include "templates/management/Frm_basembedt.h"
#include "templates/online/Frm_webdown.h"
#include "templates/online/Frm_webmbmanger.h"
#include "templates/online/soapanswer.h"
#include "templates/online/soapcall.h"
#include "templates/online/twebmbmanger.h"
#include "templates/online/webtemplatefile.h"
#include "tests/support/programfixture.h"
#include "tests/support/testfiles.h"
#include "tools/webtemplateserver/webtemplateserver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QXmlStreamReader>
#include <memory>

// The on-line template client and browser against a stand-in service on loopback: the requests it
// sends, the lists it reads, every way a call or a download can fail, and the import and preview of
// downloaded files, on both back ends.
class TestOnlineTemplates : public QObject {
    Q_OBJECT

private:
    using Record = WebTemplateServer::Record;
    // Ends in a slash because the action a request carries is this text followed directly by the
    // operation name, for example "urn:emr-test/GetKind".
    static constexpr const char *Ns = "urn:emr-test/";

    // The default of 30 seconds leaves ordinary tests ample time. failures passes 1, so that a
    // silent service is given up quickly and the message can be compared with its "1秒".
    static WebTemplateSettings settingsFor(const QString &baseUrl, int timeout = 30)
    {
        WebTemplateSettings s;
        s.baseUrl = baseUrl;
        s.nameSpace = QString::fromLatin1(Ns);
        s.timeoutSeconds = timeout;
        return s;
    }

    // Without a download address the DownloadPath field is left out of the record altogether, not
    // sent empty. requestCarriesActionAndBody relies on this to check that a missing field is read
    // as an empty string.
    static Record templateRecord(const QString &name, const QString &kind, const QString &field,
                                 const QString &download = QString())
    {
        // The date is the same for each template, and browserGrid expects to find it unchanged in
        // column 3 of the grid.
        Record r{{"TName", name}, {"TKind", kind}, {"TField", field}, {"TAddDate", "2026-03-04"}};
        if (!download.isEmpty())
            r.append({"DownloadPath", download});
        return r;
    }

    static QByteArray templates(const QList<Record> &records)
    {
        return WebTemplateServer::answer(Ns, "Download", "WSTemplate", records);
    }
    // Kinds and domains share the element name WSKV, so the operation name is what tells the two
    // answers apart.
    static QByteArray keyValues(const QString &operation, const QList<Record> &records)
    {
        return WebTemplateServer::answer(Ns, operation, "WSKV", records);
    }

    // A stand-in with two kinds, two domains and the given templates.
    static std::unique_ptr<WebTemplateServer> standIn(const QList<Record> &published)
    {
        // The result is null when no port could be opened, which is why callers verify the pointer
        // before they use it. Tests whose records need a download address start with an empty list
        // and set "Download" again afterwards, because the address contains the base URL of the
        // running server.
        auto server = std::make_unique<WebTemplateServer>();
        if (!server->listen())
            return nullptr;
        server->setOperation("Download", WebTemplateServer::soap(templates(published)));
        // Published with Seq 2 ahead of Seq 1 on purpose of order: a browser that showed them as
        // received would have "内科" first, whereas browserGrid expects it at index 1.
        server->setOperation("GetKind", WebTemplateServer::soap(keyValues(
                                            "GetKind", {{{"Key", "内科"}, {"Value", "2"}, {"Seq", "2"}},
                                                        {{"Key", "标准"}, {"Value", "1"}, {"Seq", "1"}}})));
        server->setOperation("GetField", WebTemplateServer::soap(keyValues(
                                             "GetField", {{{"Key", "入院记录"}, {"Value", "a"}, {"Seq", "1"}},
                                                          {{"Key", "病程记录"}, {"Value", "b"}, {"Seq", "2"}}})));
        return server;
    }

    // A template exchange file of one template whose body the document object loads.
    static QByteArray templateFile(const QString &name, int kind, const QString &specialty, const QDateTime &changed,
                                   const QString &text = QStringLiteral("网上模板正文"), const QString &remark = QString())
    {
        // The body is written by DocumentStream, so the GsRl column holds a real document stream.
        // The import test checks for one with looksLikeStream and the preview test reads the text
        // back out of it.
        PageDocument document;
        // The cursor is a temporary, but it edits the document itself, so the text stays after the
        // cursor is gone.
        QTextCursor(document.area(EditorArea::Body)).insertText(text);
        const QByteArray body = DocumentStream::save(document);
        // The folder is deleted when the function returns. The file therefore has to be read into
        // the returned byte array before that, and no caller ever sees its path.
        QTemporaryDir dir;
        const QString path = dir.filePath("t.emr");
        {
            // The connection has a name of its own, so the program's default connection is not
            // replaced. The inner block matters: db and q must be destroyed before removeDatabase,
            // or Qt warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "webfile");
            db.setDatabaseName(path);
            QString error;
            if (!db.open() || !EmrSchema::createExchangeFile(db, EmrSchema::FileKind::TemplateFile, &error))
                return QByteArray();
            // Bound to db explicitly, since a query built without a database would run on the
            // default connection.
            QSqlQuery q(db);
            // A file made elsewhere need not keep the suite's widths.
            q.exec("pragma ignore_check_constraints = 1");
            // Eight columns are filled from six bound values, because YWHDNO and Zhxgr are
            // constants in the statement. The bindings below must keep the order of the question
            // marks. The import test expects the 11 to arrive in the database unchanged.
            q.prepare("insert into Emr_BlGSNew (GsMc, kind, SpecialistName, YWHDNO, GsRl, zhxgrq, Zhxgr, BZ)"
                      " values (?, ?, ?, 11, ?, ?, '网上', ?)");
            q.addBindValue(name);
            q.addBindValue(kind);
            q.addBindValue(specialty);
            q.addBindValue(body);
            // Stored as text to the second. A date given with an empty QTime becomes midnight, so
            // it is written as "2026-03-04 00:00:00".
            q.addBindValue(changed.toString("yyyy-MM-dd HH:mm:ss"));
            q.addBindValue(remark);
            if (!q.exec())
                return QByteArray();
            // Assigning an empty query releases the prepared statement, which would otherwise
            // still hold the connection when it is closed.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase("webfile");
        // Read only after the connection is closed and removed, so the bytes are those of the
        // finished database file.
        return TestFiles::readAll(path);
    }

    // Hidden files are listed too, so a leftover whose name starts with a dot would also be
    // noticed. The order is by name, which makes the result comparable with a fixed list, and a
    // folder that does not exist gives an empty list.
    static QStringList webTemp()
    {
        return QDir(ProgramFolder::file("WebTemp"))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Keeps the order of the result, so a comparison checks the sequence as well as the selection.
    static QStringList names(const QList<const WSTemplate *> &found)
    {
        QStringList out;
        for (const WSTemplate *t : found)
            out << t->TName;
        return out;
    }

    // The tests find widgets by object name, so renaming one in the window breaks them at run time
    // and not when they are compiled.
    static QTableView *grid(Tfm_WebMbManger &browser) { return browser.findChild<QTableView *>("advstrngrd1"); }
    // A cell without data gives an empty string, which is how the tests recognise the blank row.
    static QString cellText(Tfm_WebMbManger &browser, int row, int column)
    {
        const QAbstractItemModel *model = grid(browser)->model();
        return model->data(model->index(row, column)).toString();
    }
    // A press of the button drawn in the cell, with the mouse as a user gives it.
    static bool pressGridButton(Tfm_WebMbManger &browser, int row, int column)
    {
        QTableView *table = grid(browser);
        // The cell's rectangle is needed for the click, so the window must really be on screen and
        // laid out. Tests that call DownloadClick directly do not need this step.
        if (!browser.isVisible()) {
            browser.show();
            if (!QTest::qWaitForWindowExposed(&browser))
                return false;
        }
        const QModelIndex cell = table->model()->index(row, column);
        table->scrollTo(cell);
        const QRect rect = table->visualRect(cell);
        // A click outside the viewport would miss the cell, so this is reported as a failure. A
        // result of true says only that the click was sent, not that the cell held a button:
        // browserGrid presses the blank row this way.
        if (!table->viewport()->rect().contains(rect.center()))
            return false;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        return true;
    }

    // Counts the imported templates. The alias n is needed because the value is read by column
    // name.
    static int webRows(ProgramFixture &f)
    {
        TQuery q;
        f.db().ExecSql(q, "select count(*) as n from Emr_WebBlGSNew");
        return q.AsInteger("n");
    }

private slots:
    void requestCarriesActionAndBody()
    {
        // The fixture records message boxes and answers them with the given button, so a test
        // neither waits for a user nor misses an unexpected message.
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({templateRecord("入院记录__1.emr", "标准", "入院记录")});
        QVERIFY(server);
        // The base URL is given with a trailing slash here and without one elsewhere. The path
        // checked below must still be "/ws_manager.asmx", with no doubled slash.
        TWebMbManger client(settingsFor(server->baseUrl() + "/"));
        QVERIFY(client.Bound());
        QList<WSKV> kinds;
        QString error;
        QVERIFY2(client.GetKinds(&kinds, &error), qPrintable(error));
        const QList<WebTemplateServer::Request> requests = server->requests();
        // Two requests although only GetKinds was called: the constructor has already fetched the
        // templates with Download.
        QCOMPARE(requests.size(), 2);
        QStringList operations;
        for (const WebTemplateServer::Request &r : requests) {
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(r.path, QByteArray("/ws_manager.asmx"));
            // Each readNextStartElement goes one level deeper, from Envelope to Body to the
            // operation element, so the order of these checks follows the nesting.
            QXmlStreamReader xml(r.body);
            QVERIFY(xml.readNextStartElement());
            QCOMPARE(xml.name(), QString("Envelope"));
            QCOMPARE(xml.namespaceUri(), QString("http://www.w3.org/2003/05/soap-envelope"));
            QVERIFY(xml.readNextStartElement());
            QCOMPARE(xml.name(), QString("Body"));
            QVERIFY(xml.readNextStartElement());
            QCOMPARE(xml.namespaceUri(), QString(Ns));
            operations << xml.name().toString();
            // SOAP 1.2 carries the action as a parameter of the content type and not in a header
            // of its own. The header is looked up in lower case.
            QCOMPARE(r.headers.value("content-type"),
                     "application/soap+xml; charset=utf-8; action=\"" + QByteArray(Ns) + operations.last().toUtf8() + "\"");
        }
        QCOMPARE(operations, (QStringList{"Download", "GetKind"}));
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(client.Templates().size(), 1);
        QCOMPARE(client.Templates().at(0).TField, QString("入院记录"));
        // The record had no DownloadPath, which must read as an empty string and not fail the
        // list.
        QCOMPARE(client.Templates().at(0).DownloadPath, QString());
    }

    // Seq is compared as a number, since as text "10" would come before "2". An entry whose Seq is
    // no number or is missing goes to the front: "无" with "x" and "缺" with none precede 2 and 10,
    // and these two stay in the order they were received.
    void kindsOrderedBySeq()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({});
        QVERIFY(server);
        server->setOperation("GetKind", WebTemplateServer::soap(keyValues(
                                            "GetKind", {{{"Key", "十"}, {"Value", "10"}, {"Seq", "10"}},
                                                        {{"Key", "二"}, {"Value", "x"}, {"Seq", "2"}},
                                                        {{"Key", "无"}, {"Value", "3"}, {"Seq", "x"}},
                                                        {{"Key", "缺"}}})));
        // Constructing the browser already loads the kinds and domains, so the changed GetKind
        // answer has to be in place by now.
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        auto *kinds = browser.findChild<QListWidget *>("lst_kb");
        QStringList shown;
        QList<int> tags;
        for (int i = 0; i < kinds->count(); ++i) {
            shown << kinds->item(i)->text();
            tags << kinds->item(i)->data(Qt::UserRole).toInt();
        }
        QCOMPARE(shown, (QStringList{"无", "缺", "二", "十"}));
        // A Value that is no number counts as 0 and the lists go on.
        QCOMPARE(tags, (QList<int>{3, 0, 0, 10}));
        QCOMPARE(kinds->item(0)->font().pointSize(), 14);
        auto *fields = browser.findChild<QComboBox *>("cb_ywy");
        QCOMPARE(fields->count(), 2);
        QCOMPARE(fields->itemText(0), QString("入院记录"));
        // The domains are filled in but none is chosen, so a new browser starts without a
        // restriction by domain.
        QCOMPARE(fields->currentText(), QString());
        QCOMPARE(f.messages().count(), 0);
    }

    // An empty criterion does not restrict, and several criteria must all hold. Expected names
    // stand in the order in which filter publishes them. The name is looked for in the part before
    // "__" and with case respected: "入院" finds "入院记录__a", while "a" does not.
    void filter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all empty") << "" << "" << ""
                                   << QStringList{"入院记录__a", "出院记录__b", "病程__c", "无名.emr", "入院小结__d", "ICU记录__e"};
        QTest::newRow("kind and name") << "内科" << "" << "入院" << QStringList{"入院记录__a", "入院小结__d"};
        // The blank after the kind is ignored, so "外科 " finds the same three templates as "外科".
        QTest::newRow("kind with trailing blank") << "外科 " << "" << "" << QStringList{"出院记录__b", "无名.emr", "ICU记录__e"};
        QTest::newRow("domain") << "" << "病程记录" << "" << QStringList{"病程__c"};
        QTest::newRow("kind and domain") << "内科" << "入院记录" << "" << QStringList{"入院记录__a"};
        // "无名.emr" is listed as long as no name is asked for, but has no part before "__" that a
        // name could match.
        QTest::newRow("name without __ never matches") << "" << "" << "无名" << QStringList{};
        QTest::newRow("name in the part after __") << "" << "" << "a" << QStringList{};
        QTest::newRow("case differs") << "" << "" << "icu" << QStringList{};
        QTest::newRow("full-width letters differ") << "" << "" << "ＩＣＵ" << QStringList{};
        QTest::newRow("same case") << "" << "" << "ICU" << QStringList{"ICU记录__e"};
    }

    void filter()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({templateRecord("入院记录__a", "内科", "入院记录"), templateRecord("出院记录__b", "外科", "出院记录"),
                               templateRecord("病程__c", "内科", "病程记录"), templateRecord("无名.emr", "外科", "入院记录"),
                               templateRecord("入院小结__d", "内科", "小结"), templateRecord("ICU记录__e", "外科", "小结")});
        QVERIFY(server);
        TWebMbManger client(settingsFor(server->baseUrl()));
        // The count is taken after construction and compared after filtering, which shows that
        // Filter works on the templates already loaded and sends nothing.
        const int before = server->requests().size();
        QCOMPARE(names(client.Filter(kind, field, name)), expected);
        QCOMPARE(server->requests().size(), before);
    }

    void browserGrid()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QList<Record> published;
        for (int i = 0; i < 7; ++i)
            published << templateRecord(QString("内科%1__x.emr").arg(i), "内科", "入院记录");
        published << templateRecord("标准__y.emr", "标准", "病程记录");
        auto server = standIn(published);
        QVERIFY(server);
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        QTableView *table = grid(browser);
        // With nothing to show, the grid still has one row, and its cells are blank. A row count
        // of 1 therefore does not by itself mean that a template was found.
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(cellText(browser, 0, 4), QString());
        auto *kinds = browser.findChild<QListWidget *>("lst_kb");
        QCOMPARE(kinds->item(1)->text(), QString("内科"));
        // Index 1 is "内科" because the kinds are sorted by Seq. Seven of the eight published
        // templates are of this kind, so the eighth shows whether the filter works.
        kinds->setCurrentRow(1);
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(1)).center());
        // Seven rows under the header.
        QCOMPARE(table->model()->rowCount(), 7);
        // The grid shows only the part of the name before "__": "内科0__x.emr" appears as "内科0".
        QCOMPARE(cellText(browser, 0, 2), QString("内科0"));
        QCOMPARE(cellText(browser, 6, 3), QString("2026-03-04"));
        QCOMPARE(cellText(browser, 6, 4), QString("下 载"));
        QCOMPARE(cellText(browser, 6, 5), QString("预 览"));
        QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QString("模板"));
        QCOMPARE(table->rowHeight(6), 30);
        QCOMPARE(table->columnWidth(2), 308);
        // No template has this text in its name, so the search must bring back the single blank
        // row and not leave the seven old ones.
        browser.findChild<QLineEdit *>("AdvEdit1")->setText("没有");
        browser.findChild<QPushButton *>("suiButton1")->click();
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(cellText(browser, 0, 0), QString());
        QCOMPARE(cellText(browser, 0, 4), QString());
        // The blank row has no button to press.
        const int before = server->requests().size();
        QVERIFY(pressGridButton(browser, 0, 4));
        QCOMPARE(server->requests().size(), before);
        QCOMPARE(f.messages().count(), 0);
    }

    // The message column holds the start of the expected text. It is empty where the wording is
    // not fixed, and then the test asks only for some text.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("fault") << "fault" << "没有模板库";
        QTest::newRow("refused port") << "refused" << "";
        QTest::newRow("time-out") << "timeout" << "网上模板服务在1秒内没有应答。";
        QTest::newRow("http 500 without a fault") << "http" << "HTTP 500 Internal Server Error";
        QTest::newRow("malformed xml") << "malformed" << "网上模板服务的应答无法读取：";
        QTest::newRow("document type declaration") << "dtd" << "网上模板服务的应答无法读取：";
        QTest::newRow("no result element") << "noresult" << "网上模板服务的应答中没有DownloadResult。";
        QTest::newRow("stopped halfway") << "halfway" << "";
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({templateRecord("入院记录__a", "内科", "入院记录")});
        QVERIFY(server);
        QString base = server->baseUrl();
        // Starts as a good answer. Most branches below spoil it in one respect, so that the
        // failure can come from that alone.
        WebTemplateServer::Reply reply = WebTemplateServer::soap(templates({templateRecord("入院记录__a", "内科", "入院记录")}));
        if (kind == "fault") {
            // Fault and plain error page both come with status 500. The text of a fault takes
            // precedence, while a body without one leaves the HTTP status as the message.
            reply = WebTemplateServer::soap(WebTemplateServer::fault("没有模板库"), 500);
        } else if (kind == "refused") {
            // A port that was free a moment ago and has no listener now.
            quint16 port = 0;
            {
                QTcpServer probe;
                QVERIFY(probe.listen(QHostAddress::LocalHost));
                port = probe.serverPort();
            }
            base = QString("http://127.0.0.1:%1").arg(port);
        } else if (kind == "timeout") {
            reply.mode = WebTemplateServer::Reply::Mode::Silent;
        } else if (kind == "http") {
            reply = WebTemplateServer::soap("<html>error</html>", 500);
        } else if (kind == "malformed") {
            // Cutting 30 bytes off the end removes closing tags. The HTTP transfer itself is
            // complete, so this tests the XML reader and not the connection.
            reply.body.chop(30);
        } else if (kind == "dtd") {
            // This is well-formed XML, yet the expected message is the one for an unreadable
            // answer and not the one for a missing DownloadResult.
            reply.body = "<?xml version=\"1.0\"?><!DOCTYPE Envelope [<!ENTITY x \"xx\">]><Envelope>&x;</Envelope>";
        } else if (kind == "noresult") {
            // Replaces the name in the opening and the closing tag alike, so the XML stays well
            // formed and only the expected element is absent.
            reply.body.replace("DownloadResult", "OtherResult");
        } else if (kind == "halfway") {
            reply.mode = WebTemplateServer::Reply::Mode::StopHalfway;
        }
        server->setOperation("Download", reply);
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(base, 1));
        // One message for the whole start: once Download has failed, the kinds and domains must
        // neither be filled nor add messages, although the service could still answer for them in
        // most rows.
        QCOMPARE(f.messages().count(), 1);
        QCOMPARE(f.messages().captions(), QStringList{"提示"});
        QVERIFY2(f.messages().texts().at(0).startsWith(message), qPrintable(f.messages().texts().at(0)));
        // Needed because startsWith is true for an empty expected text, so the line above would
        // also accept an empty message.
        QVERIFY(!f.messages().texts().at(0).isEmpty());
        QVERIFY(browser.Client().Templates().isEmpty());
        QCOMPARE(browser.findChild<QListWidget *>("lst_kb")->count(), 0);
        QCOMPARE(browser.findChild<QComboBox *>("cb_ywy")->count(), 0);
    }

    // The lists load in the order templates, kinds, domains. A failure in the middle keeps the
    // template already loaded and leaves the domains empty, although the service has two of them
    // ready.
    void kindFailureStopsTheLists()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({templateRecord("入院记录__a", "内科", "入院记录")});
        QVERIFY(server);
        server->setOperation("GetKind", WebTemplateServer::soap(WebTemplateServer::fault("分类出错"), 500));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        QCOMPARE(f.messages().texts(), QStringList{"分类出错"});
        QCOMPARE(browser.findChild<QComboBox *>("cb_ywy")->count(), 0);
        QCOMPARE(browser.Client().Templates().size(), 1);
    }

    void downloadAndImport_data() { TestDatabase::addBackendRows(); }
    void downloadAndImport()
    {
        QFETCH(QString, backend);
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        // The file itself names the specialty "内科" with kind 0. The imported row is nevertheless
        // expected to say "标准", so SpecialistName is not simply copied.
        const QByteArray first = templateFile("入院记录", 0, "内科", QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        QVERIFY(!first.isEmpty());
        auto server = standIn({});
        QVERIFY(server);
        server->setOperation("Download", WebTemplateServer::soap(templates(
                                             {templateRecord("入院记录__std.emr", "标准", "入院记录", server->baseUrl() + "/f/1")})));
        server->setFile("/f/1", WebTemplateServer::file(first));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        // Puts the published templates in the grid without a kind being clicked, so row 0 is the
        // template to press.
        browser.ShowList();

        // The first "下 载" fetches the file and imports it as a standard template.
        QVERIFY(pressGridButton(browser, 0, 4));
        QCOMPARE(f.messages().texts(), QStringList{"导入成功"});
        QCOMPARE(f.messages().captions(), QStringList{"提示"});
        QCOMPARE(webTemp(), QStringList{"入院记录__std.emr"});
        // The stored file must equal the published one byte for byte, since a later press reads it
        // from WebTemp instead of fetching it again.
        QCOMPARE(TestFiles::readAll(ProgramFolder::file("WebTemp/入院记录__std.emr")), first);
        TQuery row;
        // The number of rows is checked together with the query, so the values read below come
        // from the only row.
        QCOMPARE(f.db().ExecSql(row, "select GsMc, SpecialistName, kind, YWHDNO, GsRl, zhxgrq, gsbh from Emr_WebBlGSNew"), 1);
        QCOMPARE(row.AsString("GsMc"), QString("入院记录"));
        QCOMPARE(row.AsString("SpecialistName"), QString("标准"));
        QCOMPARE(row.AsInteger("YWHDNO"), 11);
        QVERIFY(DocumentStream::looksLikeStream(row.AsBytes("GsRl")));
        QCOMPARE(row.AsDateTime("zhxgrq"), QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        // The key tells the two outcomes apart later: unchanged after "否", different after "是".
        const int firstKey = row.AsInteger("gsbh");
        const int downloads = server->requests().size();

        // The second finds the file and asks with both dates; "否" changes nothing.
        f.messages().clear();
        // The service now offers a file dated 6 May, but the question must still name 26-03-04.
        // Together with the unchanged request count this proves that the file already in WebTemp
        // is used.
        server->setFile("/f/1", WebTemplateServer::file(templateFile("入院记录", 1, "内科", QDateTime(QDate(2026, 5, 6), QTime(9, 0)))));
        // Moves the date of the stored row away from that of the file, so the question shows two
        // different dates and a mix-up would be seen. DateTimeValue prepares the date for the back
        // end under test.
        QVERIFY(f.database().exec("update Emr_WebBlGSNew set zhxgrq = :d",
                                  {{":d", f.db().DateTimeValue(QDateTime(QDate(2025, 1, 2), QTime(3, 4)))}}));
        {
            // This recorder answers in place of the fixture's while the block lasts, so its texts
            // contain only the messages of this one press.
            MessageRecorder no(MessageButton::No);
            QVERIFY(pressGridButton(browser, 0, 4));
            QCOMPARE(no.texts(), QStringList{"已存在入院记录(25-01-02)\n是否用入院记录(26-03-04) 替换?"});
            QCOMPARE(no.captions(), QStringList{"询问"});
            QCOMPARE(no.requests().at(0).buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
        }
        QCOMPARE(server->requests().size(), downloads);
        QCOMPARE(webRows(f), 1);
        QCOMPARE(f.db().ExecSql(row, "select gsbh from Emr_WebBlGSNew"), 1);
        QCOMPARE(row.AsInteger("gsbh"), firstKey);

        // "是" replaces the row by a new one.
        {
            MessageRecorder yes(MessageButton::Yes);
            QVERIFY(pressGridButton(browser, 0, 4));
            // Only the last message is compared, because the question about replacing comes before
            // it.
            QCOMPARE(yes.texts().last(), QString("导入成功"));
        }
        QCOMPARE(f.db().ExecSql(row, "select gsbh, zhxgrq from Emr_WebBlGSNew"), 1);
        // A new key shows that the old row was deleted and another appended, not updated in place.
        // The date below is again that of the file in WebTemp.
        QVERIFY(row.AsInteger("gsbh") != firstKey);
        QCOMPARE(row.AsDateTime("zhxgrq"), QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    }

    // The rows of the name go only together with the append: a row the database refuses keeps them.
    void failedAppendKeepsRows_data() { TestDatabase::addBackendRows(); }
    void failedAppendKeepsRows()
    {
        QFETCH(QString, backend);
        // Answers Yes, so the question about replacing is accepted and the test reaches the
        // append.
        ProgramFixture f(backend, "doctordesk", ProgramFixture::NoSkin, MessageButton::Yes);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(f.database().exec("insert into Emr_WebBlGSNew (GsMc, kind, SpecialistName, BZ) values ('入院记录', 1, '内科', '旧的')"));
        auto server = standIn({});
        QVERIFY(server);
        // The remark has 300 characters, which the exchange file accepts because templateFile
        // switches its checks off. The program's own table refuses it, so the failure comes at the
        // append, after the replacement has been agreed to.
        server->setFile("/f/1", WebTemplateServer::file(templateFile("入院记录", 1, "内科", QDateTime(QDate(2026, 3, 4), QTime()),
                                                                   "正文", QString(300, QChar(0x957F)))));
        server->setOperation("Download", WebTemplateServer::soap(templates(
                                             {templateRecord("入院记录__a.emr", "内科", "入院记录", server->baseUrl() + "/f/1")})));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        browser.ShowList();
        browser.DownloadClick(0);
        // value(0) gives an empty string when there is no message at all, so the check fails with
        // a readable text where at(0) would stop the program.
        QVERIFY2(f.messages().texts().value(0).startsWith("已存在入院记录("), qPrintable(f.messages().texts().join("|")));
        QVERIFY(!f.messages().texts().contains("导入成功"));
        TQuery row;
        // The row with the old remark must still be there, which holds only if the delete is
        // undone together with the failed append.
        QCOMPARE(f.db().ExecSql(row, "select BZ from Emr_WebBlGSNew"), 1);
        QCOMPARE(row.AsString("BZ"), QString("旧的"));
    }

    // Texts are compared by their start. For the broken transfer only the fixed beginning is
    // given, since the rest depends on the network layer. The two address rows expect the refused
    // address itself in the message.
    void downloadFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << "404" << "下载失败：HTTP 404 Not Found";
        QTest::newRow("stops halfway") << "halfway" << "下载失败：";
        QTest::newRow("not an exchange file") << "garbage" << "网上模板文件无法读取：入院记录__a.emr";
        QTest::newRow("file address") << "file" << "下载失败：地址无效 file:///etc/hostname";
        QTest::newRow("ftp address") << "ftp" << "下载失败：地址无效 ftp://127.0.0.1/x";
    }

    void downloadFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({});
        QVERIFY(server);
        QString address = server->baseUrl() + "/f/1";
        const QByteArray good = templateFile("入院记录", 0, "", QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        // A good reply is the starting point. The file and ftp rows leave it as it is and change
        // only the address, so their failure cannot come from the content. The garbage row arrives
        // complete with a success status and fails only when it is opened as an exchange file.
        WebTemplateServer::Reply reply = WebTemplateServer::file(good);
        if (kind == "404")
            reply = WebTemplateServer::file("missing", 404);
        else if (kind == "halfway")
            reply.mode = WebTemplateServer::Reply::Mode::StopHalfway;
        else if (kind == "garbage")
            reply = WebTemplateServer::file(QByteArray("GsMc,GsRl\n").repeated(100));
        else if (kind == "file")
            address = "file:///etc/hostname";
        else if (kind == "ftp")
            address = "ftp://127.0.0.1/x";
        server->setFile("/f/1", reply);
        server->setOperation("Download", WebTemplateServer::soap(templates({templateRecord("入院记录__a.emr", "标准", "入院记录", address)})));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        browser.ShowList();
        browser.DownloadClick(0);
        QCOMPARE(f.messages().count(), 1);
        QVERIFY2(f.messages().texts().at(0).startsWith(message), qPrintable(f.messages().texts().at(0)));
        // A failed download is titled "错误", unlike a failed list, which failures expects under
        // "提示".
        QCOMPARE(f.messages().captions(), QStringList{"错误"});
        QCOMPARE(webRows(f), 0);
        // Nothing half written or unreadable is left to be taken for a good file next time.
        QCOMPARE(webTemp(), QStringList{});
        // So the next press fetches the file again.
        if (kind == "404" || kind == "halfway" || kind == "garbage") {
            // The two address rows are left out because the published record still holds the
            // refused address. For the others a good file on the same path is enough, provided
            // that nothing from the first attempt is taken from WebTemp.
            f.messages().clear();
            server->setFile("/f/1", WebTemplateServer::file(good));
            browser.DownloadClick(0);
            QCOMPARE(f.messages().texts(), QStringList{"导入成功"});
            QCOMPARE(webRows(f), 1);
        }
    }

    void cancelledDownload()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({});
        QVERIFY(server);
        // The reply stops partway and stays open, so the progress stands between 0 and the full
        // size for as long as the test needs, and the transfer can end only by the cancel.
        WebTemplateServer::Reply reply = WebTemplateServer::file(QByteArray(4000000, 'x'));
        reply.mode = WebTemplateServer::Reply::Mode::HoldHalfway;
        server->setFile("/f/1", reply);
        server->setOperation("Download", WebTemplateServer::soap(templates(
                                             {templateRecord("入院记录__a.emr", "标准", "入院记录", server->baseUrl() + "/f/1")})));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        browser.ShowList();
        int position = 0;
        int maximum = 0;
        bool previewed = false;
        // Both watchers must exist before the press, because control comes back to the test only
        // after the windows it opens are closed. This one should not fire: a cancelled download
        // must not lead to a preview.
        auto watchPreview = whenShown("dlgPreview", [&previewed](QWidget *w) {
            previewed = true;
            static_cast<QDialog *>(w)->reject();
        });
        auto watch = whenShown("fm_WebDown", [&](QWidget *w) {
            auto *bar = w->findChild<QProgressBar *>("ProgressBar1");
            auto *poll = new QTimer(w);
            // The local variables are taken by reference because the test function outlives the
            // window, while w, bar and poll are copied since they end with the outer lambda. The
            // timer belongs to the window and goes with it.
            QObject::connect(poll, &QTimer::timeout, w, [&, w, bar, poll] {
                if (bar->value() <= 0)
                    return;
                // Stopped before the click, so the timer cannot fire again and press the button
                // twice. The bar is also read first, as the click may close the window.
                poll->stop();
                position = bar->value();
                maximum = bar->maximum();
                w->findChild<QPushButton *>("suiButton1")->click();
            });
            poll->start(10);
        });
        QVERIFY(pressGridButton(browser, 0, 5));
        QVERIFY(position > 0);
        // Below the maximum means that the cancel came during the transfer and not after it.
        QVERIFY(position < maximum);
        QCOMPARE(webTemp(), QStringList{});
        QVERIFY(!previewed);
        QCOMPARE(f.messages().count(), 0);
    }

    // Names as the service might publish them. Each must be refused before it becomes a path below
    // WebTemp.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "../入院记录.emr";
        QTest::newRow("backslash") << "..\\x.emr";
        QTest::newRow("dots inside") << "a..b.emr";
        QTest::newRow("colon") << "c:x.emr";
        QTest::newRow("leading dot") << ".hidden.emr";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("empty") << "";
    }

    void refusedNames()
    {
        QFETCH(QString, name);
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({});
        QVERIFY(server);
        // The address itself works, so a refusal can be due only to the name.
        server->setFile("/f/1", WebTemplateServer::file("x"));
        server->setOperation("Download", WebTemplateServer::soap(templates(
                                             {templateRecord(name, "标准", "入院记录", server->baseUrl() + "/f/1")})));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        browser.ShowList();
        // Drops the requests made while the browser was constructed, so the check further down
        // concerns the two clicks alone.
        server->clearRequests();
        browser.DownloadClick(0);
        browser.PreviewClick(0);
        // Download and preview apply the same check and give the same text, so it is expected
        // twice with the name attached.
        QCOMPARE(f.messages().texts(), (QStringList{"网上模板文件名无效：" + name, "网上模板文件名无效：" + name}));
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(webTemp(), QStringList{});
    }

    void plainFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "入院记录__内科.emr" << true;
        // A dot within the name is accepted. Only a dot at the start or two in a row make a name
        // unacceptable.
        QTest::newRow("inner dot") << "a.b.emr" << true;
        QTest::newRow("control") << QString("a") + QChar(7) + "b.emr" << false;
        QTest::newRow("delete is no control") << QString("a") + QChar(0x7F) + "b" << false;
        QTest::newRow("two dots") << "a..b" << false;
        QTest::newRow("leading dot") << ".emr" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("empty") << "" << false;
        // The limit counts UTF-8 bytes and not characters. This character takes three bytes, so 85
        // of them make 255 and pass, while 86 make 258 and fail.
        QTest::newRow("255 bytes") << QString(85, QChar(0x6A21)) << true;
        QTest::newRow("over 255 bytes") << QString(86, QChar(0x6A21)) << false;
    }

    void plainFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(WebTemplateFile::plainFileName(name), plain);
    }

    void preview()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        auto server = standIn({});
        QVERIFY(server);
        server->setFile("/f/1", WebTemplateServer::file(templateFile("出院记录", 1, "外科", QDateTime(QDate(2026, 1, 1), QTime()),
                                                                   "预览的正文")));
        server->setOperation("Download", WebTemplateServer::soap(templates(
                                             {templateRecord("出院记录__a.emr", "外科", "出院记录", server->baseUrl() + "/f/1")})));
        Tfm_WebMbManger browser(nullptr, TDMod::DocumentContextOf(DMod), settingsFor(server->baseUrl()));
        browser.ShowList();
        QString caption, text;
        bool readOnly = false;
        auto watch = whenShown("dlgPreview", [&](QWidget *w) {
            caption = w->windowTitle();
            // If the window has no editor, readOnly stays false and text stays empty, so the
            // checks after the press fail in an orderly way instead of reading through a null
            // pointer.
            if (auto *editor = w->findChild<PageEditor *>()) {
                readOnly = editor->isReadOnly();
                text = editor->document()->area(EditorArea::Body)->toPlainText();
            }
            // Closes the preview so that the press below can return. Without it the test would
            // wait in the window.
            static_cast<QDialog *>(w)->reject();
        });
        QVERIFY(pressGridButton(browser, 0, 5));
        QCOMPARE(caption, QString("预览网上模版"));
        QVERIFY(readOnly);
        QVERIFY2(text.contains("预览的正文"), qPrintable(text));
        // A preview fetches the file into WebTemp as a download does, but adds no row to the table
        // and shows no message.
        QCOMPARE(webTemp(), QStringList{"出院记录__a.emr"});
        QCOMPARE(webRows(f), 0);
        QCOMPARE(f.messages().count(), 0);
    }

    void managementButton()
    {
        ProgramFixture f("sqlite", "doctordesk", ProgramFixture::NoSkin, MessageButton::Ok);
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Tfm_BaseMbEdt management(nullptr, TDMod::DocumentContextOf(DMod));
        auto *button = management.findChild<QPushButton *>("btn_webmb");
        // The button is enabled even while no service is configured. The missing address is
        // reported only when it is pressed.
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(f.messages().texts(), QStringList{"未设置网上模板服务的地址。"});

        auto server = standIn({templateRecord("入院记录__a", "内科", "入院记录")});
        QVERIFY(server);
        TestFiles::writeAll(ProgramFolder::file("ConfigEMR.ini"),
                            ("[WebTemplate]\r\nBaseUrl=" + server->baseUrl() + "\r\nNamespace=" + Ns + "\r\n").toUtf8());
        // The settings have already been read once, so the new file takes effect only after this
        // reset, which must follow the writing.
        ResetConfiguration();
        f.messages().clear();
        // Starting from -1 distinguishes a window that never appeared from one that appeared with
        // an empty list.
        int kinds = -1;
        auto watch = whenShown("fm_WebMbManger", [&kinds](QWidget *w) {
            kinds = w->findChild<QListWidget *>("lst_kb")->count();
            static_cast<QDialog *>(w)->reject();
        });
        button->click();
        QCOMPARE(kinds, 2);
        QCOMPARE(f.messages().count(), 0);
    }

    void envelopeEscapesTheNamespace()
    {
        // The namespace contains a quote and angle brackets, which would break the attribute or
        // the tag if written as they are. Parsing the envelope again must give back exactly the
        // same text.
        const QByteArray body = SoapCall::envelope("urn:a\"b<c>/", "GetKind");
        QXmlStreamReader xml(body);
        // Goes one element deeper with each call until the operation is reached. If the XML is
        // broken the loop ends early, and the comparison below fails.
        while (xml.readNextStartElement() && xml.name() != QLatin1String("GetKind")) {
        }
        QCOMPARE(xml.namespaceUri(), QString("urn:a\"b<c>/"));
        QVERIFY(!xml.hasError());
    }
};

// Supplies main with an application object, which the widgets need, and runs the private slots as
// tests. The moc file has to be included below because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestOnlineTemplates)
#include "test_onlinetemplates.moc"
