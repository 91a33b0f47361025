#pragma once

#include "recorddesk/query/brinfoquery.h"

#include <QWidget>

class BrInfoModel;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TDMod;
class TDataBase;

// "病人列表": the start page of recorddesk, a filter bar over the admissions with their audit,
// archive and score. The grid's current row is the program's current admission: moving it writes
// the admission into the data module and emits admissionChanged(), which the host answers before
// the move returns (connect directly). The host runs the first query once it is connected.
class Tfm_BrInfo : public QWidget {
    Q_OBJECT
public:
    Tfm_BrInfo(QWidget *owner, TDMod &module);

    // Lists the admissions of the filter; the current admission stays current when it is listed
    // (keepCurrent), else the first row becomes current. No rows: the current admission stays.
    void RunQuery(const BrInfoFilter &filter, bool keepCurrent = false);
    // The filter the bar shows.
    BrInfoFilter ShownFilter() const;
    // "查询": the filter shown, the current admission kept while listed.
    void btn1Click();
    // "重置": empties the filter bar; does not query.
    void btn2Click();
    // "审核" of the current admission.
    void N8Click();

    // Makes the admission's row current when it is listed, without announcing it again (the
    // caller chose the admission already); the grid stays as it is otherwise.
    void FollowAdmission(const QString &zhuYuanNo, const QString &ruYuanCount);

    const BrInfoModel &Model() const { return *m_model; }

    QComboBox *AdvComboBox1; // 病区
    QComboBox *AdvComboBox2; // 科室, items carry EMR_KB.BH
    QLineEdit *AdvEdit1;     // 姓名
    QLineEdit *AdvEdit2;     // 病案号
    QLineEdit *AdvEdit3;     // 住院号
    QComboBox *AdvComboBox6; // 状态
    QComboBox *AdvComboBox7; // 主治医生
    QDateEdit *RzDateTimeEdit1; // 入院时间
    QDateEdit *RzDateTimeEdit2; // 出院时间
    QPushButton *btn1;       // 查询
    QPushButton *btn2;       // 重置
    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *N8;             // 审核

signals:
    void admissionChanged();

private:
    void buildFilterBar();
    void fillChoices();
    void qry1AfterScroll(int row);

    TDMod &m_module;
    TDataBase &m_db;
    BrInfoModel *m_model;
    bool m_following = false;
};
