#pragma once

#include "admindesk/users/nursebedstore.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

// "护士管床": the beds one ward nurse looks after, ticked in the list of every admission.
class Tfm_nursebr : public QDialog {
    Q_OBJECT
public:
    Tfm_nursebr(QWidget *owner, const QString &card, const QString &name);

private:
    // Ticks every line whose bed is one of the nurse's rows.
    void TickAssignedBeds();
    void setAllTicked(bool ticked);
    void suiButton3Click(); // 确  定

    NurseBedStore m_store;
    QString m_card;
    QString m_name;
    QTreeWidget *ListView1;
    QPushButton *suiButton1, *suiButton2, *suiButton3, *suiButton4;
};
