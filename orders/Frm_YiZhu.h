#pragma once

#include "core/datamodule/documentcontext.h"
#include "orders/orderhistory.h"
#include "orders/ordersheetstore.h"
#include "orders/temr_yz.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <QString>
#include <functional>
#include <memory>

class OrderGrid;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPrinter;
class TDataBase;
class QTabWidget;
class TQuery;
class QToolButton;
struct SheetData;

// "医生工作站_医嘱": the long-term and temporary orders of one admission in two entry grids over the
// HIS order tables, with adding, checking, saving, stopping, deleting and printing the sheets. It
// works on the database and user of the context its opener gives and on the HIS connection his.
class Tfm_YiZhu : public QDialog {
    Q_OBJECT
public:
    Tfm_YiZhu(QWidget *owner, const DocumentContext &context, SqlSession &his, int admissionCount,
              const QString &inpatientNo);
    ~Tfm_YiZhu() override;

    // Whether the window could be built: the HIS link is open and the history row could be read.
    bool IsReady() const { return m_ready; }

    void LoadLongTermOrders();
    void LoadTemporaryOrders();
    bool CollectLongTermRows();
    bool CollectTemporaryRows();
    bool CollectRow(int row);
    bool WriteLongTermOrders();
    bool WriteTemporaryOrders();
    bool CanHoldAddedDrug(int row);
    void LongTermLayout(const QString &label, int row);
    // The merged cells of a long-term line of one kind, without touching the caption row (a loaded
    // line shows its drug name across columns 2 and 3 as on entry).
    void LongTermRowMerges(const QString &label, int row);
    void TemporaryLayout(const QString &label, int row);

    void btn_AddClick();
    void btn_SaveClick();
    // Whether a grid holds input the user typed since it was loaded.
    bool HasUnsavedRows() const;
    void btn_delClick();
    void btn_cancleClick();
    void PageControl1Change(int index);
    void chk1Click();
    void AdvStringGrid1DblClickCell(int row, int column);
    void AdvStringGrid2DblClickCell(int row, int column);
    void RzToolButton1Click(); // "打印"
    void N1Click();            // "续打"
    void N2Click();            // "补打"

    // Chooses the printer before a print (the print dialog unless a test sets it); false cancels.
    std::function<bool(QPrinter &printer)> ChoosePrinter;
    // Shows the preview of "补打" (the preview dialog unless a test sets it); paint draws the sheet.
    std::function<void(QPrinter &printer, const std::function<void(QPrinter *)> &paint)> ShowPreview;

    std::unique_ptr<TEmr_Yz> Dictionaries;
    QString InpatientNo;
    int AdmissionCount = 0;
    int CurrentPage = 0;
    int RowsPerPage = 21;
    QString XjbzValue;
    QString DispensingPharmacy;
    QString LastAddTime;
    int LongTermCount = 0;
    int TemporaryCount = 0;
    OrderHistory qry1_bs;
    // The printed sheet's patient fields "姓名", "性别", "年龄", "科别", "床号", "住院号".
    struct SheetPatient {
        QString Name, Sex, Age, Dept, Bed, InpatientNo;
    } qry_user;

    static const char *const TimeFormat;
    static QString TimeText(const QDateTime &time);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Esc, the title-bar close and "退出" ask before unsaved rows are thrown away.
    void reject() override;

private:
    // The data module's context, database, HIS connection and signed-in user, taken when the window
    // is made.
    DocumentContext m_context;
    TDataBase &m_emr;
    SqlSession &m_his;
    QString m_userName;
    QString m_userDeptNo;
    void buildControls();
    void prepareGrids();
    void fillHeader();
    void readParameters();
    void readSheetHeader();
    void setGridCallbacks();
    void giveCheckBoxes(OrderGrid *grid, int row);
    void stampRow(OrderGrid *grid, int row);

    // Grid answers.
    bool canEdit(bool longTerm, int row, int column) const;
    bool isFrozen(bool longTerm, int row) const;
    int editorType(bool longTerm, int column, int row) const;
    static const QStringList &LongTermDrugKinds();
    static const QStringList &TemporaryDrugKinds();
    void selectCell(bool longTerm, int column, int row);
    bool enterKey(bool longTerm);
    void autoAdvance(bool longTerm, int oldRow, int newRow, bool appended);
    bool validate(bool longTerm, int column, int row, QString &value);
    QColor cellColor(bool longTerm, int row, int column) const;
    void fillFromItem(bool longTerm, int row, const QString &label, const QString &code);

    // Collection.
    bool rowIsBlank(OrderGrid *grid, int row) const;
    bool collectLongTerm(int row);
    bool collectTemporary(int row);
    bool fail(OrderGrid *grid, int row, int column, const QString &text);
    bool code(OrderGrid *grid, int row, TEmr_Yz::Table table, int column, QString *result);
    bool number(OrderGrid *grid, int row, int column, double *result);
    bool drugRow(OrderGrid *grid, int row, const QString &name, QString *yp, double *jl, QString *jldw, QString *kcdw);

    // Saving.
    // The loaded lines the user changed, by HH.
    QSet<int> editedLines(bool longTerm) const;
    bool writeList(bool longTerm);
    // Collects and writes one sheet and reloads it; false when nothing was stored.
    bool saveSheet(bool longTerm);
    void storeHistory();

    // Stopping.
    // The stop dialog for a line of a sheet: the chosen state, or empty when nothing is to be stored.
    QString askStopState(int row, int loadedLines);
    bool storeState(bool longTerm, int hh, const QString &state);

    // Printing.
    void printSheet(int mode);

    bool m_ready = false;
    // The sheets' writes on the HIS link.
    std::unique_ptr<OrderSheetStore> m_sheets;
    // What each loaded line held, by HH, for the long-term [0] and temporary [1] sheet.
    QHash<int, QVariantMap> m_loadedLines[2];
    // Lines of the last save that another seat had changed since the load: left as stored.
    QList<int> m_refusedLines;

public:
    QToolButton *btn_Add = nullptr;
    QToolButton *btn_Save = nullptr;
    QToolButton *btn_del = nullptr;
    QToolButton *btn_cancle = nullptr;
    QToolButton *RzToolButton1 = nullptr;
    QMenu *pm1 = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *AdvEdit1 = nullptr;
    QLineEdit *AdvEdit2 = nullptr;
    QLineEdit *AdvEdit3 = nullptr;
    QLineEdit *AdvEdit4 = nullptr;
    QLineEdit *AdvEdit5 = nullptr;
    QLineEdit *AdvEdit6 = nullptr;
    QLineEdit *DBAdvEdit1 = nullptr;
    QCheckBox *chk1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    OrderGrid *AdvStringGrid1 = nullptr;
    OrderGrid *AdvStringGrid2 = nullptr;
};
