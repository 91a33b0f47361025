/*
 * Opens the patient list inside the placeholder main window and checks that the window's patient
 * label follows it. A click on a card fills the label from the admission, and the list's
 * suiImageButton4, with Yes as the answer, empties it again.
 */
#include "tests/patients/deskfixture.h"
#include "tests/support/messagerecorder.h"
#include "patients/Frm_BrList.h"
#include "patients/patientlistpage.h"
#include "frame/placeholdermainwindow.h"
#include "core/datamodule/tdmod.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The list as page 0 of the placeholder main window: the title band follows the current patient.
class TestPatientListPage : public QObject {
    Q_OBJECT

private slots:
    void titleBand_data() { TestDatabase::addBackendRows(); }
    void titleBand()
    {
        DeskFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        QVERIFY(addAdmission(f.database(), {"Z1", 1, "甲", "在院", "01", "D1", "2"}));
        ProgramServices services;
        // The page comes from a factory function, and the id given here must come back as the
        // widget's object name.
        services.pages.append({"pg_brlist", "病人列表", MakePatientListPage});
        PlaceholderMainWindow window(services);
        window.show();
        QCOMPARE(window.pgc_pages->tabText(0), QStringLiteral("病人列表"));
        auto *list = qobject_cast<Tfm_BrList *>(window.pgc_pages->widget(0));
        QVERIFY(list);
        QCOMPARE(list->objectName(), QStringLiteral("pg_brlist"));
        QVERIFY(DeskFixture::clickCard(*list, "Z1"));
        QCOMPARE(window.lbl_patient->text(), QStringLiteral("甲  住院号 Z1(1)  男"));
        // The recorder has to exist before the click, so that a question raised by it gets Yes.
        MessageRecorder yes(MessageButton::Yes);
        list->suiImageButton4->click();
        QCOMPARE(window.lbl_patient->text(), QString());
    }
};

QTEST_MAIN(TestPatientListPage)
#include "test_patientlistpage.moc"
