#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// "合并病历": the records of one inpatient number, in order of creation, from which the doctor
// chooses those to merge and arranges their order. Nothing is written; the caller reads items.
class Tfm_combinebl : public QDialog {
    Q_OBJECT
public:
    Tfm_combinebl(QWidget *owner, const QString &zhuYuanNo);

    // The chosen record numbers, top to bottom; filled by "确  定".
    QStringList items;

    QListWidget *ListBox1;
    QListWidget *ListBox2;
    QPushButton *suiButton1; // "添  加"
    QPushButton *suiButton2; // "撤 销"
    QPushButton *suiButton5; // "全 选"
    QPushButton *suiButton6; // "全不选"
    QPushButton *suiButton7; // "向上"
    QPushButton *suiButton8; // "向下"
    QPushButton *suiButton3; // "确  定"
    QPushButton *suiButton4; // "退  出"

    void suiButton1Click();
    void suiButton2Click();
    void suiButton5Click();
    void suiButton6Click();
    void suiButton7Click();
    void suiButton8Click();
    void suiButton3Click();

private:
    void fill(const QString &zhuYuanNo);
    static void moveSelected(QListWidget *from, QListWidget *to);
};
