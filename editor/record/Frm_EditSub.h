#pragma once

#include "document/tdoc.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class CEmr;
class DocumentItem;
class ElementCommands;
class OptionPanel;
class PageEditor;
class PageRuler;
class QComboBox;
class QMenu;
class QPainter;
class QTreeWidget;
class QTreeWidgetItem;
class thread_BlAutoSave;

// The page of one open record in the record editor: its page editor with rulers, the document
// object and the document services it owns, loading and saving, autosave, page numbers and
// printing, element input, traced changes and the data-group tables of the basic-information item.
class Tfm_EditSub : public QWidget {
    Q_OBJECT
public:
    // The basic-information business item, whose records carry data-group tables.
    static inline const QString BasicInformationItem = QStringLiteral("62");

    // The page of the context's current admission, working with the context's database and user.
    Tfm_EditSub(QWidget *owner, const DocumentContext &context, const QString &docNo, const QString &businessItemNo,
                int isNew, QComboBox *fontBox, QComboBox *fontSizeBox, QComboBox *zoomBox,
                TDoc::RecordKind kind = TDoc::RecordKind::Doctor);
    ~Tfm_EditSub() override;

    TDoc::LoadResult LoadTemplate(int templateNo);
    TDoc::LoadResult LoadWebTemplate(int templateNo);
    TDoc::LoadResult LoadRecord(int recordNo, TDoc::RecordKind kind);
    TDoc::LoadResult LoadTemplateFile();
    // Appends the RVF stream at the end of the body; the first call replaces the body.
    bool AppendStream(const QByteArray &stream, bool first);

    // The first save; the record number is empty when nothing was stored.
    void SaveNewRecord(const QString &templateNo, const QString &name, QString *recordNo, QString *recordName);
    bool SaveRecord(const QString &recordNo);
    void SaveAsTemplate(const QString &businessItemNo);
    void PageSetup();
    bool IsModified() const;
    void SetModified(bool modified);
    void StartAutoSave();
    void StopAutoSave();
    thread_BlAutoSave *AutoSave() const;

    void FontNameClick();
    void FontSizeClick();
    void ZoomChange();

    // Printing: the page's numbers, continued mark and line, and the two print paths.
    // True when a print job printed.
    bool Print();
    // The print preview of what Print() prints: the copy without element highlighting.
    void Preview();
    bool PrintContinued();
    // The body as RVF.
    QByteArray BodyStream() const;

    void TraceEdit();
    void FillIcdCodeCell(const QString &code);

    void FillDataGroupTables(bool fromTypicalCase);
    void ReadDataGroupTables();
    bool SaveDataGroupInfo();
    // The working groups and the document's case header as the case of that name, kind and
    // department (the first such), a new case when there is none.
    bool SaveTypicalCase(const QString &name, int kind, const QString &department);
    // As the case of that number; false when the statement failed or the case is gone.
    bool SaveTypicalCase(int datagroupmbbh);
    void SaveSelectionAsDataGroup(const QString &groupId);
    void SaveSelectionAsOtherDataGroup();
    bool HasTableOrPictureInCells() const;
    void InsertPatientGroupText(const QString &groupId);
    void InsertTypicalCaseGroupText(const QString &groupId);
    void AdvPopupMenu1Popup();
    void ShowContextMenu(const QPoint &at);

    void Refill();
    void InsertSymbol();
    void InsertPicture();
    void EditPicture();
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;

    PageEditor *Editor() const { return SRichViewEdit1; }
    TDoc &Doc() const { return *m_doc; }
    CEmr &Emr() const { return *m_emr; }
    TDoc::RecordKind Kind() const { return m_kind; }
    QString RecordTable() const;

    QString BusinessItemNo;
    QString DocNo;
    // The patient the page was opened for (the context's current admission then).
    QString PatientNo;
    QString PatientCount;
    int IsNewRecord = 0;
    double ContinueLineY = 0;
    // Where the caret stood when the line was placed: the print copy finds the same text there.
    int ContinueLinePosition = -1;
    double ContinueLineCaretY = 0;
    bool Updating = false;
    QString CurrentFontName;
    int CurrentFontSize = 0;
    bool ContinueLineMode = false;
    bool PrintingContinued = false;
    bool ShowPageNumbers = false;
    int PageNumberStyle = 0;
    bool ShowContinuedMark = false;
    int PageNumberOffset = 0;
    QPointer<QTreeWidget> DataGroupTree;
    QPointer<QTreeWidget> TypicalCaseTree;

    // The controls.
    PageEditor *SRichViewEdit1;
    PageEditor *SRichViewEdit2;
    PageEditor *SRichViewEdit3;
    PageRuler *SclRVRuler1;
    PageRuler *SclRVRuler2;
    OptionPanel *ShowSelTab;
    QMenu *AdvPopupMenu1;
    QMenu *mnuPatientGroups; // "引用数据组"
    QMenu *mnuTypicalGroups; // "引用典型病例"
    QMenu *mnuSaveAsGroup;   // "存为数据组"

signals:
    // A new record was stored: the host rebuilds its document tree.
    void recordsChanged();
    // Data-group values changed: empty for all groups, else the one group's id.
    void dataGroupText(const QString &groupId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setUpEditor(PageEditor *editor, bool printCopy);
    void applyWrapMode();
    void afterLoad();
    int styleConversion(PageEditor *editor, int styleNo, int code, bool printCopy);
    void paintPage(PageEditor *editor, QPainter *painter, int pageNo, const QRectF &pageRect, bool before);
    void paintContinuation(QPainter *painter, int pageNo, const QRectF &pageRect, bool before);
    void drawPageLabels(PageEditor *editor, QPainter *painter, int pageNo, const QRectF &pageRect);
    bool keyDown(QKeyEvent *event);
    void curTextStyleChanged();
    // The print copy loaded from the page, element highlighting hidden.
    void loadPrintCopy(PageEditor &copy);
    // Both false when their statement failed; without a log object there is nothing to write.
    bool writeLog(const QString &operation, const QString &name);
    // The record's page-number form (GKBZ) with its flag cleared, stored with the record.
    bool storePageNumbers(int recordNo);
    // The patient's stored data-group values into the document's working values.
    void startFromPatientValues();
    QString dataGroupOfTable(const QString &uid) const;
    SqlParams typicalCaseParams(const QString &name) const;
    bool updateTypicalCase(int datagroupmbbh, const QString &name);
    QStringList tableParts(const DocumentItem &table) const;

    const DocumentContext m_context;
    std::unique_ptr<TDoc> m_doc;
    std::unique_ptr<CEmr> m_emr;
    std::unique_ptr<ElementCommands> m_elements;
    TDoc::RecordKind m_kind;
    QPointer<QComboBox> m_fontBox;
    QPointer<QComboBox> m_fontSizeBox;
    QPointer<QComboBox> m_zoomBox;
    QPointer<thread_BlAutoSave> AutoSaveThread;
    bool m_openedReadOnly = false;
};
