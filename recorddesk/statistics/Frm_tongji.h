#pragma once

#include "recorddesk/statistics/scorestatistics.h"

#include <QAbstractTableModel>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class TDataBase;

// The rows of the statistics: the columns of EMR_TongJi with the admission count beside the
// inpatient number.
class ScoreStatisticsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<ScoreStatistics::Row> rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ScoreStatistics::Row> m_rows;
};

// "查询统计": the deducted points and grade of the scored admissions of one department (or all) and
// one of its doctors (or all).
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(QWidget *owner, TDataBase &db);

    // Keeps the clicked department the only one checked and lists its doctors.
    void Kb_ListClickCheck(QListWidgetItem *clicked);
    // "统计".
    void Button1Click();

    QListWidget *Kb_List;
    QComboBox *D_Box;
    QPushButton *Button1;
    QTableView *DBGrid1;
    QLabel *lbl_count;
    ScoreStatisticsModel *Model;

private:
    void FormCreate();
    QString checkedDepartment() const;

    TDataBase &m_db;
};
