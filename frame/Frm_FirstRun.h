#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "基本设置" in its least form: the confirmation that nursedesk's first run is done. It stands in
// for the first-run settings until they are linked in (ProgramServices::runFirstSettings).
class Tfm_FirstRun : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_FirstRun(QWidget *owner = nullptr);

    QLabel *lbl_note;
    QPushButton *bu_ok;
    QPushButton *bu_cancel;
};
