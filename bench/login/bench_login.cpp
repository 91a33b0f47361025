// One full login check as the login window runs it on "确定" (policy on): lock, login column,
// password verification with its key derivation, user load, expiry, issued password, count reset.
// Targets per back end: at most 400 ms for the verification of a stored form of 600,000 iterations,
// at most 15 ms for everything else the check does.
#include "bench/support/benchfigure.h"
#include "core/access/cperson.h"
#include "core/access/temryhrz.h"
#include "core/config/configmanage.h"
#include "core/db/tdatabase.h"
#include "core/password/workpassword.h"
#include "core/profile/loginprofile.h"
#include "core/profile/programprofile.h"
#include "frame/logincheck.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

// Runs 15 rounds per configured back end, each timing one full check and then one verification of
// the same password alone. The check's own cost is the difference of the two medians, so the slow
// key derivation does not hide the database work. The user row and the policy setting are written
// before the check object is built. An unusable database, a refused login or a failed verification
// ends the program with 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("doctordesk")));
    const QStringList backends = TestDatabase::configuredBackendNames();
    for (const QString &backend : backends) {
        TestDatabase t(backend, TestDatabase::Schema::Full);
        if (!t.isValid()) {
            std::fprintf(stderr, "login_check_%s: %s\n", qPrintable(backend), qPrintable(t.error()));
            return 1;
        }
        // The loop uses several databases in one process, so the configuration is reset before
        // this one's policy row is changed.
        ResetConfiguration();
        // An update changes nothing unless the schema has already put in the row with ID 1.
        t.exec(QStringLiteral("update Emr_Gconfig set YHRZKG = 1 where ID = 1"));
        t.exec(QStringLiteral("insert into EMR_YHB (GZKH, XM, ZT, DoctorWorkStation, Mm, MMXGBJ) "
                              "values ('5001', 'bench', 1, 1, :mm, '1')"),
               {{QStringLiteral(":mm"), MakeStoredPassword(QStringLiteral("bench-pass1"))}});
        CPerson person(&t.db());
        TEmrYHRZ policy(t.db());
        LoginCheck check(t.db(), person, policy, LoginProfile::current(), ProgramProfile::current().loginColumn);
        // Made by the same function from the same password as the user's row, so the separate
        // verification does work comparable to that inside the check.
        const QString stored = MakeStoredPassword(QStringLiteral("bench-pass1"));
        std::vector<double> times;
        std::vector<double> verifications;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer timer;
            timer.start();
            const LoginCheck::Outcome outcome = check.Check(QStringLiteral("5001"), QStringLiteral("bench-pass1"));
            times.push_back(timer.nsecsElapsed() / 1e6);
            // A refused login could leave out later steps and look fast, so it ends the run
            // instead of entering the figures.
            if (outcome != LoginCheck::Outcome::Admitted) {
                std::fprintf(stderr, "login_check_%s: not admitted\n", qPrintable(backend));
                return 1;
            }
            timer.restart();
            if (MatchWorkPassword(stored, QStringLiteral("bench-pass1")) != PasswordMatch::Match) {
                std::fprintf(stderr, "login_check_%s: stored form does not verify\n", qPrintable(backend));
                return 1;
            }
            verifications.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::sort(verifications.begin(), verifications.end());
        const QByteArray name = backend.toLatin1();
        // The list is sorted, so with 15 values index 15 / 2 = 7 has seven values on either side.
        const double verification = verifications[verifications.size() / 2];
        const double checkTime = times[times.size() / 2];
        bench::reportFigure(("login_password_verification_median_" + name).constData(), verification, "ms", 400);
        // The medians come from separate measurements, so noise can push the difference below
        // zero: 301.2 - 301.5 is reported as 0, not -0.3.
        bench::reportFigure(("login_check_without_verification_median_" + name).constData(),
                            std::max(0.0, checkTime - verification), "ms", 15);
        bench::reportInfo(("login_check_max_" + name).constData(), times.back(), "ms");
    }
    return 0;
}
