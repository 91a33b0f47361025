#pragma once

#include "document/tdoc.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class EditorActions;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TQuery;
class Tfm_EditSub;

// The record editor: one tab per open record, each with its record page, and above them the tool
// bars and menus whose commands act on the page of the active tab. The host (the doctor's main
// window) connects the signals, which it handles before the call that emits them returns; a
// preview frame connects none.
class Tfm_Edit : public QWidget {
    Q_OBJECT
public:
    struct TTabInfo {
        QString RecordName;
        QString BusinessItemNo;
        QString DocNo;
        int IsNewRecord = 1;
        Tfm_EditSub *Page = nullptr;
        bool IsMerged = false;
        TDoc::RecordKind Kind = TDoc::RecordKind::Doctor;
        // Whether this tab may be changed and saved, decided when it opened.
        bool Editable = true;
        // The patient the tab was opened for.
        QString ZhuYuanNo{};
        QString RuYuanCount{};
        bool Archived = false;
    };

    // preview: the frame of a template preview (no close buttons, no own tool bar, no host).
    // The records of the context's current admission, on the context's database, for its user.
    Tfm_Edit(QWidget *owner, const DocumentContext &context, bool preview = false);
    ~Tfm_Edit() override;

    void NewRecord(int templateNo);
    void NewRecordFromWebTemplate(int templateNo);
    void OpenRecord(int recordNo, bool isNursingRecord);
    // The doctor's record has been deleted (the main window's deletion has committed it): its tab,
    // when open, closes without a question and without saving.
    void DeleteRecord(int recordNo);
    void RenameRecord(int recordNo, const QString &newName);
    void MergeRecords(const QList<int> &recordNos, const QString &businessItemNo);
    void PreviewTemplateFile(const QString &path);
    // The preview window "预览网上模版" of a template file, modal.
    static void ShowPreview(QWidget *owner, const DocumentContext &context, const QString &path);

    // Saves the tab; false when nothing was stored (read-only tabs never save).
    bool SaveCurrentPage(TTabInfo *tab);
    void Save();
    // Closes the tab at index, asking about unsaved changes; false when it stayed open.
    bool ClosePage(int index);
    // "返回": closes every tab after one question about the unsaved ones; false when they stay.
    bool CloseAllPages();
    void Refresh();

    // The open tabs in the order they opened; the frame owns them.
    QList<TTabInfo *> TabList() const;
    TTabInfo *CurrentTab() const;
    Tfm_EditSub *CurrentPage = nullptr;
    QString ShownZhuYuanNo;
    QString ShownRuYuanCount;
    QPointer<QTreeWidget> DataGroupTree;
    QPointer<QTreeWidget> TypicalCaseTree;

    // Commands.
    void InsertTime(int format);
    void SetPageNumberEntry(int entry);
    void EditStartPage();
    void ShowContinuedMark(bool on);
    void IcdPicker();
    void SaveTypicalCase();
    void SaveAsPersonalTemplate();
    void TraceEdit();
    void PrintCurrent();
    void ToggleContinueLine();
    void PrintContinued();
    // Text of a "当前时间" entry for a moment.
    static QString TimeText(int format, const QDateTime &moment);

    // Controls.
    QToolBar *AdvToolBar1;
    QToolBar *AdvToolBar2;
    QToolBar *AdvToolBar3;
    QToolBar *AdvToolBar4;
    QComboBox *cmbFont;
    QComboBox *cmbFontSize;
    QComboBox *cmbZoom;
    QTabWidget *AdvOfficePager1;
    QPushButton *btn_Save;
    QPushButton *AdvGlowButton1;     // "存为典型病例"
    QPushButton *AdvGlowButton2;     // "存入个人模板"
    QPushButton *AdvGlowButton3;     // "返回"
    QPushButton *AdvGlowButton4;     // "病历刷新"
    QPushButton *AdvGlowButton5;     // "病历修改"
    QToolButton *AdvGlowMenuButton2; // "表格编辑"
    QToolButton *AdvGlowMenuButton3; // "编辑"
    QToolButton *AdvGlowMenuButton4; // " 插入"
    QToolButton *AdvGlowMenuButton5; // "段落"
    QToolButton *AdvGlowMenuButton6; // "书写助手"
    QToolButton *AdvGlowMenuButton7; // "字体"
    QToolButton *AdvGlowMenuButton9; // "打印"
    QMenu *Pp_Insert;
    QMenu *Pp_Asisint;
    QMenu *Pp_print;
    QMenu *Pp_Edt;
    QAction *N47;        // "<共 页 第 页>"
    QAction *N48;        // "<第 页>"
    QAction *N40;        // "是否显示续页"
    QAction *N43;        // "调整续打线" / "返回编辑"
    QAction *N42;        // "续打印病历"
    QAction *MenuItem12; // "打    印"
    EditorActions *Actions;

signals:
    void showPatientList();
    void recordsChanged();
    void selectRecordNode(const QString &recordNo);
    void subTemplateFilter(const QString &businessItemNo);
    void dataGroupsChanged();
    // Empty: every group of the current page's patient; else that one group.
    void dataGroupText(const QString &groupId);

private:
    void buildForm();
    void buildMenus();
    Tfm_EditSub *makePage(const QString &docNo, const QString &item, int isNew, TDoc::RecordKind kind);
    TTabInfo *addTab(std::unique_ptr<TTabInfo> info);
    // The tab of a new record written from the record format `format` has just read (null when none
    // was found): named after the format, and numbered after this admission's records of the same
    // business item when the format is written more than once an admission.
    Tfm_EditSub *addNewRecordTab(const TQuery *format, const QString &docNo);
    void tabChanged();
    void setCommandsEnabled(bool on);
    // The active tab when it may be changed; null otherwise.
    TTabInfo *editableTab() const;
    bool applyEditRight(TTabInfo *tab);
    bool mayPrint(const TTabInfo *tab);
    void closeAt(int index);
    void applyPageNumberStyle(Tfm_EditSub *page, int style);
    void countPrint(const TTabInfo *tab);
    TTabInfo *tabOf(const Tfm_EditSub *page) const;

    const DocumentContext m_context;
    std::vector<std::unique_ptr<TTabInfo>> m_tabs;
    QList<QWidget *> m_commands;
    bool m_preview;
};
