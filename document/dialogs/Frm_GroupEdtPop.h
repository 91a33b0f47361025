#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDataBase;

// "元素组属性": type (data group), name and permission of one element group.
class Tfm_GroupEdtPop : public QDialog {
    Q_OBJECT
public:
    // guid empty for a new group; otherwise the group's row presets the fields. Without a database
    // the lists stay empty.
    Tfm_GroupEdtPop(QWidget *owner, TDataBase *db, const QString &guid);

    void FillKinds();

    // After OK; the name stays in Edt_Name.
    QString KindID;
    int PowerNo = 0;

    QLineEdit *Edt_Name;
    QComboBox *cb_kind;
    QComboBox *cb_power;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void okClick();

    TDataBase *m_db;
};
