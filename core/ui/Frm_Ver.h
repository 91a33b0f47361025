#pragma once

#include "core/upgrade/schemaupgrade.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;
class TDataBase;

// The upgrade window "版本升级": opened modally by the login window when the database's version
// sorts before the program's, it runs the upgrade once, 500 ms after it was made, shows each step
// on its status line and progress bar, and closes itself at the end.
class Tfm_Ver : public QDialog, public SchemaUpgrade::Progress {
    Q_OBJECT
public:
    // Works on the data module's database object.
    Tfm_Ver(QWidget *owner, const QString &databaseVersion);
    Tfm_Ver(QWidget *owner, const QString &databaseVersion, TDataBase &db);

    // Makes the login window open this window for its upgrade (the program's login hook).
    static void InstallLoginHook();

    void Timer1Timer();
    bool SaveVersion();
    void RunUpdateTable(const QString &databaseVersion);
    bool IsUpdateApplied(const QString &id);

    // The run failed past recovery; the program must end without logging in.
    bool Terminated() const { return m_terminated; }
    SchemaUpgrade::Result LastResult() const { return m_result; }

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;

    void Status(const QString &text) override;
    void Advance() override;
    void Pump() override;

private:
    void build();

    TDataBase &m_db;
    const QString m_databaseVersion;
    bool m_terminated = false;
    SchemaUpgrade::Result m_result = SchemaUpgrade::Result::NothingToDo;
};
