/*
 * Exports chosen admissions to a .br patient file, or imports them from such files, with one
 * dialog whose mode is fixed at construction. ListView1 is the shared state: FillPatientList fills
 * it from the database for an export, suiButton5Click from opened files for an import, and the
 * confirm button works on the rows that are checked. PatientFileStore reads and writes the files,
 * while this dialog asks the questions, shows the progress and reports the outcome. An export may
 * be followed by deleting the exported admissions, which happens only once the file is in place.
 * The rows are read by column position, so both ways of filling the list must keep the same column
 * order.
 */
#include "patients/Frm_brdcr.h"

#include "core/access/cemrerror.h"
#include "core/access/temrrz.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "document/filedialogs.h"
#include "patients/admissionactions.h"
#include "patients/patientfilestore.h"
#include "platform/messageservice.h"
#include "platform/placedfile.h"
#include "platform/programfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

const QString kHint = QStringLiteral("提示：");
const QString kFilter = QStringLiteral("*.br (*.br)");
// Positions in a row of ListView1: 0 is the name, 1 the inpatient number, 6 the admission count, 7
// the attending doctor's card and 8 the path of the file the row came from. The header labels,
// both fill loops and the readers of the rows depend on them.
constexpr int CountColumn = 6;
constexpr int PathColumn = 8;

void tell(const QString &text)
{
    CEmrError::ShowError(kHint, text);
}

void tellDone(const QString &text)
{
    CEmrError::ShowDone(kHint, text);
}

// Gives the folder in which the file dialogs start and creates it when needed; mkpath also
// succeeds if it already exists. A failure is reported here, so callers just stop.
bool patientFolder(QString *folder)
{
    *folder = ProgramFolder::file(QStringLiteral("患者"));
    if (QDir().mkpath(*folder))
        return true;
    CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("创建目录失败！"));
    return false;
}

// The progress of a store's run on the bar.
PatientFileStore::Progress progressOn(QProgressBar *bar)
{
    // The bar is captured as a plain pointer and must outlive the returned function. A total of 0
    // is not passed on, because a QProgressBar whose minimum and maximum are both 0 turns into a
    // busy indicator.
    return [bar](int done, int total) {
        if (total > 0)
            bar->setMaximum(total);
        bar->setValue(done);
    };
}

} // namespace

// The form comes first, since everything after it fills or hides its widgets. The store gets the
// user's work number, name and department as the importer.
Tfm_BrDCR::Tfm_BrDCR(QWidget *owner, const DocumentContext &context, bool importMode, bool nurse)
    : QDialog(owner)
    , m_context(context)
    , m_importMode(importMode)
    , m_nurse(nurse)
{
    setObjectName(QStringLiteral("fm_BrDCR"));
    setWindowTitle(QStringLiteral("患者导出导入"));
    buildForm();
    if (!m_context.database)
        return;
    const DocumentUser user = m_context.User();
    m_store = std::make_unique<PatientFileStore>(database(),
                                                 PatientFileStore::Importer{user.workNumber, user.name, user.deptNo});
    cbbgzkh->addItem(QStringLiteral("全部"));
    TQuery doctors;
    database().ExecSql(doctors,
                       QStringLiteral("select GZKH from EMR_YHB where Zt <> 0 and DoctorWorkStation <> 0 and KBBH = :dept"),
                       {{QStringLiteral(":dept"), user.deptNo}});
    // The cards are trimmed because findText below matches the whole text exactly.
    for (doctors.First(); !doctors.Eof(); doctors.Next())
        cbbgzkh->addItem(doctors.AsString(QStringLiteral("GZKH")).trimmed());
    const int own = cbbgzkh->findText(user.workNumber);
    // A user who is not among the listed doctors gets index -1, which makes currentText() empty;
    // that is not the same filter as 全部.
    cbbgzkh->setCurrentIndex(own >= 0 ? own : -1);
    // The filters belong to the export only, opening files to the import only, and deleting after
    // the export is not offered to a nurse.
    Panel3->setVisible(!importMode);
    chkdel->setVisible(!importMode && !nurse);
    suiButton5->setVisible(importMode);
    // An import starts with an empty list, which suiButton5Click fills.
    if (!importMode)
        FillPatientList();
}

// Needs a database in the context; the constructor and FillPatientList test for one before they
// call it.
TDataBase &Tfm_BrDCR::database() const
{
    return *m_context.database;
}

// Defined here, where the included header makes PatientFileStore complete, as its smart pointer
// needs the full type to delete it.
Tfm_BrDCR::~Tfm_BrDCR() = default;

void Tfm_BrDCR::buildForm()
{
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *filters = new QGridLayout(Panel3);
    filters->setContentsMargins(0, 0, 0, 0);
    int cell = 0;
    // Lays the filters out four to a row, each taking two grid columns for label and field. The
    // sixth one has cell 5, so it goes to row 1 with its label in column 2 and its field in column
    // 3. The order of the add calls is therefore the order on screen.
    auto add = [&](const char *name, const QString &label, QWidget *field) {
        field->setObjectName(QString::fromLatin1(name));
        filters->addWidget(new QLabel(label, Panel3), cell / 4, (cell % 4) * 2);
        filters->addWidget(field, cell / 4, (cell % 4) * 2 + 1);
        ++cell;
    };
    auto date = [this] {
        auto *e = new QLineEdit(Panel3);
        e->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
        return e;
    };
    add("edt_BinAnno", QStringLiteral("病案号:"), edt_BinAnno = new QLineEdit(Panel3));
    add("Edit1", QStringLiteral("住院号:"), Edit1 = new QLineEdit(Panel3));
    add("Edit2", QStringLiteral("姓名:"), Edit2 = new QLineEdit(Panel3));
    add("suiEdit1", QStringLiteral("床位:"), suiEdit1 = new QLineEdit(Panel3));
    add("RzDateTimeEdit1", QStringLiteral("入院日期:"), RzDateTimeEdit1 = date());
    add("RzDateTimeEdit2", QStringLiteral("至:"), RzDateTimeEdit2 = date());
    add("RzDateTimeEdit3", QStringLiteral("出院日期:"), RzDateTimeEdit3 = date());
    add("RzDateTimeEdit4", QStringLiteral("至:"), RzDateTimeEdit4 = date());
    add("ComboBox1", QStringLiteral("状态:"), ComboBox1 = new QComboBox(Panel3));
    ComboBox1->addItems({QStringLiteral("全部"), QStringLiteral("在院"), QStringLiteral("出院")});
    // Starts on 在院, so the first listing asks for that state.
    ComboBox1->setCurrentIndex(1);
    add("cbbgzkh", QStringLiteral("工作卡号:"), cbbgzkh = new QComboBox(Panel3));
    // The choice has no effect for a nurse, as FillPatientList then passes 全部 whatever the box
    // shows.
    if (m_nurse)
        cbbgzkh->setEnabled(false);
    btnquery = new QPushButton(QStringLiteral("查找"), Panel3);
    btnquery->setObjectName(QStringLiteral("btnquery"));
    // Ten filters have been added, so the button takes the next cell, row 2 and column 4.
    filters->addWidget(btnquery, cell / 4, (cell % 4) * 2);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(PathColumn + 1);
    ListView1->setHeaderLabels({QStringLiteral("姓名"), QStringLiteral("住院号"), QStringLiteral("病案号"),
                                QStringLiteral("性别"), QStringLiteral("床位"), QStringLiteral("状态"),
                                QStringLiteral("入院次数"), QStringLiteral("主治医生工作卡号")});
    ListView1->setColumnHidden(PathColumn, true);
    // Hidden columns keep their text, so checkedAdmissions and importChecked still read the count
    // and the path from them.
    ListView1->setColumnHidden(CountColumn, m_nurse);
    ListView1->setColumnHidden(CountColumn + 1, m_nurse);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    suiButton1 = button("suiButton1", QStringLiteral("全  选"));
    suiButton2 = button("suiButton2", m_nurse ? QStringLiteral("全不选") : QStringLiteral("清  空"));
    suiButton5 = button("suiButton5", QStringLiteral("打开文件"));
    chkdel = new QCheckBox(QStringLiteral("导出并从数据库中删除"), this);
    chkdel->setObjectName(QStringLiteral("chkdel"));
    suiButton3 = button("suiButton3", QStringLiteral("确  定"));
    suiButton4 = button("suiButton4", QStringLiteral("取  消"));
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(suiButton1), static_cast<QWidget *>(suiButton2),
                       static_cast<QWidget *>(suiButton5), static_cast<QWidget *>(chkdel)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(suiButton3);
    buttons->addWidget(suiButton4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel3);
    layout->addWidget(ListView1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(820, 520);

    auto checkAll = [this](bool on) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            ListView1->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    };
    // checkAll is captured by copy because the local lambda is gone by the time a button is
    // clicked.
    connect(suiButton1, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
    connect(suiButton2, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_BrDCR::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_BrDCR::suiButton5Click);
    connect(btnquery, &QPushButton::clicked, this, &Tfm_BrDCR::FillPatientList);
}

// Rebuilds the list from the filter fields, which also drops all check marks. The department is
// taken from the user and not from a field.
void Tfm_BrDCR::FillPatientList()
{
    ListView1->clear();
    if (!m_context.database)
        return;
    TDataBase::PatientFilter filter;
    filter.BingAnHao = edt_BinAnno->text().trimmed();
    filter.ZhuYuanNo = Edit1->text().trimmed();
    filter.PeopleName = Edit2->text().trimmed();
    filter.RuYuanDateFrom = RzDateTimeEdit1->text().trimmed();
    filter.ChuangHao = suiEdit1->text().trimmed();
    filter.RuYuanDateTo = RzDateTimeEdit2->text().trimmed();
    filter.State = ComboBox1->currentText();
    filter.Department = m_context.User().deptNo;
    filter.ChuYuanDateFrom = RzDateTimeEdit3->text().trimmed();
    filter.ChuYuanDateTo = RzDateTimeEdit4->text().trimmed();
    filter.ZhuZhiYiSheng = m_nurse ? QStringLiteral("全部") : cbbgzkh->currentText();
    TQuery rows;
    database().QueryPatients(rows, filter);
    // Testing Failed() first leaves the list empty when the query did not succeed.
    for (rows.First(); !rows.Failed() && !rows.Eof(); rows.Next()) {
        QStringList texts;
        // These eight columns must follow the header labels, with ruyuancount at CountColumn. The
        // path column stays empty, since these rows come from no file.
        for (const char *column : {"PeopleName", "ZhuYuanNo", "BingAnHao", "Sex", "chuanghao", "PeopleEmrState",
                                   "ruyuancount", "ZhuZhiYiShengUid"})
            texts << rows.AsString(QString::fromLatin1(column)).trimmed();
        auto *item = new QTreeWidgetItem(ListView1, texts);
        // Setting a state, even unchecked, is what gives the row its check box.
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Returns copies of the number and count texts, so the result stays valid when rows are deleted
// later.
QList<Tfm_BrDCR::Admission> Tfm_BrDCR::checkedAdmissions() const
{
    QList<Admission> admissions;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            admissions.append({item->text(1), item->text(CountColumn)});
    }
    return admissions;
}

void Tfm_BrDCR::suiButton3Click()
{
    if (checkedAdmissions().isEmpty()) {
        tell(QStringLiteral("请先选择患者！"));
        return;
    }
    if (m_importMode)
        importChecked();
    else
        exportChecked();
}

// Needs at least one checked row, which suiButton3Click has made sure of; with none the where
// clause would have no condition.
void Tfm_BrDCR::exportChecked()
{
    const QList<Admission> admissions = checkedAdmissions();
    QStringList tests;
    SqlParams params;
    // Where the list reads no admission count, a patient stands for every admission of the number.
    for (const Admission &a : admissions) {
        // The size of the parameter list numbers the placeholders, which keeps them unique. Two
        // admissions with counts give :z0 and :c1, then :z2 and :c3; one without a count uses up a
        // single number.
        const int n = params.size();
        params.append({QStringLiteral(":z%1").arg(n), a.first});
        if (a.second.isEmpty()) {
            tests << QStringLiteral("ZhuYuanNo = :z%1").arg(n);
            continue;
        }
        tests << QStringLiteral("(ZhuYuanNo = :z%1 and RuYuanCount = :c%2)").arg(n).arg(n + 1);
        params.append({QStringLiteral(":c%1").arg(n + 1), a.second.toInt()});
    }
    TQuery rows;
    database().ExecSql(rows,
                       QStringLiteral("select * from EMR_DOC_EMR_INFO where %1 order by ZhuYuanNo, RuYuanCount")
                           .arg(tests.join(QStringLiteral(" or "))),
                       params);
    // A failed query counts as a failed export and no file name is asked for.
    const int result = rows.Failed() ? 1 : ExportToFile(rows, ProgressBar1);
    if (result == 0)
        tellDone(QStringLiteral("导出成功！"));
    else
        tell(QStringLiteral("导出失败！"));
    // Deleting comes last and depends on result 0, so nothing is removed from the database unless
    // the file was written and put in place.
    if (result == 0 && chkdel->isChecked() && !m_nurse)
        deleteExported(admissions);
}

// Returns 0 when the file is in place, 2 when no file name was chosen and 1 for everything else,
// including a refusal to replace an existing file. The caller treats only 0 as success.
int Tfm_BrDCR::ExportToFile(TQuery &admissions, QProgressBar *progress)
{
    QString folder;
    if (!patientFolder(&folder))
        return 1;
    QString path = FileDialogs::saveFile(this, QString(), folder, kFilter, QString());
    if (path.isEmpty())
        return 2;
    // A bare name such as ward becomes ward.br, while a name with any suffix is kept. This comes
    // before the test for an existing file, so the question is about the name that is really used.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".br");
    const QFileInfo target(path);
    if (target.exists() && !CEmrError::Confirm(kHint, QStringLiteral("文件已存在，是否替换?")))
        return 1;
    // The file is made complete under a private name and then put in place: the full identity of
    // the patients is inside, so only the owner may read it.
    PlacedFile placed(path);
    if (!placed.Create())
        return 1;
    const bool written = m_store->Export(placed.FileName(), admissions, progressOn(progress));
    // Place() is reached only after a complete export; otherwise the file under the private name
    // is not moved to the target.
    return written && placed.Place() ? 0 : 1;
}

// Deletes only admissions whose doctor card equals the user's work number. The others, and those
// for which Delete did not answer Deleted, stay in the list and are named to the user at the end.
void Tfm_BrDCR::deleteExported(const QList<Admission> &admissions)
{
    const DocumentUser user = m_context.User();
    AdmissionActions actions(database(), TEmrRz::current(), user.name, user.workNumber);
    QStringList kept;
    for (const Admission &a : admissions) {
        const bool own = actions.DoctorCard(a.first, a.second) == user.workNumber;
        if (own && actions.Delete(a.first, a.second) == AdmissionActions::DeleteResult::Deleted) {
            // Runs backwards because deleting an item takes it out of the tree and moves the later
            // rows up by one.
            for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
                QTreeWidgetItem *item = ListView1->topLevelItem(i);
                if (item->text(1) == a.first && item->text(CountColumn) == a.second)
                    delete item;
            }
        } else {
            kept << actions.PeopleName(a.first, a.second) + QLatin1Char('(') + a.first + QLatin1Char(')');
        }
    }
    if (!kept.isEmpty())
        tell(QStringLiteral("以下患者未从数据库中删除：") + kept.join(QStringLiteral("、")));
}

void Tfm_BrDCR::suiButton5Click()
{
    QString folder;
    if (!patientFolder(&folder))
        return;
    const QStringList files = FileDialogs::openFiles(this, QString(), folder, kFilter);
    if (files.isEmpty())
        return;
    // Cleared only after files were chosen, so cancelling the dialog keeps the present list. Each
    // new choice replaces the earlier one.
    ListView1->clear();
    for (const QString &path : files) {
        // A file that is no patient file (damaged, empty, text, another table's) is named, not skipped silently.
        const QString refused = QStringLiteral("“%1”不是可读的病人交换文件，未列出").arg(QFileInfo(path).fileName());
        TQuery rows;
        if (!m_store->List(path, rows)) {
            tell(refused);
            continue;
        }
        for (rows.First(); !rows.Failed() && !rows.Eof(); rows.Next()) {
            QStringList texts;
            // Takes the first eight columns by position, 0 to 7, so the rows from List must be in
            // the order of the list's columns. The path added next lands in column 8, PathColumn.
            for (int c = 0; c < CountColumn + 2; ++c)
                texts << rows.Value(c).toString().trimmed();
            texts << QFileInfo(path).absoluteFilePath();
            new QTreeWidgetItem(ListView1, texts);
        }
    }
    // Everything read from the files starts checked, unlike the export list, so confirming at once
    // imports all of it.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// Each chosen row carries its own file path, so one run can import from several files and the same
// admission listed from two files stays two entries.
void Tfm_BrDCR::importChecked()
{
    QList<FileAdmission> chosen;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            chosen.append({item->text(PathColumn), {item->text(1), item->text(CountColumn)}});
    }
    QStringList failed;
    const int imported = ImportAdmissions(chosen, ProgressBar1, &failed);
    if (!failed.isEmpty())
        tell(QStringLiteral("以下患者导入失败：") + failed.join(QStringLiteral("、")));
    // With 3 imported and 2 in failed, the names of the two come first and then the summary 导入完成：3
    // 条，未导入 2 条. The plain success message needs at least one import and an empty failed list.
    if (imported == 0)
        tell(QStringLiteral("导入失败！"));
    else if (!failed.isEmpty())
        tell(QStringLiteral("导入完成：%1 条，未导入 %2 条").arg(imported).arg(failed.size()));
    else
        tellDone(QStringLiteral("导入成功！"));
    // A partial import also closes the dialog as accepted, because the database has changed; with
    // nothing imported it stays open for another try.
    if (imported > 0)
        accept();
}

// Answers whether an admission may be imported: true without a question when the patient does not
// exist yet or the user has already answered All. The count is not used, so the question names
// only the inpatient number.
bool Tfm_BrDCR::ReplaceExistingPatient(const QString &zhuYuanNo, const QString &, bool exists)
{
    if (!exists || !m_askReplace)
        return true;
    MessageRequest question;
    question.caption = kHint;
    question.text = QStringLiteral("已存在患者") + zhuYuanNo + QStringLiteral(",是否替换?");
    question.buttons = {MessageButton::Yes, MessageButton::No, MessageButton::All};
    switch (MessageService::ask(question)) {
    case MessageButton::All:
        // Ends the questions for the rest of this dialog's life, not just for the current file.
        m_askReplace = false;
        return true;
    case MessageButton::Yes:
        return true;
    // No, and any other answer than Yes or All, leaves the existing patient unreplaced.
    default:
        return false;
    }
}

// Passes the replace question to the store as a callback and returns the store's count of imported
// admissions, on which importChecked bases its messages.
int Tfm_BrDCR::ImportAdmissions(const QList<FileAdmission> &admissions, QProgressBar *progress, QStringList *failed)
{
    return m_store->Import(
        admissions,
        [this](const QString &zhuYuanNo, const QString &count, bool exists) {
            return ReplaceExistingPatient(zhuYuanNo, count, exists);
        },
        progressOn(progress), failed);
}
