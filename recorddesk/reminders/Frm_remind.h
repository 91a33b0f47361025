#pragma once

#include "recorddesk/reminders/writereminders.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataBase;

namespace recorddesk {

// The reminders' list: one row per admission and item still to write.
class ReminderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ZhuYuanNo, Name, Count, ItemName, Event, Limit, Remaining, Unlocked, Columns };

    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<WriteReminders::Row> rows);
    const WriteReminders::Row &row(int index) const { return m_rows.at(index); }
    void markUnlocked(int index);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<WriteReminders::Row> m_rows;
};

// "工作提醒": the limited record items the filtered admissions have not written, with the time left;
// "解锁" logs the release of the selected item, "解锁日志" lists the log.
class Tfm_remind : public QDialog {
    Q_OBJECT
public:
    // operatorName: the signed-in user, written into the log.
    Tfm_remind(QWidget *owner, TDataBase &db, const QString &operatorName);

    void Button1Click(); // 查询
    void Button2Click(); // 解锁
    void Button3Click(); // 解锁日志

    QLineEdit *Edit1;     // 床位
    QLineEdit *Edit2;     // 住院号
    QLineEdit *Edit3;     // 姓名
    QComboBox *ComboBox1; // 状态
    QComboBox *ComboBox2; // 科室
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QTableView *ListView2;
    ReminderModel *Model;

private:
    TDataBase &m_db;
    QString m_operator;
};

} // namespace recorddesk
