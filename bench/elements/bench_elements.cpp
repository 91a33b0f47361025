// The element editors: the easy-element editor opening on a 10,000-node library and the element
// dialog opening with 2,000 data groups (each back end), one preview redraw of an expression.
#include "document/dialogs/Frm_Edt_EasyElenment.h"
#include "core/datamodule/tdmod.h"
#include "document/dialogs/Frm_KeyEdt.h"
#include "document/dialogs/Frm_TsBds.h"

#include "bench/support/benchdatabase.h"
#include "bench/support/benchfigure.h"
#include "bench/support/benchtiming.h"
#include "core/access/cperson.h"
#include "core/profile/programprofile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Joins the rows into statements of up to 500 each, so 10,000 rows take 20 round trips. Each row
// must already be a complete SQL value list, as it is pasted in unescaped; an empty list sends
// nothing and succeeds.
bool insertRows(TestDatabase &t, const QString &head, const QStringList &rows)
{
    for (int from = 0; from < rows.size(); from += 500)
        if (!t.exec(head + rows.mid(from, 500).join(QStringLiteral(", "))))
            return false;
    return true;
}

// 100 directories, each with 9 sub-directories of 10 elements: 10,000 nodes.
bool fillLibrary(TestDatabase &t)
{
    QStringList rows;
    // Ids are handed out in the order of the walk: directory 1, sub-directory 2, its elements 3 to
    // 12, the next sub-directory 13, and directory 2 gets 101.
    int id = 0;
    for (int d = 0; d < 100; ++d) {
        const int dir = ++id;
        // A ParentID of -1 makes this a top-level directory; the rows beneath carry the id of the
        // row above them, which is always generated first.
        rows << QStringLiteral("(%1, -1, 1, '目录%1', -1, 0)").arg(dir);
        for (int s = 0; s < 9; ++s) {
            const int sub = ++id;
            rows << QStringLiteral("(%1, %2, 1, '子目录%1', -1, 0)").arg(sub).arg(dir);
            for (int e = 0; e < 10; ++e) {
                ++id;
                // Element types cycle through 1, 2 and 3, so every sub-directory holds a mix of
                // them.
                rows << QStringLiteral("(%1, %2, 0, '元素%1', %3, 0)").arg(id).arg(sub).arg(1 + e % 3);
            }
        }
    }
    return insertRows(t, QStringLiteral("insert into EMR_BASICELEMENTTREE (id, ParentID, isDir, caption, "
                                        "BasicElementTypeID, IsMultiSelect) values "),
                      rows);
}

// The groups all have an empty parent, so they form one flat list. Both uses of %1 get the same
// four-digit padding: g = 7 gives B.0007, 数据组0007 and UID 100007.
bool fillGroups(TestDatabase &t)
{
    QStringList rows;
    for (int g = 0; g < 2000; ++g)
        rows << QStringLiteral("('B.%1', '数据组%1', 1, 1, '', '%2')").arg(g, 4, 10, QLatin1Char('0'))
                    .arg(100000 + g);
    return insertRows(t, QStringLiteral("insert into Emr_DataGroup (EMR_DataGroupID, EMR_DataGroup, IsCustom, IsUse, "
                                        "BelongDataGroupid, UID) values "),
                      rows);
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramProfile::setCurrent(ProgramProfile::forProgram(QStringLiteral("admindesk")));
    bool met = true;
    const QStringList backends = TestDatabase::configuredBackendNames();
    for (const QString &backend : backends) {
        bench::ModuleDatabase m(backend);
        TestDatabase &t = m.database();
        // || stops at the first failure, so nothing is inserted into an invalid database. A
        // failing back end is noted in met and the others still run.
        if (!t.isValid() || !fillLibrary(t) || !fillGroups(t)) {
            std::printf("error: %s %s\n", qPrintable(backend), qPrintable(t.error()));
            met = false;
            continue;
        }
        if (!m.isConnected()) {
            std::printf("error: %s connect\n", qPrintable(backend));
            met = false;
            continue;
        }
        // Keeps the top-level count of the last dialog opened; it should equal the 100
        // directories, which shows that the time covers a loaded library.
        int nodes = 0;
        const double editor = bench::medianMs(7, [&nodes]() {
            // The dialog is local to the lambda: each run pays for constructing, loading, showing
            // and destroying a new one.
            Tfm_Edt_EasyElenment dialog(nullptr, TDMod::DocumentContextOf(DMod), false);
            dialog.show();
            // show() alone leaves events queued; handling them here brings the pending layout and
            // painting into the time. The key dialog below is treated the same way.
            QApplication::processEvents();
            nodes = dialog.TreeView1->topLevelItemCount();
        });
        const QByteArray editorName = "easy_element_editor_open_10000_ms_" + backend.toLatin1();
        met &= bench::reportFigure(editorName.constData(), editor, "ms", 250);
        const double keyEdit = bench::medianMs(7, []() {
            Tfm_KeyEdt dialog(nullptr, TDMod::DocumentContextOf(DMod), nullptr);
            dialog.show();
            QApplication::processEvents();
        });
        const QByteArray keyName = "key_dialog_open_2000_groups_ms_" + backend.toLatin1();
        met &= bench::reportFigure(keyName.constData(), keyEdit, "ms", 150);
        if (nodes != 100)
            std::printf("error: %d top-level nodes\n", nodes);
    }

    // The preview is measured once, after the back-end loop, as it is given neither of its two
    // pointers and takes no part in the comparison of databases.
    Tfm_TsBds expression(nullptr, nullptr);
    expression.show();
    QApplication::processEvents();
    // The text is set before the timer starts, so that the loop times redraws alone.
    expression.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("左上颌第一磨牙"));
    const int rounds = 500;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        expression.Redraw();
    // This is a mean, not a median: one redraw is short, so 500 are timed together and divided.
    // One second in total would be exactly the 2 ms allowed.
    met &= bench::reportFigure("expression_preview_redraw_ms", timer.nsecsElapsed() / 1e6 / rounds, "ms", 2);
    return met ? 0 : 1;
}
