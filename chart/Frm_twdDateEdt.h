#pragma once

#include "core/datamodule/documentcontext.h"
#include "core/profile/programprofile.h"
#include "core/db/tquery.h"

#include <QDialog>
#include <QList>

class DateBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataBase;

// The vital-sign entry form "体温单数据编辑": the days of one admission added, changed and deleted,
// each day with its values and its six time points. The only writer of Emr_TwdDate and Erm_TwdSub.
// It works on the database, user and profile of the context its opener gives.
class Tfm_twdDateEdt : public QDialog {
    Q_OBJECT
public:
    enum class EditState { Add, Edit, Browse };

    Tfm_twdDateEdt(QWidget *owner, const DocumentContext &context, int ruYuanCount, const QString &zhuYuanNo);

    void SetEditState(EditState state);
    void QueryDays();
    void ClearGrid();
    void LoadDay();
    // Stores the form's day; false when nothing was stored (declined, refused or failed).
    bool SaveDay();
    // Deletes the day of that number with its time points; false when it failed.
    bool DeleteDay(const QString &idNo);

    QString AdmissionDate;
    int EditMode = 0;
    TQuery ADOQuery1;

    QGroupBox *grp_input;
    QPushButton *btn_add;
    QPushButton *btn_edt;
    QPushButton *btn_delete;
    QPushButton *btn_save;
    QPushButton *btn_canle;
    QLabel *Label4;
    QPushButton *btn_Pre;
    DateBox *date_inputtime;
    QPushButton *btn_Next;
    QTableWidget *AdvStringGrid1;
    QLineEdit *edt_xyhight;
    QLineEdit *edt_xyhightl;
    QLineEdit *Edt_xy_row;
    QLineEdit *Edt_xy_rowl;
    QLineEdit *edt_Ryl;
    QLineEdit *edt_YSL;
    QLineEdit *edt_CLLL;
    QLineEdit *edt_DB;
    QLineEdit *edt_TZ;
    QLineEdit *edt_SSTS;
    QLineEdit *edt_zyts;
    QLineEdit *edt_RLQT;
    QLineEdit *edt_CLYLL;
    QLineEdit *edt_CLQT;
    QLineEdit *edt_QT;
    QLineEdit *edt_Hight;
    // The older form's day values of the first layout: one edit per column of the same name.
    QLineEdit *zryl = nullptr;
    QLineEdit *pc_db = nullptr;
    QLineEdit *pc_nl = nullptr;
    QLineEdit *pc_qt = nullptr;
    QLineEdit *ps = nullptr;
    QLineEdit *qt = nullptr;
    QLineEdit *tz = nullptr;
    QLineEdit *ssts = nullptr;

    QGroupBox *grp_query;
    DateBox *date_1;
    DateBox *date_2;
    QLineEdit *edt_Operate;
    QPushButton *btn_Query;
    QTableWidget *DBGridEh1;

protected:
    // Esc and the title-bar close ask before a day being added or changed is thrown away.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInputGroup();
    void buildQueryGroup();
    void buildOlderValues(class QGridLayout *values);
    // The day columns the form writes and the edits of the same names.
    QStringList valueColumns() const;
    void readAdmissionDate();
    void daysInHospital();
    void date_inputtimeChange();
    void btn_addClick();
    void btn_edtClick();
    void btn_saveClick();
    void btn_deleteClick();
    void btn_canleClick();
    void AdvStringGrid1EditCellDone(int row, int column);
    QString selectedIdNo() const;
    QList<QLineEdit *> dayEdits() const;
    void reportFailure(const QString &text);

    // The data module's database and signed-in user, taken when the form is made.
    TDataBase &m_db;
    QString m_userName;
    QString m_zhuYuanNo;
    int m_ruYuanCount;
    ProgramProfile::Chart m_options;
    bool m_older;
    bool m_filling = false;
};
