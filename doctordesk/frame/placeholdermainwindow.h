#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The main window a program shows after its login until its own frame is linked in: a title band
// with the program's title, the signed-in user and the exit command over an empty frame.
class PlaceholderMainWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(QWidget *owner = nullptr);

    QLabel *lbl_title;
    QLabel *lbl_user;
    QPushButton *btn_exit;
};
