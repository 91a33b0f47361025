#pragma once

#include "frame/programservices.h"

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class Tfm_emrinfo;

// The main window a program shows after its login until its own frame is linked in: a title band
// with the program's title, the signed-in user and the exit command, and a row with the commands of
// the core that the program offers (backup and restore, operation log, news) over an empty frame.
class PlaceholderMainWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(const ProgramServices &services = ProgramServices(), QWidget *owner = nullptr);

    QLabel *lbl_title;
    QLabel *lbl_user;
    QLabel *lbl_patient;  // the current patient, written by the program's patient list page
    QPushButton *btn_exit;
    // Null where the program has no such command.
    QPushButton *btn_backup = nullptr;        // "备份与还原"
    QPushButton *btn_autobackup = nullptr;    // admindesk: "自动备份"
    QPushButton *btn_manualbackup = nullptr;  // admindesk: "手动备份"
    QPushButton *btn_restore = nullptr;       // admindesk: "还原数据库"
    QPushButton *btn_ShowRz = nullptr;        // "操作日志"
    QPushButton *btn_emrinfo = nullptr;       // "病历资讯"
    // The pages the program gave (ProgramServices::pages); null when it has none.
    QTabWidget *pgc_pages = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addCommand(QHBoxLayout *row, const QString &name, const QString &caption);
    void openBackup(int mode, bool restorePage);

    Tfm_emrinfo *m_news = nullptr;
    bool m_shown = false;
};
