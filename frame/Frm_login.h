#pragma once

#include "frame/programservices.h"

#include <QDialog>
#include <memory>

class OperationLog;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TEmrYHRZ;

// The login window of every program. It brings the schema up to date, makes the process-wide
// objects (operation log, login policy, wait window), authenticates a user by work-card number and
// password, shows the program's main window modally and comes back when it closes. Closing it
// ends the program; in local-database mode doctordesk may first run the automatic backup.
class Tfm_login : public QDialog {
    Q_OBJECT
public:
    // The window keeps a copy of the program's services.
    explicit Tfm_login(const ProgramServices &services = ProgramServices(), QWidget *owner = nullptr);
    ~Tfm_login() override;

    // True when the window may not run (the skin plug-in is missing); it closes as soon as shown.
    // The window ended the program before a login (missing skin plug-in, failed upgrade).
    bool Ended() const { return m_ended; }

    // The backup copy's progress: sets the wait window's bar maximum and advances it by one.
    void BackupProgress(int maximum);

    // The program's private messages, from its channel or from inside the program: 1600 backup
    // progress (parameter: the bar's maximum), 1500 a backup was made, 1800 a backup was restored.
    enum Message { BackupMade = 1500, BackupProgressMessage = 1600, BackupRestored = 1800 };
    void WndProc(int message, qint64 parameter = 0);

    QLabel *Image1;
    QFrame *pnl1;
    QLabel *img1;
    QLabel *lbl1;
    QLabel *lbl2;
    QLabel *Label5;
    QComboBox *co_gzkh;
    QLineEdit *ed_gzkl;
    QLineEdit *edt_gzry;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *btn1 = nullptr;
    QLabel *Label1 = nullptr;      // nursedesk: the maker's web site
    QLabel *LinkLabel1 = nullptr;  // nursedesk: "忘记工作口令?"
    // The header band of the look without skin pictures.
    QFrame *pnl_head = nullptr;
    QLabel *lbl_caption = nullptr;
    QLabel *lbl_hospital = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormClose();
    void co_gzkhExit();
    // What Enter does in the control watched: sign in, press the button, or move on.
    void enterIn(QObject *watched);
    void bu_okClick();
    void btn1Click();
    void checkVersion();
    void firstRun();
    void addRecoveryLinks();
    void applyDefaultLook();
    void applyBranding(int variant);
    QString knownHospitalName() const;
    bool runBackup(const QString &folder);
    void reopenDatabase();
    void firstStartTip();
    void startUpdater();
    void saveRightsGroupFile(const QString &card);
    void showMainWindow();
    void centre();

    ProgramServices m_services;
    std::unique_ptr<OperationLog> m_log;
    std::unique_ptr<TEmrYHRZ> m_policy;
    bool m_ended = false;
    bool m_shown = false;
    bool m_closed = false;
};

// The running login window; null before it is made and after it is freed.
extern Tfm_login *fm_login;
