#pragma once

#include "nursedesk/station/stationgroups.h"

#include <QDialog>
#include <QVector>

class QAction;
class QButtonGroup;
class QInputDialog;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDataBase;

// "用户组编辑": the station's rights groups, each holding one of three levels over other users'
// records (browse, modify, delete). "新增", "修改" and "删除" of the menu bar create, rename and delete
// a group; "确定" stores the chosen group's level.
class Tfm_PowerGroup : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_PowerGroup(QWidget *owner = nullptr);

    QAction *N1; // "新增"
    QAction *N2; // "修改"
    QAction *N3; // "删除"
    QTableWidget *DBGrid1;
    QButtonGroup *RadioGroup1; // ids 0 browse, 1 modify, 2 delete
    QPushButton *suiButton1;   // "确定"
    QPushButton *suiButton2;   // "退出"

private:
    void reload(int chooseId = -1);
    void showLevel();
    const StationGroups::Group *current() const;
    void newClick();
    void changeClick();
    void deleteClick();
    void okClick();
    // The name typed in the input dialog; false when it was cancelled.
    bool askName(const QString &preset, QString *name);
    void stored(StationGroups::Result result, int id);

    TDataBase &m_db;
    QVector<StationGroups::Group> m_groups;
};
