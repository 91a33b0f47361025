#include "tests/templates/templatefixture.h"

#include "core/datamodule/tdmod.h"
#include "document/designer/Frm_GroupSJ.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "templates/designer/Frm_mbxj.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QTest>
#include <QTreeWidget>
#include <memory>

// Esc in a designer holding unsaved text asks before it throws the text away, and keeps the window
// when the answer is no; with nothing unsaved it closes at once.
class TestDesignerEscape : public QObject {
    Q_OBJECT

private:
    struct Open {
        std::unique_ptr<QDialog> dialog;
        PageEditor *editor = nullptr;
    };

    // The template designer on one stored template, ready for typing.
    static Open templateDesigner(TemplateFixture &f)
    {
        const int gsbh = f.addTemplate({QStringLiteral("入院记录"), 10, 0});
        if (gsbh == 0 || !f.database().exec("update Emr_BlGSNew set GsRl = null"))
            return {};
        auto dialog = std::make_unique<TFm_MbXj>(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        PageEditor *editor = dialog->editor();
        return {std::move(dialog), editor};
    }

    // The element-group designer on a new group.
    static Open groupDesigner(TemplateFixture &)
    {
        auto dialog = std::make_unique<TFm_GroupSJ>(nullptr, TDMod::DocumentContextOf(DMod),
                                                    QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        PageEditor *editor = dialog->Editor();
        return {std::move(dialog), editor};
    }

    // The sub-template designer on one stored sub-template, chosen in its tree.
    static Open subTemplateDesigner(TemplateFixture &f)
    {
        if (!f.addSubTemplate({"000001", 0, "一", "内科", "首次病程", 0, ""}))
            return {};
        auto dialog = std::make_unique<TFm_SubMbXj>(nullptr, TDMod::DocumentContextOf(DMod));
        auto *tree = dialog->findChild<QTreeWidget *>("RzCheckTree");
        if (!tree)
            return {};
        const QList<QTreeWidgetItem *> leaves = tree->findItems("一", Qt::MatchExactly | Qt::MatchRecursive);
        if (leaves.size() != 1)
            return {};
        tree->setCurrentItem(leaves.first());
        emit tree->itemClicked(leaves.first(), 0);
        PageEditor *editor = dialog->editor();
        return {std::move(dialog), editor};
    }

    static Open open(const QString &designer, TemplateFixture &f)
    {
        if (designer == QLatin1String("template"))
            return templateDesigner(f);
        if (designer == QLatin1String("sub-template"))
            return subTemplateDesigner(f);
        return groupDesigner(f);
    }

private slots:
    void escape_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("designer");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const QString &b : TestDatabase::backendNames()) {
            for (const char *designer : {"template", "group", "sub-template"}) {
                const QString d = QString::fromLatin1(designer);
                auto row = [&](const char *name) -> QTestData & {
                    return QTest::addRow("%s %s %s", qPrintable(b), designer, name) << b << d;
                };
                row("nothing typed") << false << int(MessageButton::No) << true;
                row("typed, 否") << true << int(MessageButton::No) << false;
                row("typed, 是") << true << int(MessageButton::Yes) << true;
            }
        }
    }
    void escape()
    {
        QFETCH(QString, designer);
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Open opened = open(designer, f);
        QVERIFY(opened.dialog && opened.editor);
        opened.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(opened.dialog.get()));
        PageEditor *editor = opened.editor;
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
        QCOMPARE(opened.dialog->isVisible(), !closed);
        if (!closed)
            QVERIFY(editor->document()->area(EditorArea::Body)->toPlainText().contains(QStringLiteral("chest")));
    }
};

QTEST_MAIN(TestDesignerEscape)
#include "test_designerescape.moc"
