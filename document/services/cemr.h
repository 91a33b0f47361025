#pragma once

#include <QList>
#include <QString>
#include <Qt>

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
