#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "关于系统": the workstation's version.
class Tfm_about : public QDialog {
    Q_OBJECT
public:
    Tfm_about(QWidget *owner, const QString &version);

    QLabel *lblver;
    QPushButton *suiButton1;  // "确定", the default button
};
