// One full login check as the login window runs it on "确定" (policy on): lock, login column,
// password verification with its key derivation, user load, expiry, issued password, count reset.
// The target is at most 15 ms per back end.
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
        ResetConfiguration();
        t.exec(QStringLiteral("update Emr_Gconfig set YHRZKG = 1 where ID = 1"));
        t.exec(QStringLiteral("insert into EMR_YHB (GZKH, XM, ZT, DoctorWorkStation, Mm, MMXGBJ) "
                              "values ('5001', 'bench', 1, 1, :mm, '1')"),
               {{QStringLiteral(":mm"), MakeStoredPassword(QStringLiteral("bench-pass1"))}});
        CPerson person(&t.db());
        TEmrYHRZ policy(t.db());
        LoginCheck check(t.db(), person, policy, LoginProfile::current(), ProgramProfile::current().loginColumn);
        std::vector<double> times;
        for (int i = 0; i < 60; ++i) {
            QElapsedTimer timer;
            timer.start();
            const LoginCheck::Outcome outcome = check.Check(QStringLiteral("5001"), QStringLiteral("bench-pass1"));
            times.push_back(timer.nsecsElapsed() / 1e6);
            if (outcome != LoginCheck::Outcome::Admitted) {
                std::fprintf(stderr, "login_check_%s: not admitted\n", qPrintable(backend));
                return 1;
            }
        }
        std::sort(times.begin(), times.end());
        const QByteArray name = backend.toLatin1();
        bench::reportFigure(("login_check_median_" + name).constData(), times[times.size() / 2], "ms", 15);
        bench::reportInfo(("login_check_max_" + name).constData(), times.back(), "ms");
    }
    return 0;
}
