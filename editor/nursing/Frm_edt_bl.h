#pragma once

#include "core/profile/programprofile.h"
#include "document/tdoc.h"
#include "editor/nursing/nursingrecordsql.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class CEmr;
class EditorActions;
class ElementCommands;
class NursingPrinting;
class OptionPanel;
class PageEditor;
class PageRuler;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// "编辑器_病历": the nursing record editor the nurse programs dock as their record page. It opens,
// writes and saves the current admission's nursing records (and the doctors' records the program
// may show), with the option panel, the change trail and the page labels. The host connects the two
// signals directly, so that it has acted on them before the call that emits them returns. What
// differs between warddesk's editor, recorddesk's record view and nursedesk's copy is read from the
// program profile given at construction.
class Tfm_Edt_Bl : public QWidget {
    Q_OBJECT
public:
    static inline const QString NursingKindText = QStringLiteral("护理记录");
    static inline const QString DoctorKindText = QStringLiteral("住院病历");

    // Without a profile, the program's.
    // The records of the context's current admission, as the context's profile says.
    Tfm_Edt_Bl(QWidget *owner, const DocumentContext &context);
    // As profile says (kept as a copy), on the context's database.
    Tfm_Edt_Bl(QWidget *owner, const DocumentContext &context, const ProgramProfile &profile);
    ~Tfm_Edt_Bl() override;

    // The record is started for the context's current admission, and its saves go there.
    void NewRecord(const QString &templateNo, const QString &businessItem);
    // Opens the record as one of the context's current admission, to which its saves go.
    // kindText "护理记录" or "住院病历"; the copies that keep every record in EMR_BGBLB ignore it.
    // recorddesk: an empty record number opens the admission's record of the item (the front page).
    void OpenRecord(const QString &recordNo, const QString &businessItem, const QString &kindText = NursingKindText);
    bool IsModified() const;
    // Leaves the editor without a record: body, header and footer emptied, nothing modified, nothing
    // to save, the admission forgotten (the host before the current patient changes, after a delete).
    void CloseRecord();
    // The admission (inpatient number, count) of the open or started record; empty without one.
    const NursingRecordSql::Admission &RecordAdmission() const { return m_admission; }
    bool HasRecord() const { return !m_admission.zyh.isEmpty(); }
    // Saves without the editor's own questions (the hosts before they open another record, "返回").
    void SaveRecord();
    // "保存": saves with the questions.
    void RzToolButton1Click();
    // "返回".
    void RzToolButton10Click();
    // Whether the host may close over the editor: nothing unsaved, or the unsaved-input question
    // answered "否", or "是" and the save done. "取消" and a failed save keep the host open.
    bool MayClose();
    // "病历刷新": the patient fields show the admission's current values.
    void RzToolButtonClick();
    void SetEditState(bool editable);
    // PeopleEmrState reads "出院" for the admission of the record, or the current one without a record.
    bool IsDischarged() const;

    // Commands of the tool bar and the menus.
    void TraceEdit();
    void InsertTime(int format);
    void SaveAsTemplate();
    void IcdPicker();
    void TogglePreview();
    void SavePictureProperty();

    // recorddesk's "质控消息发送": the record, its admission count and its inpatient number.
    using QualityMessageHook =
        std::function<void(QWidget *owner, const QString &recordNo, const QString &count, const QString &zyh)>;
    static void SetQualityMessageHook(QualityMessageHook hook);

    PageEditor *Editor() const { return SRichViewEdit1; }
    TDoc &Doc() const { return *m_doc; }
    CEmr &Emr() const { return *m_emr; }
    const ProgramProfile &Profile() const { return m_profile; }
    TDoc::RecordKind Kind() const { return RecordKind; }
    QString Table() const;
    bool RecordEditable() const { return m_recordEditable; }

    // The open record.
    QString TemplateNo;
    QString BusinessItem;
    QString RecordNo;
    TDoc::RecordKind RecordKind = TDoc::RecordKind::Nursing;
    bool Saved = false;
    // Page labels, the continuation line and the prints.
    NursingPrinting *Printing;

    // The controls.
    QToolBar *RzToolbar1;
    QToolButton *RzToolButton1;  // "保存"
    QToolButton *btn_print;      // "打印"
    QToolButton *btn_savemb;     // "存入模板库"
    QToolButton *btn_helper;     // "书写助手"
    QToolButton *btn_paragraph;  // "段落"
    QToolButton *btn_preview;    // "预览"
    QToolButton *btn_table;      // "表格编辑"
    QToolButton *btn_insert;     // "插入"
    QToolButton *btn_font;       // "字体"
    QToolButton *btn_edit;       // "编辑"
    QToolButton *btn_trace;      // "病历修改"
    QToolButton *RzToolButton;   // "病历刷新"
    QToolButton *RzToolButton10; // "返回"
    QMenu *Pp_print;
    QMenu *Pp_helper;
    QMenu *Pp_Insert;
    QMenu *Pp_Edt;
    QMenu *AdvPopupMenu2;
    // The printing component's items.
    QAction *N44; // "是否显示页数"
    QAction *N11; // "<共 页 第 页>"
    QAction *N12; // "<第 页>"
    QAction *N43; // "调整续打线"
    QAction *N42; // "续打印病历"
    QAction *N28; // "打    印"
    PageEditor *SRichViewEdit1;
    PageRuler *SclRVRuler1;
    PageRuler *SclRVRuler2;
    OptionPanel *ShowSelTab;
    EditorActions *Actions;

signals:
    // A new record has been stored: the host rebuilds its list of the admission's records.
    void recordsChanged();
    // The host shows its patient list.
    void showPatientList();

private:
    void buildForm();
    void buildToolBar();
    void buildMenus();
    void buildContextMenu();
    void buildOptionPanel();
    void setUpEditor();
    void refreshRulers();
    void fillPatientFields();
    QList<QToolButton *> stateButtons() const;

    // The context's current admission; taken as the record's when one is opened or started.
    NursingRecordSql::Admission currentAdmission() const;
    void takeCurrentAdmission();
    // The saves: the row of the open record, or the first row of a new one.
    bool storeOpenRecord(bool tellSuccess, bool writeStyle);
    bool storeNewRecord(bool withQuestions);

    int styleConversion(int styleNo, int code);

    const ProgramProfile m_profile;
    const DocumentContext m_context;
    std::unique_ptr<TDoc> m_doc;
    std::unique_ptr<CEmr> m_emr;
    std::unique_ptr<ElementCommands> m_elements;
    bool m_recordEditable = false;
    NursingRecordSql::Admission m_admission;
    // Trail rows written while the record has no row yet; they take its number at the first save.
    QStringList m_unnumberedTraces;
};
