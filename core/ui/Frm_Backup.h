#pragma once

#include "core/backup/backup.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// "备份与还原": backs up the local database file by hand, keeps the settings of the automatic
// backup in Emr_Backup and restores a backup over the database. With the server database the
// buttons store and copy nothing. Copies run on a Backup thread that may outlive the form.
class Tfm_Backup : public QDialog {
    Q_OBJECT
public:
    // mode: the backup mode chosen at opening, 0 manual, 1 automatic.
    explicit Tfm_Backup(QWidget *owner = nullptr, int mode = 0);

    // The folder of backups until the user picks one: "dbbak" in the program folder.
    static QString DefaultFolder();

    // A step of the running copy: sets the bar's maximum and advances it by one.
    void BackupProgress(int maximum);

    // The last copy this form started; null once it ended and was freed.
    Backup *LastThread() const { return m_thread; }

    QTabWidget *spgcntrl;
    QWidget *suiTabSheet1;
    QWidget *stbsht1;
    QProgressBar *ProgressBar1;
    QLineEdit *Edit_path;
    QPushButton *btn1;
    QLineEdit *Edit_name;
    QGroupBox *rg1;
    QButtonGroup *rg1Items;
    QGroupBox *rg2;
    QButtonGroup *rg2Items;
    QLineEdit *autobackuptype;
    QPushButton *btn2;
    QPushButton *btn3;
    QLineEdit *Edit1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton3;
    QFileDialog *OpenDialog1;
    QFileDialog *FolderDialog;

private:
    void buildBackupPage();
    void buildRestorePage();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void rg1Click();
    void rg2Click();
    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
    void manualBackup(const QString &folder);
    void saveAutomatic(const QString &folder);
    bool startCopy(const QString &source, const QString &target);
    QString storedFolder(const QString &column) const;

    int m_days = 7;
    QPointer<Backup> m_thread;
};
