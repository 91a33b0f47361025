/*
 * Checks that one SingleCopyGuard at a time can hold a name, with two guards in one process
 * standing for two copies of a program. A name leads to a socket path below the runtime folder, so
 * initTestCase has to set that folder before a guard is made or a path is asked for. The holder
 * listens on that socket, and the tests look at the claim, the server and the path.
 */
#include "platform/singlecopyguard.h"
#include "tests/startup/programsetup.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestSingleCopyGuard : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;

    // A socket file whose owner is gone, as a crashed copy leaves it.
    static bool leaveStaleSocket(const QString &path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        qstrncpy(address.sun_path, name.constData(), sizeof(address.sun_path));
        // Binding creates the socket file, and closing the descriptor does not remove it. What
        // stays is a file on which nobody listens.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        // A path too long for sun_path is cut by qstrncpy, and the file would then appear under
        // another name. Looking for the full path turns that into a failure.
        return bound && QFile::exists(path);
    }

private slots:
    void initTestCase()
    {
        ProgramSetup::UsePrivateRuntimeFolder(m_runtime);
    }

    void secondGuardFindsTheFirst()
    {
        SingleCopyGuard first(QStringLiteral("电子病历"));
        SingleCopyGuard second(QStringLiteral("电子病历"));
        // The guard built and asked first gets the name. The other one must have no server at all.
        QCOMPARE(first.claim(), SingleCopyGuard::Claim::Claimed);
        QCOMPARE(second.claim(), SingleCopyGuard::Claim::OtherCopy);
        QVERIFY(first.isListening());
        QVERIFY(!second.isListening());
        QVERIFY(second.server() == nullptr);
    }

    void namesAreSeparate()
    {
        SingleCopyGuard doctor(QStringLiteral("电子病历"));
        SingleCopyGuard ward(QStringLiteral("住院护士工作站"));
        QCOMPARE(doctor.claim(), SingleCopyGuard::Claim::Claimed);
        QCOMPARE(ward.claim(), SingleCopyGuard::Claim::Claimed);
        QVERIFY(SingleCopyGuard::socketPath(QStringLiteral("电子病历"))
                != SingleCopyGuard::socketPath(QStringLiteral("住院护士工作站")));
        QVERIFY(SingleCopyGuard::socketPath(QStringLiteral("电子病历")).startsWith(m_runtime.path()));
    }

    void nameIsFreeAgainAfterTheCopyEnds()
    {
        {
            // The inner block ends the first guard's life before the next is built, so its
            // destructor has to free the name.
            SingleCopyGuard first(QStringLiteral("系统工作站"));
            QCOMPARE(first.claim(), SingleCopyGuard::Claim::Claimed);
        }
        SingleCopyGuard next(QStringLiteral("系统工作站"));
        QCOMPARE(next.claim(), SingleCopyGuard::Claim::Claimed);
    }

    void staleSocketOfACrashedCopyDoesNotBlock()
    {
        const QString name = QStringLiteral("crashed copy");
        // Uses the same path that the guard will work out from the name; elsewhere the stale file
        // would prove nothing.
        QVERIFY(leaveStaleSocket(SingleCopyGuard::socketPath(name)));
        SingleCopyGuard guard(name);
        QCOMPARE(guard.claim(), SingleCopyGuard::Claim::Claimed);
        QVERIFY(guard.isListening());
    }

    void channelAcceptsAConnection()
    {
        SingleCopyGuard guard(QStringLiteral("channel"));
        QCOMPARE(guard.claim(), SingleCopyGuard::Claim::Claimed);
        QLocalSocket socket;
        socket.connectToServer(SingleCopyGuard::socketPath(QStringLiteral("channel")));
        QVERIFY(socket.waitForConnected(1000));
        // A client can be connected while still waiting in the queue, so this also checks that the
        // guard's server receives it.
        QVERIFY(guard.server()->waitForNewConnection(1000));
    }
};

QTEST_MAIN(TestSingleCopyGuard)
#include "test_singlecopyguard.moc"
