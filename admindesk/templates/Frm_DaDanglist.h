#pragma once

#include <QDialog>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDataBase;

namespace admindesk {

// "大纲列表": the standard outlines to check one of; at most one is checked at a time.
class Tfm_DaDanglist : public QDialog {
    Q_OBJECT
public:
    // Checks the first outline of that name, none when it is empty or matches none.
    Tfm_DaDanglist(QWidget *owner, const QString &preselected, TDataBase &db);

    // The id of the outline checked at OK.
    const QString &ChosenId() const { return m_chosen; }

private:
    void itemChanged(QListWidgetItem *item);
    void okClick();

    QString m_chosen;
    bool m_checking = false;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *btn_ok = nullptr;
    QPushButton *btn_cancel = nullptr;
};

}
