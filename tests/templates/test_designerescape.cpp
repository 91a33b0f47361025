/*
 * Sends real key presses to three designers and two attribute dialogs and checks what Esc asks,
 * whether the window stays, and what is stored. Each data row says whether text is typed, which
 * button answers and whether the window should close. The helpers open() and attributes() build
 * the window over rows from the fixture, and return an empty result when that preparation fails. A
 * recorder with the row's answer is set up just before Esc, so the texts it holds are those that
 * Esc caused.
 */
#include "tests/templates/templatefixture.h"

#include "core/datamodule/tdmod.h"
#include "document/designer/Frm_GroupSJ.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "templates/attributes/Frm_mdsx.h"
#include "templates/designer/Frm_mbxj.h"
#include "templates/subtemplates/Frm_mbsubsx.h"
#include "templates/subtemplates/Frm_submbxj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// Esc in a designer holding unsaved text asks before it throws the text away, and keeps the window
// when the answer is no; with nothing unsaved it closes at once. Esc in an attribute dialog with a
// typed name asks whether to save it: "是" saves, "否" closes, "取消" stays.
class TestDesignerEscape : public QObject {
    Q_OBJECT

private:
    // The dialog owns the window, and editor points into it, so the pointer is good only while the
    // dialog lives. Both are null when the preparation failed.
    struct Open {
        std::unique_ptr<QDialog> dialog;
        PageEditor *editor = nullptr;
    };

    // The template designer on one stored template, ready for typing.
    static Open templateDesigner(TemplateFixture &f)
    {
        const int gsbh = f.addTemplate({QStringLiteral("入院记录"), 10, 0});
        // addTemplate gives every template a body; it is cleared so that the designer opens a row
        // with no stored document.
        if (gsbh == 0 || !f.database().exec("update Emr_BlGSNew set GsRl = null"))
            return {};
        auto dialog = std::make_unique<TFm_MbXj>(nullptr, TDMod::DocumentContextOf(DMod), 0, QString::number(gsbh));
        // Fetched before the return, because braces are evaluated left to right: by the second
        // member, dialog would already be moved from and null.
        PageEditor *editor = dialog->editor();
        return {std::move(dialog), editor};
    }

    // The element-group designer on a new group.
    static Open groupDesigner(TemplateFixture &)
    {
        // Works without a stored row, so the fixture parameter is there only to match the other
        // two helpers.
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
        // The match has to be exact, since 一 also begins the catalogue's 一般护理记录. The search is
        // recursive because the wanted item may lie below the top level.
        const QList<QTreeWidgetItem *> leaves = tree->findItems("一", Qt::MatchExactly | Qt::MatchRecursive);
        if (leaves.size() != 1)
            return {};
        tree->setCurrentItem(leaves.first());
        // setCurrentItem does not emit itemClicked, which normally comes from the mouse, so the
        // click is signalled by hand.
        emit tree->itemClicked(leaves.first(), 0);
        PageEditor *editor = dialog->editor();
        return {std::move(dialog), editor};
    }

    // A name other than the two compared falls through to the group designer.
    static Open open(const QString &designer, TemplateFixture &f)
    {
        if (designer == QLatin1String("template"))
            return templateDesigner(f);
        if (designer == QLatin1String("sub-template"))
            return subTemplateDesigner(f);
        return groupDesigner(f);
    }

    // A box the dialog lacks is passed over, so the same calls serve both attribute dialogs. A
    // text that is not listed gives index -1 and clears the choice.
    static void choose(QDialog &dialog, const char *box, const QString &text)
    {
        auto *combo = dialog.findChild<QComboBox *>(QString::fromLatin1(box));
        if (combo)
            combo->setCurrentIndex(combo->findText(text));
    }

    // An attribute dialog: "template" or "sub-template", on a "new" row, a "preset" new row (the
    // kind its maker chose) or an "edit" of a stored one.
    static std::unique_ptr<QDialog> attributes(const QString &dialog, const QString &mode, TemplateFixture &f)
    {
        const DocumentContext context = TDMod::DocumentContextOf(DMod);
        if (dialog == QLatin1String("template")) {
            // Stays empty unless the mode is "edit", and an empty gsbh opens the dialog on a new
            // row.
            QString gsbh;
            if (mode == QLatin1String("edit")) {
                const int stored = f.addTemplate({QStringLiteral("入院记录"), 10, 0});
                if (stored == 0)
                    return {};
                gsbh = QString::number(stored);
            }
            auto form = std::make_unique<Tfm_MdSx>(nullptr, context, gsbh);
            if (mode == QLatin1String("preset"))
                form->PresetKind(2, true);
            return form;
        }
        // "preset" would be treated as "new" here, which is why attributesEscape_data leaves that
        // pair out.
        if (mode != QLatin1String("edit"))
            return std::make_unique<Tfm_MbSubSx>(nullptr, context, QString());
        if (!f.addSubTemplate({"000001", 0, "一", "内科", "首次病程", 0, ""}))
            return {};
        return std::make_unique<Tfm_MbSubSx>(nullptr, context, QStringLiteral("000001"));
    }

private slots:
    void escape_data()
    {
        // Adds the backend column first, so each row has to stream the backend before its other
        // values.
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("designer");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const QString &b : TestDatabase::backendNames()) {
            for (const char *designer : {"template", "group", "sub-template"}) {
                const QString d = QString::fromLatin1(designer);
                // Returns the row by reference so that the caller can stream the remaining
                // columns. Three designers with three rows each make nine rows per backend.
                auto row = [&](const char *name) -> QTestData & {
                    return QTest::addRow("%s %s %s", qPrintable(b), designer, name) << b << d;
                };
                // The answer is 否 although no question is expected: a question asked by mistake
                // would keep the window open and fail the row.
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
        // Declared before the dialog, so the dialog is destroyed first, while the database is
        // still there.
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        Open opened = open(designer, f);
        QVERIFY(opened.dialog && opened.editor);
        opened.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(opened.dialog.get()));
        PageEditor *editor = opened.editor;
        editor->setFocus();
        // Opening alone must not mark the document as modified, or the question after Esc would
        // prove nothing about typing.
        QVERIFY(!editor->isModified());
        if (typed) {
            QVERIFY(!editor->isReadOnly());
            QTest::keyClicks(editor, QStringLiteral("chest"));
            QVERIFY(editor->isModified());
        }
        f.messages().clear();
        // Must exist before the key is pressed, since it supplies the answer and collects the
        // questions.
        MessageRecorder answers{MessageButton(answer)};
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(answers.texts(), typed ? QStringList{QStringLiteral("模板没有保存，确定退出?")} : QStringList());
        // The window can still be queried after closing because opened.dialog keeps the object
        // alive.
        QCOMPARE(opened.dialog->isVisible(), !closed);
        // Visibility alone would not show that the text survived the refusal.
        if (!closed)
            QVERIFY(editor->document()->area(EditorArea::Body)->toPlainText().contains(QStringLiteral("chest")));
    }

    void attributesEscape_data()
    {
        TestDatabase::addBackendColumn();
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const QString &b : TestDatabase::backendNames()) {
            for (const char *dialog : {"template", "sub-template"}) {
                for (const char *mode : {"new", "preset", "edit"}) {
                    // Leaves three modes for the template dialog and two for the sub-template
                    // dialog; with four rows each, that is 20 rows per backend.
                    if (QByteArray(dialog) == "sub-template" && QByteArray(mode) == "preset")
                        continue;
                    auto row = [&](const char *name) -> QTestData & {
                        return QTest::addRow("%s %s %s %s", qPrintable(b), dialog, mode, name)
                               << b << QString::fromLatin1(dialog) << QString::fromLatin1(mode);
                    };
                    row("nothing typed") << false << int(MessageButton::No) << true;
                    // 否 closes here but keeps a designer open, because the questions are opposite:
                    // the designer asks whether to leave, this dialog whether to save.
                    row("typed, 否") << true << int(MessageButton::No) << true;
                    row("typed, 取消") << true << int(MessageButton::Cancel) << false;
                    row("typed, 是") << true << int(MessageButton::Yes) << true;
                }
            }
        }
    }
    void attributesEscape()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, mode);
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TemplateFixture f;
        QVERIFY2(f.isValid(), qPrintable(f.error()));
        std::unique_ptr<QDialog> form = attributes(dialog, mode, f);
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Both dialogs call their name field Edit1, so one lookup serves them.
        auto *name = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QVERIFY(name);
        name->setFocus();
        if (typed) {
            // What a new row needs besides its name.
            if (mode != QLatin1String("edit")) {
                choose(*form, "cb_ywy", QStringLiteral("首次病程"));
                choose(*form, "cb_subMbkind", QStringLiteral("标准模板"));
                choose(*form, "ComboBox1", QStringLiteral("内科"));
            }
            QTest::keyClicks(name, QStringLiteral("renamed"));
        }
        // Read back and not assumed, because in "edit" mode the field already held the stored name
        // before the keys were sent.
        const QString typedName = name->text();
        f.messages().clear();
        MessageRecorder answers{MessageButton(answer)};
        QTest::keyClick(name, Qt::Key_Escape);
        const bool saved = typed && answer == int(MessageButton::Yes);
        QStringList asked;
        if (typed)
            asked << QStringLiteral("是否保存？");
        // Only the sub-template dialog is expected to report a successful save, and its message
        // comes after the question.
        if (saved && dialog == QLatin1String("sub-template"))
            asked << QStringLiteral("操作成功！");
        QVERIFY2(answers.texts() == asked, qPrintable(answers.texts().join('|')));
        QCOMPARE(form->isVisible(), !closed);
        // After 取消 the dialog is still open and result() still has its initial value, which equals
        // Rejected.
        QCOMPARE(form->result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const QString stored = dialog == QLatin1String("template")
                                   ? QStringLiteral("select count(*) from Emr_BlGSNew where GsMc = :name")
                                   : QStringLiteral("select count(*) from EMR_SUBMB where SUBMBMC = :name");
        // Untouched, an edited row keeps its name; a typed name is stored only by "是".
        const bool kept = !typed && mode == QLatin1String("edit");
        // One row is expected after a save or for an untouched stored row, otherwise none. "new"
        // with 否 looks for "renamed" and must find 0; "edit" with nothing typed looks for 入院记录 and
        // finds 1.
        QCOMPARE(f.count(stored, {{QStringLiteral(":name"), typedName}}), saved || kept ? 1 : 0);
        if (!closed)
            QCOMPARE(name->text(), typedName);
    }
};

// The test class has Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestDesignerEscape)
#include "test_designerescape.moc"
