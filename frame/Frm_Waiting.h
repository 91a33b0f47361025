#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// "请稍后": the shared non-modal wait window that long operations show with a text and a bar.
class Tfm_Waiting : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_Waiting(QWidget *owner = nullptr);

    QLabel *Label1;
    QProgressBar *ProgressBar1;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The program's wait window, made by the login window; null before.
extern Tfm_Waiting *fm_Waiting;
