#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTabWidget;
class TDataBase;
class WardPage;

// "病区/科室设置": the wards and the departments, each on a page with its tree and the chosen row's
// fields; one row of buttons acts on the page in front. Browsing offers "新增", "修改", "删除" and
// "关闭"; "新增" and "修改" start editing, where only "保存" and "取消" are offered. A new row is
// written only by "保存"; a refused save keeps editing with the entries.
class Tfm_BqKsSet : public QDialog {
    Q_OBJECT
public:
    Tfm_BqKsSet(QWidget *owner, TDataBase &db, const QString &user);
    explicit Tfm_BqKsSet(QWidget *owner = nullptr);

    bool Editing() const { return m_editing; }
    WardPage *CurrentPage() const;

    QTabWidget *PageControl1;
    WardPage *WardSheet;       // "病区设置"
    WardPage *DepartmentSheet; // "科室设置"
    QPushButton *btn_new;      // "新增"
    QPushButton *btn_cancel;   // "取消"
    QPushButton *btn_edit;     // "修改"
    QPushButton *btn_delete;   // "删除"
    QPushButton *btn_save;     // "保存"
    QPushButton *btn_close;    // "关闭"

private:
    void setEditing(bool editing);
    void updateButtons();
    void newClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    bool ward() const;

    TDataBase &m_db;
    QString m_user;
    bool m_editing = false;
};
