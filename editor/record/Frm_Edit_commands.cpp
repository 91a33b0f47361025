/*
 * Builds the record editor's menus and carries out the commands behind them. Most handlers ask for
 * the editable tab at the moment of the click and do nothing without one, then act on that tab's
 * page or its editor. Numbering commands set flags on the page and repaint it; the page's own
 * painting code turns those flags into labels. Other commands insert times or ICD codes, or save
 * the record as a typical case or template.
 */
#include "editor/record/Frm_Edit.h"

#include "editor/record/Frm_EditSub.h"
#include "editor/record/menuentries.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "document/dialogs/Frm_datagroupsx.h"
#include "document/elementcommands.h"
#include "editor/dialogs/Frm_ICD10.h"
#include "editor/dialogs/Frm_bijiyemian.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/pagesetup.h"
#include "pageeditor/pageeditor.h"

#include <QActionGroup>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// The handlers capture this and look up the tab when they run, so one set of menus serves
// whichever tab is open. Members such as N40 are assigned after entry returns, which works because
// the handler reads them only on a click.
void Tfm_Edit::buildMenus()
{
    const MenuEntry entry(this);
    const StockEntry stock(Actions);

    Pp_Insert = new QMenu(this);
    Pp_Insert->setObjectName(QStringLiteral("Pp_Insert"));
    stock(Pp_Insert, "rvActionInsertTable1");
    stock(Pp_Insert, "rvActionInsertHLine1");
    entry(Pp_Insert, "Symbol1", QStringLiteral("符号"), [this] {
        if (TTabInfo *tab = editableTab())
            tab->Page->InsertSymbol();
    });
    entry(Pp_Insert, "btn_bds", QStringLiteral("特殊表达式"), [this] {
        if (TTabInfo *tab = editableTab())
            ElementCommands(tab->Page->Doc()).InsertSpecialExpression(*tab->Page->Editor());
    });
    entry(Pp_Insert, "N39", QStringLiteral("图片"), [this] {
        if (TTabInfo *tab = editableTab())
            tab->Page->InsertPicture();
    });
    QMenu *numbers = Pp_Insert->addMenu(QStringLiteral("是否显示页数"));
    numbers->setObjectName(QStringLiteral("N44"));
    N47 = entry(numbers, "N47", QStringLiteral("<共 页 第 页>"), [this] { SetPageNumberEntry(2); });
    N48 = entry(numbers, "N48", QStringLiteral("<第 页>"), [this] { SetPageNumberEntry(1); });
    N47->setCheckable(true);
    N48->setCheckable(true);
    N40 = entry(Pp_Insert, "N40", QStringLiteral("是否显示续页"), [this] { ShowContinuedMark(N40->isChecked()); });
    N40->setCheckable(true);
    entry(Pp_Insert, "mniN1", QStringLiteral("编辑页码"), [this] { EditStartPage(); });
    QMenu *times = Pp_Insert->addMenu(QStringLiteral("当前时间"));
    times->setObjectName(QStringLiteral("N46"));
    // The position in this list is the format number handed to TimeText, so the order here must
    // match the cases there. The fifth entry has index 4 and gives date, hours and minutes.
    const QList<QPair<const char *, QString>> formats{{"N110", QStringLiteral("YYYY年MM月DD日")},
                                                      {"N210", QStringLiteral("YYYY年MM月DD日 HH:NN")},
                                                      {"N310", QStringLiteral("YYYY年MM月DD日 HH:NN:SS")},
                                                      {"N4YYYYMMDD1", QStringLiteral("YYYY-MM-DD")},
                                                      {"N5YYYYMMDDHHNN1", QStringLiteral("YYYY-MM-DD HH:NN")},
                                                      {"N6YYYYMMDDHHNNSS1", QStringLiteral("YYYY-MM-DD HH:NN:SS")}};
    // i is captured by value; a reference would be dead by the time the entry is clicked.
    for (int i = 0; i < formats.size(); ++i)
        entry(times, formats.at(i).first, formats.at(i).second, [this, i] { InsertTime(i); });
    AdvGlowMenuButton4->setMenu(Pp_Insert);

    AdvGlowMenuButton5->setMenu(Actions->paragraphMenu(this));
    AdvGlowMenuButton2->setMenu(Actions->tableMenu(this));
    AdvGlowMenuButton7->setMenu(Actions->fontMenu(this));

    Pp_Asisint = new QMenu(this);
    Pp_Asisint->setObjectName(QStringLiteral("Pp_Asisint"));
    entry(Pp_Asisint, "MenuItem25", QStringLiteral("药品资料库查询"), [this] {
        if (const TTabInfo *tab = editableTab())
            Tfm_YaoPinList(this, tab->Page->Doc().Context()).exec();
    });
    entry(Pp_Asisint, "ICD101", QStringLiteral("ICD-10国际编码"), [this] { IcdPicker(); });
    entry(Pp_Asisint, "MenuItem26", QStringLiteral("常见疾病诊疗规范"), [this] {
        if (const TTabInfo *tab = editableTab())
            Tfm_zlgf(this, tab->Page->Doc().Context()).exec();
    });
    AdvGlowMenuButton6->setMenu(Pp_Asisint);

    Pp_print = new QMenu(this);
    Pp_print->setObjectName(QStringLiteral("Pp_print"));
    entry(Pp_print, "N41", QStringLiteral("页面设置"), [this] {
        if (TTabInfo *tab = editableTab()) {
            // Preview works on CurrentPage, so setting it here makes a following preview show the
            // page just set up.
            CurrentPage = tab->Page;
            tab->Page->PageSetup();
        }
    });
    entry(Pp_print, "MenuItem11", QStringLiteral("预    览"), [this] {
        if (CurrentPage)
            CurrentPage->Preview();
    });
    // Printing and the line commands go through CurrentTab instead of editableTab, so they do not
    // ask for a tab that can be edited.
    MenuItem12 = entry(Pp_print, "MenuItem12", QStringLiteral("打    印"), [this] { PrintCurrent(); });
    N43 = entry(Pp_print, "N43", QStringLiteral("调整续打线"), [this] { ToggleContinueLine(); });
    N42 = entry(Pp_print, "N42", QStringLiteral("续打印病历"), [this] { PrintContinued(); });
    AdvGlowMenuButton9->setMenu(Pp_print);

    Pp_Edt = Actions->editMenu(this);
    Pp_Edt->setObjectName(QStringLiteral("Pp_Edt"));
    entry(Pp_Edt, "N52", QStringLiteral("图片编辑"), [this] {
        if (TTabInfo *tab = editableTab())
            tab->Page->EditPicture();
    });
    AdvGlowMenuButton3->setMenu(Pp_Edt);
    setCommandsEnabled(false);
    AdvGlowButton1->setEnabled(false);
}

// Formats 0 to 2 share the Chinese date, which ends in a space even when no time follows. For 5
// March 2024, 09:07:02, format 1 gives "2024年03月05日 09:07" and format 3 gives "2024-03-05". Any
// number outside 0 to 4 gets the full numeric form. In Qt patterns MM is the month and mm the
// minutes.
QString Tfm_Edit::TimeText(int format, const QDateTime &moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    const QString chinese = QString::number(d.year()) + QStringLiteral("年") + d.toString(QStringLiteral("MM"))
                            + QStringLiteral("月") + d.toString(QStringLiteral("dd")) + QStringLiteral("日 ");
    switch (format) {
    case 0:
        return chinese;
    case 1:
        return chinese + t.toString(QStringLiteral("HH:mm"));
    case 2:
        return chinese + t.toString(QStringLiteral("HH:mm:ss"));
    case 3:
        return moment.toString(QStringLiteral("yyyy-MM-dd"));
    case 4:
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

void Tfm_Edit::InsertTime(int format)
{
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    PageEditor *editor = tab->Page->Editor();
    // Makes the body active first, so the text goes there even if another area was being edited.
    editor->setActiveArea(EditorArea::Body);
    editor->insertText(TimeText(format, QDateTime::currentDateTime()));
}

// A checkable action changes its state before its handler runs, so isChecked already gives the new
// state. With N48 checked, a click on N47 clears N48 and sets style 2; a second click on N47
// leaves both clear, and numbering goes off with style 0.
void Tfm_Edit::SetPageNumberEntry(int entry)
{
    // The two entries act as one choice that a second click on the checked one clears.
    if (entry == 2 && N47->isChecked())
        N48->setChecked(false);
    if (entry == 1 && N48->isChecked())
        N47->setChecked(false);
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    Tfm_EditSub *page = tab->Page;
    if (N47->isChecked()) {
        page->ShowPageNumbers = true;
        page->PageNumberStyle = 2;
    } else if (N48->isChecked()) {
        page->ShowPageNumbers = true;
        page->PageNumberStyle = 1;
    } else {
        page->ShowPageNumbers = false;
        page->PageNumberStyle = 0;
    }
    // The choice counts as a change to the record, so the page is marked modified.
    page->SetModified(true);
    page->Editor()->viewport()->update();
}

// Stores the number in the page setup, from which painting derives its offset: a start page of 5
// gives an offset of 4, so the first page shows 5. A cancelled dialog changes nothing.
void Tfm_Edit::EditStartPage()
{
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    TFRM_bijiyemian dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PageDocument *doc = tab->Page->Editor()->document();
    PageSetup setup = doc->pageSetup();
    setup.firstPageNumber = dialog.StartPage;
    doc->setPageSetup(setup);
    doc->setModified(true);
    // Painting turns numbering on by itself only for a first number other than 1, so a start page
    // of 1 needs it switched on here. A value below 1 is stored but leaves the menu marks and the
    // style alone.
    if (dialog.StartPage >= 1) {
        N48->setChecked(true);
        N47->setChecked(false);
        tab->Page->ShowPageNumbers = true;
        tab->Page->PageNumberStyle = 1;
    }
    tab->Page->Editor()->viewport()->update();
}

// The flag shows from the second page on, since drawPageLabels skips the mark on page 1.
void Tfm_Edit::ShowContinuedMark(bool on)
{
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    tab->Page->ShowContinuedMark = on;
    tab->Page->Editor()->viewport()->update();
}

// Inserts the chosen text at the caret, then lets FillIcdCodeCell find the code's cell from the
// caret's cell. That routine works only with the body active, so the area is set before both
// steps. Outside a suitable table just the text is inserted.
void Tfm_Edit::IcdPicker()
{
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    Tfm_ICD10 picker(this, tab->Page->Doc().Context(), QStringLiteral("病历编辑"));
    if (picker.exec() != QDialog::Accepted)
        return;
    PageEditor *editor = tab->Page->Editor();
    editor->setActiveArea(EditorArea::Body);
    editor->insertText(picker.ResultText);
    tab->Page->FillIcdCodeCell(picker.ResultCode);
}

// Available only for the basic information item; other records return without a message.
void Tfm_Edit::SaveTypicalCase()
{
    TTabInfo *tab = editableTab();
    if (!tab || tab->BusinessItemNo != Tfm_EditSub::BasicInformationItem)
        return;
    {
        // The inner block destroys the dialog before the signal below is sent.
        Tfm_datagroupsx dialog(nullptr, tab->Page->Doc());
        if (dialog.exec() == QDialog::Accepted) {
            // The data group tables are read before the case is saved, and the name, kind and
            // keshiname are taken from CaseInfo after that.
            tab->Page->ReadDataGroupTables();
            const TDoc::DataGroupInfo &info = tab->Page->Doc().CaseInfo;
            if (tab->Page->SaveTypicalCase(info.name, info.kind, info.keshiname))
                MessageService::inform(QStringLiteral("提示："), QStringLiteral("存为典型病例成功！"));
        }
    }
    // Sent whatever the outcome, so listeners are told even if the dialog was cancelled or the
    // save failed.
    emit dataGroupsChanged();
}

void Tfm_Edit::SaveAsPersonalTemplate()
{
    TTabInfo *tab = editableTab();
    if (!tab)
        return;
    // Sent before the save, with the same item number, so directly connected listeners have run by
    // the time the template is saved.
    emit subTemplateFilter(tab->BusinessItemNo);
    tab->Page->SaveAsTemplate(tab->BusinessItemNo);
}

void Tfm_Edit::TraceEdit()
{
    if (TTabInfo *tab = editableTab())
        tab->Page->TraceEdit();
}
