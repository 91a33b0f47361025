/*
 * Checks the rows in Emr_Online from two sides: setOnline() calls TEmr_Message::SetOnline
 * directly, while the other two tests open a Tfm_login window and let its login and closing change
 * the table. The window gets its hooks through m_services, which init() fills before a test runs.
 * Each test builds its own ProgramFixture first, then reads the table back through presence() and
 * compares sorted lines of card and computer.
 */
#include "doctordesk/messages/temr_message.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "frame/Frm_login.h"
#include "tests/support/programfixture.h"
#include "tests/support/standinmainwindow.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Presence in Emr_Online on both back ends: written at each login with the computer's address and the
// login time, kept for an earlier user of the same run, removed for the last one when the login
// window closes, untouched by a close without a login.
class TestPresence : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test calls init() before each data row, so no row inherits services from the one
        // before. The assignment replaces the whole object, so InstallPresence must come after it.
        m_services = StandInMainWindow::Services();
        TEmr_Message::InstallPresence(m_services);
    }
    void setOnline_data() { TestDatabase::addBackendRows(); }
    void setOnline();
    void logins_data() { TestDatabase::addBackendRows(); }
    void logins();
    void closeWithoutLogin_data() { TestDatabase::addBackendRows(); }
    void closeWithoutLogin();

private:
    ProgramServices m_services;
};

namespace {

// "card|computer" per row, sorted.
QStringList presence(ProgramFixture &f)
{
    TQuery q;
    const int rows = f.db().ExecSql(q, QStringLiteral("select GZKH, COMPUTER from Emr_Online"));
    QStringList result;
    for (int row = 0; row < rows; ++row) {
        q.Seek(row);
        result << q.AsString("GZKH") + "|" + q.AsString("COMPUTER");
    }
    // The select has no "order by", so the rows may come in different orders; sorting makes the
    // lists comparable.
    result.sort();
    return result;
}

QDateTime since(ProgramFixture &f, const QString &card)
{
    TQuery q;
    f.db().ExecSql(q, QStringLiteral("select BEGIN_TIME from Emr_Online where GZKH = :c"), {{":c", card}});
    return q.AsDateTime("BEGIN_TIME");
}

void login(Tfm_login &window, const QString &card, const QString &password, const std::function<void()> &whileOpen)
{
    // The watch must exist before Button2 is clicked, because that click is what brings up
    // fm_main. whileOpen runs before btn_exit, so it sees the table while the user is still signed
    // in.
    const auto watch = whenShown(QStringLiteral("fm_main"), [&whileOpen](QWidget *main) {
        whileOpen();
        main->findChild<QPushButton *>(QStringLiteral("btn_exit"))->click();
    });
    window.findChild<QComboBox *>(QStringLiteral("co_gzkh"))->setEditText(card);
    window.findChild<QLineEdit *>(QStringLiteral("ed_gzkl"))->setText(password);
    window.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
}

} // namespace

void TestPresence::setOnline()
{
    ProgramFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const QString here = TEmr_Message::LocalAddress();
    QVERIFY(!QHostAddress(here).isNull());
    // D1 starts with a foreign address and an old time, so the checks below pass only if SetOnline
    // replaces both and leaves a single row for the card.
    QVERIFY(f.database().exec("insert into Emr_Online (GZKH, COMPUTER, BEGIN_TIME) values ('D1', '10.0.0.9', :t)",
                              {{":t", f.db().DateTimeValue(QDateTime(QDate(2020, 1, 1), QTime(8, 0)))}}));
    // One second of slack: a login at 10:00:05.700 stored in whole seconds reads back as 10:00:05,
    // which would otherwise lie before the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(TEmr_Message::SetOnline("D1", true));
    QVERIFY(TEmr_Message::SetOnline("D2", true));
    QCOMPARE(presence(f), (QStringList{"D1|" + here, "D2|" + here}));
    QVERIFY(since(f, "D1") >= before);
    QVERIFY(since(f, "D1") <= QDateTime::currentDateTime());
    QVERIFY(TEmr_Message::SetOnline("D1", false));
    // D3 has no row and the next card is empty; both calls must still report success and leave
    // D2's row alone.
    QVERIFY(TEmr_Message::SetOnline("D3", false));
    QVERIFY(TEmr_Message::SetOnline(QString(), false));
    QCOMPARE(presence(f), QStringList{"D2|" + here});
}

void TestPresence::logins()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2001"), QStringLiteral("secret1"))));
    QVERIFY(f.addUser(ProgramFixture::User(QStringLiteral("2002"), QStringLiteral("secret2"))));
    const QString here = TEmr_Message::LocalAddress();
    QStringList whileFirst;
    QStringList whileSecond;
    {
        Tfm_login window(m_services);
        window.show();
        // If fm_main never appears, whileFirst stays empty and the comparison below fails.
        login(window, "2001", "secret1", [&] { whileFirst = presence(f); });
        login(window, "2002", "secret2", [&] { whileSecond = presence(f); });
        window.close();
    }
    QCOMPARE(whileFirst, QStringList{"2001|" + here});
    QCOMPARE(whileSecond, (QStringList{"2001|" + here, "2002|" + here}));
    QCOMPARE(presence(f), QStringList{"2001|" + here});
}

void TestPresence::closeWithoutLogin()
{
    ProgramFixture f(QStringLiteral("doctordesk"), ProgramFixture::BrandSkin);
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // The row with the empty card matters: with no login there is no card, and a delete for an
    // empty card would remove it.
    QVERIFY(f.database().exec("insert into Emr_Online (GZKH, COMPUTER) values ('2001', '10.0.0.9'), ('', '10.0.0.8')"));
    {
        Tfm_login window(m_services);
        window.show();
        window.close();
    }
    // The bar sorts after the digits, so the line with the empty card comes last.
    QCOMPARE(presence(f), (QStringList{"2001|10.0.0.9", "|10.0.0.8"}));
}

QTEST_MAIN(TestPresence)
#include "test_presence.moc"
