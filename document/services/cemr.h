#pragma once

#include "document/services/itemtag.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class PageDocument;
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

    // Stores the editor's document and its element list into one row of the caller's table in one
    // bound update; the names must be plain identifiers. False, with a message, when nothing was
    // written; the modified flag is cleared only after the write.
    bool SaveContentWithElements(PageEditor &editor, const QString &key, const QString &table,
                                 const QString &keyColumn, const QString &contentColumn);

    // The keyword dialogs on an editor: a new keyword, the keyword at the caret, a quick keyword
    // split from text.
    void NewKeyword(PageEditor &editor);
    void EditKeywordAtCaret(PageEditor &editor);
    void QuickSetKeyword(PageEditor &editor, const QString &text);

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
