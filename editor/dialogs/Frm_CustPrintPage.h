#pragma once

#include <QDialog>
#include <QVector>

struct DocumentContext;
class QAction;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataBase;

// "页面自定义大小": the custom paper sizes of EMR_CustPageSet, with new, change and delete.
class Tfm_CustPrintPage : public QDialog {
    Q_OBJECT
public:
    // Works on the context's database; without one it lists and stores nothing.
    Tfm_CustPrintPage(QWidget *owner, const DocumentContext &context);

    // 0: the boxes hold a new size; 1: they change the selected row.
    int EditMode = 0;

    void N1Click();
    void N2Click();
    void N3Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Stores the boxes when they are enabled and valid; true when a row was written.
    bool SaveEntry();

    QTableWidget *DBGridEh1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QAction *N1;
    QAction *N2;
    QAction *N3;

private:
    TDataBase *const m_db;
    struct Row {
        int id = 0;
        QString kind;
        int w = 0;
        int h = 0;
    };
    void load();
    void rowChanged();
    void setBoxesEnabled(bool enabled);
    void clearBoxes();
    const Row *selectedRow() const;

    QVector<Row> m_rows;
};
