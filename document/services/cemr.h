#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <Qt>

class PageEditor;
class PageRuler;
class QPrinter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class StyleTable;

// The document services every editor and template form owns one of: it fills their trees and
// runs their document operations on the main connection or the exchange file, never holding a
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

    CEmr();

    const QList<TMyFiledDate> &PatientFields() const { return m_patientFields; }
    bool AskBeforeReplace() const { return m_askBeforeReplace != 0; }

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
    void LoadHeaderFooter(PageEditor &editor, const QString &code);
    // False when no row has the code or the write failed.
    bool SaveHeaderFooter(PageEditor &editor, const QString &code);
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

private:
    QList<TMyFiledDate> m_patientFields;
    // Any value but 0 asks before an import replaces a template; "全部" sets it to 0 for good.
    int m_askBeforeReplace = -1;
    QList<TFontInfoS> m_savedColours;
};
