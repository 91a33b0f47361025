#pragma once

#include <QDialog>

// The main window a program shows after its login until its own frame is linked in: the
// program's title and an exit command.
class PlaceholderMainWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(QWidget *owner = nullptr);
};
