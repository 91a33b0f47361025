#pragma once

#include "nursedesk/station/stationhooks.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "基本设置": the hospital name, the first ward and department and the first user of a fresh
// installation. While the installation has users who may log in, one of them confirms it first with
// card and password, so that the dialog makes no login of its own. Closing it unsaved asks first.
class Tfm_SetFirst : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_SetFirst(QWidget *owner = nullptr, const StationHooks &station = {});

    void ComboBox1Change();
    void suiButton1Click();

    QLabel *Label3;
    QLineEdit *Edit1;     // hospital name
    QComboBox *ComboBox1; // department
    QLineEdit *Edit2;     // card
    QComboBox *ComboBox2; // ward
    QLineEdit *Edit3;     // name
    QLabel *Label2;
    QPushButton *suiButton1;

protected:
    void done(int result) override;

private:
    // An enabled user's card and password, asked and checked as the login does; false when cancelled
    // or wrong (told).
    bool confirmedByUser();

    StationHooks m_station;
    bool m_open = true;
};
