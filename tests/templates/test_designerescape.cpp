#include "tests/templates/templatefixture.h"

#include "pageeditor/pageeditor.h"
#include "templates/designer/Frm_mbxj.h"

#include <QTest>
#include <memory>

// Esc in the template designer holding unsaved text asks before it throws the text away, and keeps
// the window when the answer is no; with nothing unsaved it closes at once.
class TestDesignerEscape : public QObject {
    Q_OBJECT

private:
    // The designer open on one stored template, ready for typing.
    static std::unique_ptr<TFm_MbXj> open(TemplateFixture &f)
    {
        const int gsbh = f.addTemplate({QStringLiteral("入院记录"), 10, 0});
        if (gsbh == 0 || !f.database().exec("update Emr_BlGSNew set GsRl = null"))
            return nullptr;
        return std::make_unique<TFm_MbXj>(nullptr, 0, QString::number(gsbh));
    }

private slots:
    void escape_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const QString &b : TestDatabase::backendNames()) {
            QTest::addRow("%s nothing typed", qPrintable(b)) << b << false << int(MessageButton::No) << true;
            QTest::addRow("%s typed, 否", qPrintable(b)) << b << true << int(MessageButton::No) << false;
            QTest::addRow("%s typed, 是", qPrintable(b)) << b << true << int(MessageButton::Yes) << true;
        }
    }
    void escape()
    {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        std::unique_ptr<TFm_MbXj> dialog = open(f);
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        PageEditor *editor = dialog->editor();
        editor->setFocus();
        QVERIFY(!editor->isModified());
        if (typed) {
            QVERIFY(!editor->isReadOnly());
            QTest::keyClicks(editor, QStringLiteral("chest"));
            QVERIFY(editor->isModified());
        }
        f.messages().clear();
        MessageRecorder answers{MessageButton(answer)};
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(answers.texts(), typed ? QStringList{QStringLiteral("模板没有保存，确定退出?")} : QStringList());
        QCOMPARE(dialog->isVisible(), !closed);
    }
};

QTEST_MAIN(TestDesignerEscape)
#include "test_designerescape.moc"
