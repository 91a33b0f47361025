#pragma once

#include "core/datamodule/documentcontext.h"
#include "document/services/itemtag.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <Qt>

class PageDocument;
class PageEditor;
class PageRuler;
class QPrinter;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVariant;
class QWidget;
class StyleTable;
class TDataBase;
class TDateXML;
class TQuery;

// The document services every editor and template form owns one of: it fills their trees and
// runs their document operations on the context's database or exchange connection, never holding a
// connection of its own.
class CEmr {
public:
    // One column of the current patient, as the patient view names it.
    struct TMyFiledDate {
        QString Spare;
        QString FieldName;
        QString WubiCode;
        QString Value;
    };
    // A text style's back colours, kept while preview hides them; an entry whose style table is
    // gone is dropped.
    struct TFontInfoS {
        QPointer<StyleTable> Styles;
        int StyleNo = 0;
        QColor BackColor;
        QColor HoverBackColor;
    };

    explicit CEmr(const DocumentContext &context);

    const DocumentContext &Context() const { return m_context; }

    const QList<TMyFiledDate> &PatientFields() const { return m_patientFields; }
    bool AskBeforeReplace() const { return m_askBeforeReplace != 0; }

    // Item tags, easy elements and patient filling. Programs whose profile has no easy elements
    // (or no keyword dialogs) leave the editor and document alone.
    TKeyDateInfo ParseEasyElementTag(const QString &text) const;
    // Lets the user choose a basic element and inserts it at the caret as a tagged item.
    void InsertEasyElement(PageEditor &editor);
    // The f0 of every tagged item of the body, each closed by "|", in document order.
    QString CollectEasyElements(const PageDocument &document) const;
    // Fills the tagged items of header, body, footer and their tables (nested ones too) with the
    // current admission's patient values, the current time and the hospital name.
    void FillPatientFields(PageDocument &document);
    static std::optional<QString> FormatKeywordTime(const QString &word, const QString &dateTime);
    // Inserts text (or an empty item for no text) at the caret in text style 1, carrying tag.
    static void InsertTaggedItem(PageEditor &editor, const QString &text, const QString &tag);

    // Stores the document and its element list into one row of the caller's table in one bound
    // update; the names must be plain identifiers. False, with a message, when nothing was written;
    // the modified flag is cleared only after the write.
    bool SaveContentWithElements(PageDocument &document, const QString &key, const QString &table,
                                 const QString &keyColumn, const QString &contentColumn);

    // The keyword dialogs on an editor: a new keyword, the keyword at the caret, a quick keyword
    // split from text.
    void NewKeyword(PageEditor &editor);
    void EditKeywordAtCaret(PageEditor &editor);
    void QuickSetKeyword(PageEditor &editor, const QString &text);

    // Business and template trees. A category, item or department node carries its code as text
    // under CodeRole (category ywhdflbh, item id or item bh, department ksmc) and its state image
    // number under StateImageRole; roots carry neither. A failed statement has been reported and
    // leaves the tree as far as it was built.
    static constexpr int CodeRole = Qt::UserRole;
    static constexpr int StateImageRole = Qt::UserRole + 1;
    // One business category (Emr_Ywhd) with its department's name, and one business item (Emr_ywhdMx).
    struct TYwhdMain {
        QString ywhdflbh;
        QString ywhdfl;
        bool Enable = false;
        bool kszy = false;
        QString ksbh;
        QString ksmc; // read only
        int sort = 0;
    };
    struct TYwhdSub {
        QString bh;
        QString mc;
        bool Enable = false;
        int sort = 0;
    };
    // Rebuilds the tree: the categories of the user's department (restrict: enabled ones open to it)
    // under a root of that caption, or at the top level without one, each with its items by id.
    void FillBusinessTree(QTreeWidget *tree, bool restrict, const QString &rootCaption);
    void FillBusinessItems(QTreeWidget *tree, QTreeWidgetItem *categoryNode, bool onlyEnabled);
    // The same with the items filed by their code bh (the business-domain editor).
    void FillBusinessCodeTree(QTreeWidget *tree, bool restrict, const QString &rootCaption);
    void FillBusinessItemCodes(QTreeWidget *tree, QTreeWidgetItem *categoryNode, bool onlyEnabled);
    // Adds one root of a template chooser without clearing the tree: the enabled categories with
    // their items, or below "专科模板" the departments where the program lists them there.
    void FillTemplateTree(QTreeWidget *tree, bool restrict, const QString &rootCaption);
    // A missing row reads as the empty record.
    TYwhdMain GetYwhdMain(const QString &categoryCode);
    TYwhdSub GetYwhdSub(const QString &itemCode);
    // False when the row is missing or the write failed (reported by the statement runner).
    bool SaveYwhdMain(const TYwhdMain &category);
    bool SaveYwhdSub(const TYwhdSub &item);

    // Template exchange files: SQLite files of one table, Emr_BlGSNew (".emr") or, where the program
    // exchanges sub-templates, EMR_SUBMB (".subemr"), worked on only through the context's exchange
    // connection. kind 0 templates, 1 sub-templates (taken as 0 where the program has none); each
    // operation makes its kind the one CreateTemplateTable and CopyTemplateRows use.
    // Writes the rows into one file the user names, under a temporary name until it is complete:
    // 0 written, 1 failed or the replacement declined, 2 cancelled. key, the one template exported,
    // proposes its name.
    int ExportTemplates(TQuery &templates, QProgressBar *progress, const QString &key, int kind = 0);
    // Each key's row into a file of its own, named after it, in a chosen folder: 0 when one was written.
    int ExportTemplatesToFolder(const QStringList &keys, QProgressBar *progress, int kind = 0);
    // The exchange table in the empty file open on the exchange connection; false when it could not
    // be made.
    bool CreateTemplateTable();
    // Appends the rows to that table, the file numbering them, and closes the exchange connection; false
    // when it failed.
    bool CopyTemplateRows(TQuery &templates, QProgressBar *progress);
    // Lists the rows of the chosen files, one item each: name, 是否多份, 适应性别, 是否必须, 备注, the
    // row's key in its file and the file's path. 0 listed, 1 a file was unreadable (left out), 2 cancelled.
    int OpenTemplateFiles(QTreeWidget *list, int kind = 0);
    // Points the exchange connection at an exchange file and reads its row of that key into rows;
    // false when the file is unreadable or has no such row.
    bool ReadTemplateFileRow(TQuery &rows, const QString &path, const QString &key, int kind = 0);
    // Every row of a listed file, in key order, on ADO_Acs as ReadTemplateFileRow leaves it.
    bool ReadTemplateFileRows(TQuery &rows, const QString &path, int kind = 0);
    // Whether an imported template of this name and business item is new: 1 append, 0 replace, 2 skip
    // (refused by the replace check, or asked while the prompt flag is set; closing the question
    // skips), -1 when the look-up failed.
    int CheckTemplateExists(const QString &name, const QVariant &item);
    // Whether the import may replace the existing row of that kind and key; without a check every
    // existing row may be replaced. A refused one is skipped with "不能替换模板" + name.
    using ReplaceCheck = std::function<bool(int kind, const QVariant &key)>;
    void SetReplaceCheck(ReplaceCheck check) { m_replaceCheck = std::move(check); }
    // Imports exchange rows and closes the exchange connection. Every question is asked first; then
    // the rows are written in one transaction, so a failure writes none of them. 0 when rows were written, 1 when
    // none was (all skipped or failed). An appended template is numbered by the database (a
    // sub-template takes the next SUBMBBH); a replaced one keeps its number and gets the user as Zhxgr.
    // A row that may not be written (a value that does not fit its column, an unknown business item,
    // a body over the cap or one that does not open) is left out and named in RefusedRows, "name（why）",
    // until the next import; so is every row of a call whose writing the database refused.
    // With keys, only the rows whose key column reads as one of them are taken. The bar covers the
    // checks and the writes, and its window repaints while they run.
    int ImportTemplates(TQuery &rows, QProgressBar *progress, int kind = 0, const QSet<QString> &keys = {});
    const QStringList &RefusedRows() const { return m_refused; }
    // The rows the last import wrote.
    int WrittenRows() const { return m_written; }
    // The largest body an import takes; ExchangeFile::MaxBodySize unless set.
    void SetBodyCap(qint64 cap) { m_bodyCap = cap; }

    // Editing commands of the editor forms, each on the editor passed.
    enum PictureKind { JpegPicture = 1, BitmapPicture = 2, IconPicture = 3, MetafilePicture = 4 };
    void Cut(PageEditor &editor);
    void Copy(PageEditor &editor);
    void Paste(PageEditor &editor);
    void PasteAsText(PageEditor &editor);
    void AlignLeft(PageEditor &editor);
    void AlignCenter(PageEditor &editor);
    void AlignRight(PageEditor &editor);
    void AlignJustify(PageEditor &editor);
    void IndentInc(PageEditor &editor);
    void IndentDec(PageEditor &editor);
    void InsertCharacter(PageEditor &editor);
    // Asks for a picture file ("选择医学图片") and inserts it at the caret.
    void InsertPicture(PageEditor &editor);
    // False when nothing was inserted: no file, a kind outside 1 to 4, or a file that cannot be read
    // (told to the user).
    bool InsertPictureFile(PageEditor &editor, const QString &fileName, int kind);
    // The kind of a file name's extension; 0 for none of the picture kinds.
    static int PictureKindOf(const QString &fileName);
    // The picture at the caret goes to the picture editor and back, in memory.
    void EditPicture(PageEditor &editor);
    void InsertSymbol(PageEditor &editor);

    // Page headers and footers of EMR_PAGEHEADERFOOTERMARK, and preview without back colours.
    // True when the row's content replaced the document's; an editor showing it lays itself out again.
    bool LoadHeaderFooter(PageDocument &document, const QString &code);
    // False when no row has the code or the write failed.
    bool SaveHeaderFooter(const PageDocument &document, const QString &code);
    void TogglePreview(PageEditor &editor);
    void HideStyleBackColors(PageEditor &editor, StyleTable &styles);
    void RestoreStyleBackColors(PageEditor &editor);
    const QList<TFontInfoS> &SavedColours() const { return m_savedColours; }

    // Page set-up and printing. Rulers may be null.
    void SetDefaultMargins(PageEditor &editor, PageRuler *horizontal, PageRuler *vertical);
    void PageSetup(PageEditor &editor, PageRuler *horizontal, PageRuler *vertical, const QString &templateNo);
    void Print(PageEditor &editor, QPrinter &printer, bool showDialog);
    void PrintFrom(PageEditor &editor, QPrinter &printer, bool showDialog, int firstPage);
    // A margin in millimetres as the page set-up dialog shows it: two decimals at most.
    static QString MarginText(double mm);

    // Widens characters of the lines of the paragraph at the caret until each ends at the right
    // margin, through style conversion JustifyConversion of the editor's host.
    static constexpr int JustifyConversion = 14;
    void JustifyParagraph(PageEditor &editor);
    // What a host answers to JustifyConversion: the style as it is, with character spacing 1.
    static int WidenedStyle(StyleTable &styles, int styleNo);

    // Stores the document (plain stream) and the element XML as a new template whose attributes the
    // user gives in "模板属性", a dialog over parent. True when stored, the new number in templateNumber;
    // a cancelled dialog writes nothing, and a body that cannot be stored takes its new row away again.
    bool SaveAsTemplate(PageDocument &document, QWidget *parent, const TDateXML &elementXml,
                        QString *templateNumber = nullptr);

private:
    TDataBase *db() const { return m_context.database; }

    DocumentContext m_context;
    QList<TMyFiledDate> m_patientFields;
    // The five-stroke codes of the patient view's column names as last looked up, and where.
    const TDataBase *m_codesDatabase = nullptr;
    QStringList m_codeNames;
    QStringList m_codes;
    // Any value but 0 asks before an import replaces a template; "全部" sets it to 0 for good.
    int m_askBeforeReplace = -1;
    QList<TFontInfoS> m_savedColours;
    // The replace question while the prompt flag asks: 0 replace, 2 skip.
    int askReplace(const QString &name);
    // CheckTemplateExists for a look-up already made (found 1, 0 or -1 as findExisting gives it).
    int replaceDecision(int found, const QString &name, const QVariant &key);
    // Opens a file the list was made from, checked again only when it changed since.
    bool openListedFile(const QString &path);
    // The kind of the last exchange operation.
    int m_exportKind = 0;
    ReplaceCheck m_replaceCheck;
    // The signature of the last exchange file read through in full, so that importing its rows one by
    // one does not read it through again.
    QString m_checkedFile;
    QStringList m_refused;
    int m_written = 0;
    qint64 m_bodyCap = 64 * 1024 * 1024;
};
