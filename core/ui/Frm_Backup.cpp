/*
 * Builds the backup and restore dialog and turns its buttons into settings in Emr_Backup or into a
 * file copy. Both pages are made in the constructor; the radio buttons then switch between the
 * manual and automatic mode and load the folder stored for it. A manual backup copies the live
 * database to a named file, and a restore copies a chosen file over the live database. Both go
 * through startCopy, which runs a Backup thread and feeds the progress bar. The automatic mode
 * copies nothing here: it only saves the folder, interval and begin.
 */
#include "core/ui/Frm_Backup.h"

#include "core/access/cemrerror.h"
#include "core/backup/backup.h"
#include "core/backup/restore.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString errorCaption = QStringLiteral("错误：");

// True only with a data module, an open database object and ConKind 2, the local file. The null
// tests come first, so the form can also be built before a data module exists.
bool localFile()
{
    return DMod && DMod->DataBase && DMod->ConKind == 2;
}

// Each button's id is its index in items, and the click handlers rely on that: rg1 uses 0 for
// manual, and rg2Click uses the id as an array index. Reordering the captions therefore changes
// their meaning. The button group comes back through group and is owned by the returned box.
QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items, QButtonGroup **group,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QHBoxLayout(box);
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), box);
        radio->setObjectName(name + QStringLiteral("_%1").arg(i));
        (*group)->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

// The name of a manual backup made now, such as "2012-08-09_14-30-05": a fixed form, because the
// system's date and time formats may hold "/" or a time-zone name.
QString nameForNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// Relative input is resolved against the program folder, not the current working directory:
// "dbbak" becomes the "dbbak" folder beside the program, while an absolute path keeps its place.
// Blank input gives the program folder itself. The path need not exist, and a file path works as
// well as a folder.
QString absoluteFolder(const QString &folder)
{
    return QDir::cleanPath(QDir(ProgramFolder::path()).absoluteFilePath(folder.trimmed()));
}

}

Tfm_Backup::Tfm_Backup(QWidget *owner, int mode) : QDialog(owner)
{
    setObjectName(QStringLiteral("Tfm_Backup"));
    setWindowTitle(QStringLiteral("备份与还原"));
    auto *layout = new QVBoxLayout(this);
    spgcntrl = new QTabWidget(this);
    spgcntrl->setObjectName(QStringLiteral("spgcntrl"));
    layout->addWidget(spgcntrl);
    buildBackupPage();
    buildRestorePage();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // This range is provisional; BackupProgress replaces the maximum with the one the running copy
    // reports.
    ProgressBar1->setRange(0, 10000);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    OpenDialog1 = new QFileDialog(this, QString(), DefaultFolder(), QStringLiteral("*.mdb"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    FolderDialog = new QFileDialog(this, QStringLiteral("数据库文件备份到:"));
    FolderDialog->setObjectName(QStringLiteral("FolderDialog"));
    FolderDialog->setFileMode(QFileDialog::Directory);
    FolderDialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);

    Edit_name->setText(nameForNow());
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Checking a button from code does not emit idClicked, so the handler is called by hand to
    // enable the right fields and load the stored folder. In mode 0 this step is skipped and the
    // path box keeps DefaultFolder().
    if (mode == 1) {
        rg1Items->button(1)->setChecked(true);
        rg1Click();
    }
}

QString Tfm_Backup::DefaultFolder()
{
    return QDir::toNativeSeparators(ProgramFolder::file(QStringLiteral("dbbak")));
}

void Tfm_Backup::buildBackupPage()
{
    suiTabSheet1 = new QWidget(spgcntrl);
    suiTabSheet1->setObjectName(QStringLiteral("suiTabSheet1"));
    spgcntrl->addTab(suiTabSheet1, QStringLiteral("备份数据库"));
    auto *grid = new QGridLayout(suiTabSheet1);
    grid->addWidget(new QLabel(QStringLiteral("备份路径:"), suiTabSheet1), 0, 0);
    Edit_path = makeNamed<QLineEdit>(suiTabSheet1, QStringLiteral("Edit_path"));
    Edit_path->setText(DefaultFolder());
    grid->addWidget(Edit_path, 0, 1);
    btn1 = makeNamed<QPushButton>(suiTabSheet1, QStringLiteral("btn1"), QStringLiteral("更改..."));
    grid->addWidget(btn1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("备份数据库名称:"), suiTabSheet1), 1, 0);
    Edit_name = makeNamed<QLineEdit>(suiTabSheet1, QStringLiteral("Edit_name"));
    grid->addWidget(Edit_name, 1, 1, 1, 2);
    rg1 = radioGroup(QStringLiteral("rg1"), QStringLiteral("备份方式"),
                     {QStringLiteral("手动备份"), QStringLiteral("自动备份")}, &rg1Items, suiTabSheet1);
    rg1Items->button(0)->setChecked(true);
    grid->addWidget(rg1, 2, 0, 1, 3);
    rg2 = radioGroup(QStringLiteral("rg2"), QString(), {QStringLiteral("月"), QStringLiteral("周"), QStringLiteral("天")},
                     &rg2Items, suiTabSheet1);
    // Button 1 is the week and matches the initial m_days of 7. The two must be changed together,
    // because rg2Click does not run for this preset.
    rg2Items->button(1)->setChecked(true);
    // The period fields start disabled because manual mode is preset above; rg1Click enables them
    // when the mode changes.
    rg2->setEnabled(false);
    grid->addWidget(rg2, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("自动备份周期"), suiTabSheet1), 4, 0);
    autobackuptype = makeNamed<QLineEdit>(suiTabSheet1, QStringLiteral("autobackuptype"));
    // The upper bound also keeps the product in saveAutomatic small: 36500 times 30 is 1,095,000,
    // well within an int. The validator still lets the field be left empty, so saveAutomatic tests
    // for that itself.
    autobackuptype->setValidator(new QIntValidator(0, 36500, autobackuptype));
    autobackuptype->setText(QStringLiteral("0"));
    autobackuptype->setEnabled(false);
    grid->addWidget(autobackuptype, 4, 1);
    auto *buttons = new QHBoxLayout;
    btn2 = makeNamed<QPushButton>(suiTabSheet1, QStringLiteral("btn2"), QStringLiteral("备份"));
    btn3 = makeNamed<QPushButton>(suiTabSheet1, QStringLiteral("btn3"), QStringLiteral("退出"));
    buttons->addStretch();
    buttons->addWidget(btn2);
    buttons->addWidget(btn3);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // The connections come after the presets, and the handlers use fields of this page, which all
    // exist by now.
    connect(btn1, &QPushButton::clicked, this, &Tfm_Backup::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &Tfm_Backup::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &Tfm_Backup::btn3Click);
    connect(rg1Items, &QButtonGroup::idClicked, this, &Tfm_Backup::rg1Click);
    connect(rg2Items, &QButtonGroup::idClicked, this, &Tfm_Backup::rg2Click);
}

void Tfm_Backup::buildRestorePage()
{
    stbsht1 = new QWidget(spgcntrl);
    stbsht1->setObjectName(QStringLiteral("stbsht1"));
    spgcntrl->addTab(stbsht1, QStringLiteral("还原数据库"));
    auto *layout = new QVBoxLayout(stbsht1);
    layout->addWidget(new QLabel(QStringLiteral("请点击“浏览”按钮选择备份数据库文件，默认存放在") + DefaultFolder(), stbsht1));
    auto *row = new QHBoxLayout;
    Edit1 = makeNamed<QLineEdit>(stbsht1, QStringLiteral("Edit1"));
    suiButton1 = makeNamed<QPushButton>(stbsht1, QStringLiteral("suiButton1"), QStringLiteral("浏览..."));
    row->addWidget(Edit1);
    row->addWidget(suiButton1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    suiButton2 = makeNamed<QPushButton>(stbsht1, QStringLiteral("suiButton2"), QStringLiteral("还原"));
    suiButton3 = makeNamed<QPushButton>(stbsht1, QStringLiteral("suiButton3"), QStringLiteral("退出"));
    buttons->addStretch();
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton3);
    layout->addLayout(buttons);
    auto *tips = new QGroupBox(QStringLiteral("温馨提示："), stbsht1);
    auto *tipLines = new QVBoxLayout(tips);
    tipLines->addWidget(new QLabel(QStringLiteral("1.点击“还原”数据库将恢复到过去的状态。"), tips));
    tipLines->addWidget(new QLabel(QStringLiteral("2.还原完毕请关闭程序重新运行！"), tips));
    layout->addWidget(tips);
    // Restoring means something only for the local database file.
    stbsht1->setEnabled(localFile());

    connect(suiButton1, &QPushButton::clicked, this, &Tfm_Backup::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_Backup::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_Backup::suiButton3Click);
}

// The value stops at the maximum: with a maximum of 3, the steps show 1, 2, 3 and then stay at 3.
// startCopy sets the bar back to 0 before each copy.
void Tfm_Backup::BackupProgress(int maximum)
{
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, maximum));
}

void Tfm_Backup::btn1Click()
{
    FolderDialog->setDirectory(absoluteFolder(Edit_path->text()));
    if (FolderDialog->exec() == QDialog::Accepted && !FolderDialog->selectedFiles().isEmpty())
        Edit_path->setText(QDir::toNativeSeparators(FolderDialog->selectedFiles().constFirst()));
}

// Shared by both modes, with rg1 deciding between copying now and saving the automatic settings.
// The folder is passed on as typed, so a relative path is stored relative and is resolved only
// when used.
void Tfm_Backup::btn2Click()
{
    const QString folder = Edit_path->text().trimmed();
    const QString absolute = absoluteFolder(folder);
    // mkdir returns false for a folder that already exists, so existence is tested first. It
    // creates one level only: for "a/b" the folder "a" must already be there.
    if (!QDir(absolute).exists() && !QDir().mkdir(absolute)) {
        CEmrError::ShowError(errorCaption, QStringLiteral("创建备份目录失败！"));
        return;
    }
    if (!localFile())
        return;
    if (rg1Items->checkedId() == 0)
        manualBackup(folder);
    else
        saveAutomatic(folder);
}

// The folder is stored and isautobackup set to 0 before the name is checked, so both settings stay
// even when the name is empty or the user declines to overwrite.
void Tfm_Backup::manualBackup(const QString &folder)
{
    TQuery query;
    DMod->DataBase->ExecSql(query,
                            QStringLiteral("update Emr_Backup set manualbackupdbpath = :path, isautobackup = 0 "
                                           "where id = 1"),
                            {{QStringLiteral(":path"), folder}}, false);
    // Emptiness is tested on the cleaned name, because that is what the file will be called.
    const QString name = Backup::CleanName(Edit_name->text());
    if (name.isEmpty()) {
        CEmrError::ShowError(errorCaption, QStringLiteral("备份数据库名称不能为空！"));
        return;
    }
    // A name of "2012-08-09_14-30-05" gives "2012-08-09_14-30-05.mdb" in the chosen folder.
    const QString target = QDir(absoluteFolder(folder)).filePath(name + QStringLiteral(".mdb"));
    if (QFileInfo::exists(target)
        && !CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("备份文件已存在，是否覆盖？")))
        return;
    startCopy(Restore::LiveDatabase(), target);
}

// The interval is stored in days, as the typed number times m_days: 2 with the week chosen gives
// 14, and 3 with the month gives 90, since a month counts as 30 days. The begin is today at 00:00,
// not the moment of saving.
void Tfm_Backup::saveAutomatic(const QString &folder)
{
    if (autobackuptype->text().trimmed().isEmpty()) {
        CEmrError::ShowError(errorCaption, QStringLiteral("请填写自动备份周期，默认单位为周！"));
        return;
    }
    TDataBase &database = *DMod->DataBase;
    TQuery query;
    database.ExecSql(query,
                     QStringLiteral("update Emr_Backup set backupdbpath = :path, isautobackup = 1, "
                                    "autobackuptimes = :times, autobackupbegintime = :begin where id = 1"),
                     {{QStringLiteral(":path"), folder},
                      {QStringLiteral(":times"), autobackuptype->text().trimmed().toInt() * m_days},
                      {QStringLiteral(":begin"), database.DateTimeValue(QDateTime(QDate::currentDate(), QTime(0, 0)))}},
                     false);
    // The running program's flag and the success message follow only a successful update, so
    // AutoBackup is not switched on for settings that were not stored.
    if (query.Failed())
        return;
    DMod->AutoBackup = true;
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("自动备份设置成功！"));
}

// Returns false when the thread refuses to start, and the object is then deleted here. After a
// successful start the object no longer belongs to the form, and m_thread, a QPointer, turns null
// by itself when it is freed.
bool Tfm_Backup::startCopy(const QString &source, const QString &target)
{
    auto *copy = new Backup(true, source, target, DMod ? DMod->DataBase.get() : nullptr);
    // Connected before Start so that no early step is missed. The blocking connection makes the
    // copy wait until the form has handled each step, so the interface thread must never wait for
    // the copy: the two would block each other.
    connect(copy, &Backup::Progress, this, &Tfm_Backup::BackupProgress, Qt::BlockingQueuedConnection);
    ProgressBar1->setValue(0);
    if (!copy->Start()) {
        delete copy;
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("数据库正在备份或还原，请稍候再试！"));
        return false;
    }
    // The copy may outlive the form; it frees itself once it ended.
    connect(copy, &QThread::finished, copy, &QObject::deleteLater);
    m_thread = copy;
    return true;
}

// Falls back to the text now in the path box when there is no database or no row with id 1, so the
// caller's setText leaves the box as it was. The column must be one of the two selected here.
QString Tfm_Backup::storedFolder(const QString &column) const
{
    TQuery query;
    if (!DMod || !DMod->DataBase
        || DMod->DataBase->ExecSql(query, QStringLiteral("select backupdbpath, manualbackupdbpath from Emr_Backup "
                                                         "where id = 1")) == 0)
        return Edit_path->text();
    return query.AsString(column);
}

void Tfm_Backup::btn3Click()
{
    close();
}

// Runs on a click and once from the constructor, so it reads the mode from rg1Items instead of
// taking the id. Switching modes replaces a path typed but not yet saved with the stored one.
void Tfm_Backup::rg1Click()
{
    const bool manual = rg1Items->checkedId() == 0;
    Edit_name->setEnabled(manual);
    autobackuptype->setEnabled(!manual);
    rg2->setEnabled(!manual);
    btn2->setText(manual ? QStringLiteral("备份") : QStringLiteral("保存"));
    Edit_path->setText(storedFolder(manual ? QStringLiteral("manualbackupdbpath") : QStringLiteral("backupdbpath")));
}

void Tfm_Backup::rg2Click()
{
    // The order follows the captions of rg2: month, week, day. With no button checked checkedId()
    // is -1, which the clamp turns into 0 and so into 30 days. The new factor reaches the database
    // only through saveAutomatic.
    static const int days[] = {30, 7, 1};
    m_days = days[std::clamp(rg2Items->checkedId(), 0, 2)];
}

void Tfm_Backup::suiButton1Click()
{
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
        Edit1->setText(QDir::toNativeSeparators(OpenDialog1->selectedFiles().constFirst()));
}

void Tfm_Backup::suiButton2Click()
{
    // The page's enabled state was set when the form was built; this asks again at the moment of
    // the click.
    if (!localFile())
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要还原数据库!")))
        return;
    const QString file = Edit1->text().trimmed();
    if (file.isEmpty()) {
        CEmrError::ShowError(errorCaption, QStringLiteral("请先选择备份数据库文件！"));
        return;
    }
    // This test has to come before startCopy, because the copy writes over the live database.
    if (!Restore::IsEmrDatabase(absoluteFolder(file))) {
        CEmrError::ShowError(errorCaption, QStringLiteral("所选文件不是本系统的数据库备份，不能还原！"));
        return;
    }
    // The reverse of manualBackup: here the live database is the target.
    startCopy(file, Restore::LiveDatabase());
}

void Tfm_Backup::suiButton3Click()
{
    close();
}
