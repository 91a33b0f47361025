/*
 * Checks two page dialogs: the page setup, whose papers, size boxes and reactions depend on the
 * current program profile, and the small dialog that asks for a start page number. The first test
 * switches the process-wide profile, builds the dialog under it and puts the old profile back at
 * the end. The second enters a text, presses the button and compares whether the dialog closed and
 * which number it kept.
 */
#include "core/datamodule/tdmod.h"
#include "editor/dialogs/Frm_PageSetUp.h"
#include "editor/dialogs/Frm_bijiyemian.h"

#include "tests/recordeditor/answers.h"
#include "tests/recordeditor/recordfixture.h"

#include "core/profile/programprofile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestPageDialogs : public QObject {
    Q_OBJECT
private slots:
    void paperLists_data();
    void paperLists();
    void startPage_data();
    void startPage();
};

void TestPageDialogs::paperLists_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("papers");
    // -1 means that no paper is selected at the start.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("sizeBoxes");
    // Compared exactly, including the trailing space that "warddesk" lacks.
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("handlers");
    // Both lists share one order; index 4 is B4, 250 x 353, which the test selects later.
    const QStringList plain{"A3", "A4", "A5", "B3", "B4", "B5", "16开"};
    const QStringList sized{"A3   (297 x 420)", "A4   (210 x 297)", "A5   (148 x 210)", "B3   (353 x 500)",
                            "B4   (250 x 353)", "B5   (176 x 250)", "16开 (184 x 260)"};
    QTest::newRow("doctordesk") << "doctordesk" << plain << 1 << true << "210 " << true;
    QTest::newRow("admindesk") << "admindesk" << plain << 1 << true << "210 " << true;
    QTest::newRow("warddesk") << "warddesk" << plain << 1 << true << "210" << true;
    QTest::newRow("nursedesk") << "nursedesk" << sized << -1 << false << "210 " << false;
    // recorddesk's B papers carry the same sizes as every other program's.
    QTest::newRow("recorddesk") << "recorddesk" << sized << -1 << false << "210 " << false;
}

void TestPageDialogs::paperLists()
{
    QFETCH(QString, program);
    QFETCH(QStringList, papers);
    QFETCH(int, chosen);
    QFETCH(bool, sizeBoxes);
    QFETCH(QString, width);
    QFETCH(bool, handlers);
    const ProgramProfile before = ProgramProfile::current();
    // The dialog is not told the program, so the profile must be in place before it is built.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    Tfm_PageSetUp dialog(nullptr, TDMod::DocumentContextOf(DMod));
    QStringList shown;
    for (int i = 0; i < Tfm_PageSetUp::BuiltInPapers; ++i)
        shown << dialog.ListPaper->itemText(i);
    QCOMPARE(shown, papers);
    QCOMPARE(dialog.ListPaper->currentIndex(), chosen);
    // The dialog is not shown in this test, so isVisible() would be false in all rows; isHidden()
    // tells whether the box itself was hidden.
    QCOMPARE(!dialog.edtwidth->isHidden(), sizeBoxes);
    QCOMPARE(dialog.edtwidth->text(), width);
    QCOMPARE(dialog.edtheight->text(), QStringLiteral("297 "));

    // Without the handlers the paper and the orientation change neither the sizes nor the margins.
    dialog.ListPaper->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // it is emitted by hand.
    emit dialog.ListPaper->activated(4);
    QCOMPARE(dialog.edtwidth->text(), handlers ? QStringLiteral("250") : width);
    dialog.PageTop->setText("20");
    dialog.PageLeft->setText("15");
    // Landscape swaps the sides of B4, so the width goes from 250 to 353. The margins turn too:
    // the top takes the old left value 15.
    dialog.findChild<QRadioButton *>("RadioGroup1Landscape")->click();
    QCOMPARE(dialog.OrientationIndex(), 1);
    QCOMPARE(dialog.edtwidth->text(), handlers ? QStringLiteral("353") : width);
    QCOMPARE(dialog.PageTop->text(), handlers ? QStringLiteral("15") : QStringLiteral("20"));
    QCOMPARE(dialog.PageLeft->text(), handlers ? QStringLiteral("0") : QStringLiteral("15"));
    if (program == QLatin1String("warddesk")) {
        QVERIFY(dialog.edtwidth->validator());
        // validate() takes both arguments by non-const reference, so they must be variables.
        int pos = 0;
        QString letters = QStringLiteral("2a");
        QCOMPARE(dialog.edtwidth->validator()->validate(letters, pos), QValidator::Invalid);
    }
    ProgramProfile::setCurrent(before);
}

void TestPageDialogs::startPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("startPage");
    QTest::newRow("3") << "3" << true << 3;
    // Zero is a valid start page, so the number alone does not reveal a refusal; the accepted
    // column does.
    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestPageDialogs::startPage()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, startPage);
    TFRM_bijiyemian dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("编辑页面"));
    QCOMPARE(dialog.edt1->text(), QStringLiteral("0"));
    // Has to exist before the button is pressed, so that it can collect the one message expected
    // for an empty text.
    Answers answers;
    dialog.show();
    dialog.edt1->setText(text);
    dialog.btn1->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(answers.texts().size(), accepted ? 0 : 1);
    QCOMPARE(dialog.StartPage, startPage);
    // Letters are not taken at all.
    dialog.edt1->clear();
    // Typed keys pass through the field's input check, which setText() bypasses: "a" is dropped
    // and "7" stays.
    QTest::keyClicks(dialog.edt1, QStringLiteral("a7"));
    QCOMPARE(dialog.edt1->text(), QStringLiteral("7"));
}

QTEST_MAIN(TestPageDialogs)
#include "test_pagedialogs.moc"
