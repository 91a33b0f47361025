#pragma once

#include "document/services/itemtag.h"

#include <QList>
#include <QString>
#include <optional>
#include <Qt>

class PageDocument;
class PageEditor;
class QTreeWidget;
class QTreeWidgetItem;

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
    // A text style's back colour, kept while preview hides it.
    struct TFontInfoS {
        int StyleNo = 0;
        QString BackColor;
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

private:
    QList<TMyFiledDate> m_patientFields;
    // Any value but 0 asks before an import replaces a template; "全部" sets it to 0 for good.
    int m_askBeforeReplace = -1;
    QList<TFontInfoS> m_savedColours;
};
