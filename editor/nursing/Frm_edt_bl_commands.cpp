/*
 * Builds the nursing editor's tool bar, drop-down menus and context menu, and carries out the
 * commands behind them. buildToolBar has to run before buildMenus, which hangs its menus on the
 * buttons, and buildMenus also needs Actions and Printing to exist. The entries capture this and
 * reach m_emr, m_elements and the rulers at the moment they are chosen. InsertTime and IcdPicker
 * leave a read-only record alone and make the body the active area before they insert. One hook
 * shared by the whole process links the context menu to the sender of quality messages.
 */
#include "editor/nursing/Frm_edt_bl.h"
#include "editor/nursingprint/nursingprinting.h"

#include "editor/dialogs/Frm_ICD10.h"
#include "editor/record/Frm_Edit.h"
#include "editor/record/menuentries.h"

#include "document/elementcommands.h"
#include "document/services/cemr.h"
#include "lookups/Frm_YaoPinList.h"
#include "lookups/Frm_zlgf.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/programfolder.h"
#include "core/ui/namedwidget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The hook sits in a function-local static, built on first use, so a program can set it before any
// editor exists. It starts empty.
Tfm_Edt_Bl::QualityMessageHook &qualityMessageHook()
{
    static Tfm_Edt_Bl::QualityMessageHook hook;
    return hook;
}

// A picture item's name as one plain file name: no folders, no parent steps, nothing a shell or a
// file system reads specially.
QString plainFileName(const QString &name)
{
    // Unwanted characters are dropped, not replaced, so two different names can become the same
    // one. Letters of any script stay, Chinese ones included.
    QString plain;
    for (const QChar c : name)
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            plain += c;
    // Leading dots go after the filter, because dropping characters can bring a dot to the front:
    // "../a b.png" first becomes "..ab.png", then "ab.png". A name made of dots and slashes ends
    // up empty.
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    return plain;
}

} // namespace

// Replaces the earlier hook for the editors of the whole process. An empty function switches
// sending off, since the menu entry tests the hook before calling it.
void Tfm_Edt_Bl::SetQualityMessageHook(QualityMessageHook hook)
{
    qualityMessageHook() = std::move(hook);
}

void Tfm_Edt_Bl::buildToolBar()
{
    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char *name, const QString &caption) {
        auto *b = makeNamed<QToolButton>(RzToolbar1, QLatin1String(name));
        b->setText(caption);
        RzToolbar1->addWidget(b);
        return b;
    };
    RzToolButton1 = button("RzToolButton1", QStringLiteral("保存"));
    btn_print = button("btn_print", QStringLiteral("打印"));
    btn_savemb = button("btn_savemb", QStringLiteral("存入模板库"));
    btn_helper = button("btn_helper", QStringLiteral("书写助手"));
    btn_paragraph = button("btn_paragraph", QStringLiteral("段落"));
    btn_preview = button("btn_preview", QStringLiteral("预览"));
    btn_table = button("btn_table", QStringLiteral("表格编辑"));
    btn_insert = button("btn_insert", QStringLiteral("插入"));
    btn_font = button("btn_font", QStringLiteral("字体"));
    btn_edit = button("btn_edit", QStringLiteral("编辑"));
    btn_trace = button("btn_trace", QStringLiteral("病历修改"));
    RzToolButton = button("RzToolButton", QStringLiteral("病历刷新"));
    RzToolButton10 = button("RzToolButton10", QStringLiteral("返回"));
    // These six get no click handler: pressing one opens the menu that buildMenus attaches later.
    for (QToolButton *b : {btn_helper, btn_paragraph, btn_table, btn_insert, btn_font, btn_edit})
        b->setPopupMode(QToolButton::InstantPopup);
    // With InstantPopup any press opens the print menu. With MenuButtonPopup the arrow opens it
    // and the button face emits clicked, which buildMenus connects to N28.
    btn_print->setPopupMode(m_profile.nursingEditor.printMenuOnly ? QToolButton::InstantPopup
                                                                  : QToolButton::MenuButtonPopup);

    connect(RzToolButton1, &QToolButton::clicked, this, &Tfm_Edt_Bl::RzToolButton1Click);
    connect(btn_savemb, &QToolButton::clicked, this, &Tfm_Edt_Bl::SaveAsTemplate);
    connect(btn_preview, &QToolButton::clicked, this, &Tfm_Edt_Bl::TogglePreview);
    connect(btn_trace, &QToolButton::clicked, this, &Tfm_Edt_Bl::TraceEdit);
    connect(RzToolButton, &QToolButton::clicked, this, &Tfm_Edt_Bl::RzToolButtonClick);
    connect(RzToolButton10, &QToolButton::clicked, this, &Tfm_Edt_Bl::RzToolButton10Click);
}

// Needs the buttons, Actions and Printing in place, as it uses them while building. The lambdas
// read the editor and the rulers later, when an entry is chosen.
void Tfm_Edt_Bl::buildMenus()
{
    const MenuEntry entry(this);
    const StockEntry stock(Actions);

    Pp_print = new QMenu(this);
    Pp_print->setObjectName(QStringLiteral("Pp_print"));
    entry(Pp_print, "N41", QStringLiteral("页面设置"),
          [this] { m_emr->PageSetup(*SRichViewEdit1, SclRVRuler1, SclRVRuler2, QString()); });
    entry(Pp_print, "N27", QStringLiteral("打印预览"),
          [this] { SRichViewEdit1->setPreview(!SRichViewEdit1->isPreview()); });
    // Must come before the connect below: connect takes the value of N28 at that moment, so the
    // print action has to exist by then.
    Printing->AddPrintItems(*Pp_print);
    btn_print->setMenu(Pp_print);
    if (!m_profile.nursingEditor.printMenuOnly)
        connect(btn_print, &QToolButton::clicked, N28, &QAction::trigger);

    Pp_helper = new QMenu(this);
    Pp_helper->setObjectName(QStringLiteral("Pp_helper"));
    entry(Pp_helper, "MenuItem25", QStringLiteral("药品资料库查询"), [this] { Tfm_YaoPinList(this, m_doc->Context()).exec(); });
    entry(Pp_helper, "ICD101", QStringLiteral("ICD-10国际编码"), [this] { IcdPicker(); });
    entry(Pp_helper, "MenuItem26", QStringLiteral("常见疾病诊疗规范"), [this] { Tfm_zlgf(this, m_doc->Context()).exec(); });
    btn_helper->setMenu(Pp_helper);

    btn_paragraph->setMenu(Actions->paragraphMenu(this));
    btn_table->setMenu(Actions->tableMenu(this));
    btn_font->setMenu(Actions->fontMenu(this));

    Pp_Insert = new QMenu(this);
    Pp_Insert->setObjectName(QStringLiteral("Pp_Insert"));
    stock(Pp_Insert, "rvActionInsertTable1");
    entry(Pp_Insert, "Symbol1", QStringLiteral("符号"), [this] { m_emr->InsertSymbol(*SRichViewEdit1); });
    stock(Pp_Insert, "rvActionInsertHLine1");
    entry(Pp_Insert, "btn_bds", QStringLiteral("特殊表达式"),
          [this] { m_elements->InsertSpecialExpression(*SRichViewEdit1); });
    entry(Pp_Insert, "N39", QStringLiteral("图片"), [this] {
        // The caret may stand in the header or footer; the picture is meant for the body.
        SRichViewEdit1->setActiveArea(EditorArea::Body);
        m_emr->InsertPicture(*SRichViewEdit1);
    });
    Pp_Insert->addSeparator();
    Printing->AddPageNumberItems(*Pp_Insert);
    Pp_Insert->addSeparator();
    QMenu *times = Pp_Insert->addMenu(QStringLiteral("当前时间"));
    times->setObjectName(QStringLiteral("N46"));
    // Changes the captions alone. Entry N210 ends in "HH:MM" or "HH:NN" depending on the profile,
    // and passes format 1 either way.
    const QString minute = m_profile.nursingEditor.minuteCaptionsMM ? QStringLiteral("MM") : QStringLiteral("NN");
    const QList<QPair<const char *, QString>> formats{
        {"N110", QStringLiteral("YYYY年MM月DD日")},
        {"N210", QStringLiteral("YYYY年MM月DD日 HH:") + minute},
        {"N310", QStringLiteral("YYYY年MM月DD日 HH:") + minute + QStringLiteral(":SS")},
        {"N4YYYYMMDD1", QStringLiteral("YYYY-MM-DD")},
        {"N5YYYYMMDDHHNN1", QStringLiteral("YYYY-MM-DD HH:") + minute},
        {"N6YYYYMMDDHHNNSS1", QStringLiteral("YYYY-MM-DD HH:") + minute + QStringLiteral(":SS")}};
    // The position in the list is the format number InsertTime hands to Tfm_Edit::TimeText, so the
    // order of the rows matters: N4YYYYMMDD1 is the fourth row and sends 3. Reordering or
    // inserting a row changes what the entries after it insert.
    for (int i = 0; i < formats.size(); ++i)
        entry(times, formats.at(i).first, formats.at(i).second, [this, i] { InsertTime(i); });
    btn_insert->setMenu(Pp_Insert);

    // This menu comes ready-made from Actions, so the picture entry is appended after the items
    // already in it.
    Pp_Edt = Actions->editMenu(this);
    Pp_Edt->setObjectName(QStringLiteral("Pp_Edt"));
    entry(Pp_Edt, "N52", QStringLiteral("图片编辑"), [this] { m_emr->EditPicture(*SRichViewEdit1); });
    btn_edit->setMenu(Pp_Edt);
}

// SRichViewEdit1 must exist before this runs: its pointer is copied into the lambdas, so replacing
// the editor later would leave the entries on the old one.
void Tfm_Edt_Bl::buildContextMenu()
{
    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(QStringLiteral("AdvPopupMenu2"));
    const MenuEntry entry(this);
    PageEditor *body = SRichViewEdit1;
    entry(AdvPopupMenu2, "N1", QStringLiteral("剪切(&X)"), [this, body] { m_emr->Cut(*body); });
    entry(AdvPopupMenu2, "N2", QStringLiteral("复制(&C)"), [this, body] { m_emr->Copy(*body); });
    entry(AdvPopupMenu2, "N3", QStringLiteral("粘贴(&P)"), [this, body] { m_emr->Paste(*body); });
    AdvPopupMenu2->addSeparator();
    QMenu *text = AdvPopupMenu2->addMenu(QStringLiteral("文本属性(&T)"));
    text->setObjectName(QStringLiteral("N5"));
    entry(text, "N6", QStringLiteral("居左(&L)"), [this, body] { m_emr->AlignLeft(*body); });
    entry(text, "N7", QStringLiteral("居中(&M)"), [this, body] { m_emr->AlignCenter(*body); });
    entry(text, "N8", QStringLiteral("居右(&R)"), [this, body] { m_emr->AlignRight(*body); });
    entry(text, "N9", QStringLiteral("分散对齐(&C)"), [this, body] { m_emr->AlignJustify(*body); });
    entry(text, "N10", QStringLiteral("上标(&S)"), [] {});
    entry(AdvPopupMenu2, "N13", QStringLiteral("符号(&S)"), [this, body] { m_emr->InsertCharacter(*body); });
    entry(AdvPopupMenu2, "N14", QStringLiteral("增加缩进(&I)"), [this, body] { m_emr->IndentInc(*body); });
    entry(AdvPopupMenu2, "N15", QStringLiteral("减少缩进(&D)"), [this, body] { m_emr->IndentDec(*body); });
    AdvPopupMenu2->addSeparator();
    entry(AdvPopupMenu2, "N16", QStringLiteral("另存为个人模板"), [this] { SaveAsTemplate(); });
    entry(AdvPopupMenu2, "N17", QStringLiteral("属性"), [this] { SavePictureProperty(); });
    // The read-only test is made here, so JustifyParagraph is reached from this entry only when
    // the body can be edited.
    entry(AdvPopupMenu2, "N18", QStringLiteral("两端对齐"), [this, body] {
        if (!body->isReadOnly())
            m_emr->JustifyParagraph(*body);
    });
    // Programs whose profile lacks quality messages get neither the separator nor the entry.
    if (m_profile.nursingEditor.qualityMessage) {
        AdvPopupMenu2->addSeparator();
        entry(AdvPopupMenu2, "N12_zk", QStringLiteral("质控消息发送"), [this] {
            QString zyh, count;
            // A record not yet saved has no row to look up. The admission is read from the
            // database by record number, so the message carries what is stored for the record, not
            // the patient currently selected.
            if (!Saved || !NursingRecordSql::RecordAdmission(m_context.database, RecordNo, &zyh, &count))
                return;
            // The hook takes the count before the inpatient number, the reverse of the query
            // above. Both are QString, so the compiler would not notice a swap.
            if (qualityMessageHook())
                qualityMessageHook()(this, RecordNo, count, zyh);
        });
    }
    // This policy makes Qt emit customContextMenuRequested. Its position is relative to the
    // widget, while popup expects screen coordinates, hence mapToGlobal.
    body->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(body, &QWidget::customContextMenuRequested, this,
            [this, body](const QPoint &at) { AdvPopupMenu2->popup(body->mapToGlobal(at)); });
}

void Tfm_Edt_Bl::InsertTime(int format)
{
    if (SRichViewEdit1->isReadOnly())
        return;
    SRichViewEdit1->setActiveArea(EditorArea::Body);
    SRichViewEdit1->insertText(Tfm_Edit::TimeText(format, QDateTime::currentDateTime()));
}

void Tfm_Edt_Bl::SaveAsTemplate()
{
    // The element XML is written first because m_doc->DateXML is handed over with the document in
    // the next call.
    m_doc->WriteElementXml();
    m_emr->SaveAsTemplate(*SRichViewEdit1->document(), window(), *m_doc->DateXML);
}

void Tfm_Edt_Bl::IcdPicker()
{
    Tfm_ICD10 picker(this, m_context, QStringLiteral("病历编辑"));
    // Read-only is tested after the dialog, so codes can still be looked up in a record that may
    // not be changed; the choice is then dropped.
    if (picker.exec() != QDialog::Accepted || SRichViewEdit1->isReadOnly())
        return;
    SRichViewEdit1->setActiveArea(EditorArea::Body);
    SRichViewEdit1->insertText(picker.ResultText);
}

void Tfm_Edt_Bl::TogglePreview()
{
    m_emr->TogglePreview(*SRichViewEdit1);
    // The caption is read back from the editor after the toggle and names what the next click
    // leads to: "编辑" while the preview is shown, "预览" otherwise.
    btn_preview->setText(SRichViewEdit1->isPreview() ? QStringLiteral("编辑") : QStringLiteral("预览"));
}

// Writes the picture at the caret to the Data folder under the program folder. Without a picture
// there, or if the folder cannot be made, nothing is written.
void Tfm_Edt_Bl::SavePictureProperty()
{
    const DocumentItem item = SRichViewEdit1->caretItem();
    if (!item.isValid() || !item.isPicture())
        return;
    QDir folder(ProgramFolder::path());
    // mkpath also succeeds when the folder already exists.
    if (!folder.mkpath(QStringLiteral("Data")))
        return;
    QString format;
    const QByteArray data = item.pictureData(&format);
    // The picture name is filtered before it joins the path, so it cannot lead out of Data:
    // "scan.png" gives Data/tempimage1scan.png. An empty name leaves the bare prefix, and a file
    // of the same name is overwritten.
    QFile file(folder.filePath(QStringLiteral("Data/tempimage1") + plainFileName(item.pictureName())));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
}
