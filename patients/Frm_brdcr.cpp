#include "patients/Frm_brdcr.h"

#include "core/access/cemrerror.h"
#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/pgbinaryparams.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/schema/emrschema.h"
#include "document/filedialogs.h"
#include "document/services/exchangefile.h"
#include "document/services/importedrow.h"
#include "patients/admissionactions.h"
#include "platform/messageservice.h"
#include "platform/placedfile.h"
#include "platform/programfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>


namespace {

const QString kHint = QStringLiteral("提示：");
const QString kFilter = QStringLiteral("*.br (*.br)");
constexpr int CountColumn = 6;
constexpr int PathColumn = 8;

TDataBase &database()
{
    return *DMod->DataBase;
}

CPerson &person()
{
    return *DMod->Person;
}

void tell(const QString &text)
{
    CEmrError::ShowError(kHint, text);
}

bool patientFolder(QString *folder)
{
    *folder = ProgramFolder::file(QStringLiteral("患者"));
    if (QDir().mkpath(*folder))
        return true;
    CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("创建目录失败！"));
    return false;
}

bool isDateTimeColumn(const QString &column)
{
    static const QSet<QString> columns{QStringLiteral("ruyuandate"), QStringLiteral("bingshicaijidate"),
                                       QStringLiteral("chuyuandate"), QStringLiteral("guidangdate"),
                                       QStringLiteral("csny"),        QStringLiteral("cjrq"),
                                       QStringLiteral("zhxgrq")};
    return columns.contains(column.toLower());
}

// A value as the target connection stores it: the archive flag 0 or 1 (null as 0), date-times
// bound as date-times, everything else unchanged (bodies byte for byte).
QVariant stored(const QString &column, const QVariant &value, const QSqlDatabase &target)
{
    if (column.compare(QLatin1String("GuiDang"), Qt::CaseInsensitive) == 0)
        return value.toLongLong() != 0 ? 1 : 0;
    if (isDateTimeColumn(column) && !value.isNull()) {
        QDateTime time = value.toDateTime();
        if (!time.isValid())
            time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return time.isValid() ? TDataBase::DateTimeValue(target, time) : QVariant();
    }
    return value;
}

bool plainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Points db at a patient file, read-only; false (db closed) when it is no sound patient file.
// Path, size and modification time: a file of the same signature was found sound already.
QString signatureOf(const QString &path)
{
    const QFileInfo file(path);
    return QStringList{file.absoluteFilePath(), QString::number(file.size()),
                       QString::number(file.lastModified().toMSecsSinceEpoch())}
        .join(QLatin1Char('|'));
}

// The whole-file check reads every page, so a file is checked once and then only opened while it
// stays unchanged (*checked holds the signature of the last file found sound). A connection still open
// on that unchanged file stays as it is.
bool openForReading(QSqlDatabase &db, const QString &path, QString *checked)
{
    const QFileInfo file(path);
    const QString name = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)
                         + QStringLiteral("?mode=ro");
    const QString signature = signatureOf(path);
    if (db.isOpen() && db.databaseName() == name && signature == *checked && file.isFile() && file.isReadable())
        return true;
    ExchangeFile::close(db);
    if (!file.isFile() || !file.isReadable())
        return false;
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    db.setDatabaseName(name);
    const bool sound =
        db.open() && (signature == *checked || ExchangeFile::isWhole(db))
        && ExchangeFile::holdsTable(db, QStringLiteral("EMR_DOC_EMR_INFO"),
                                    {QStringLiteral("ZhuYuanNo"), QStringLiteral("RuYuanCount")})
        && ExchangeFile::holdsTable(db, QStringLiteral("EMR_BGBLB"), {QStringLiteral("ZYH")});
    if (!sound)
        ExchangeFile::close(db);
    *checked = sound ? signature : QString();
    return sound;
}

QStringList columnsOf(const QSqlDatabase &db, const QString &table, bool *ok)
{
    TQuery probe;
    probe.Run(db, QStringLiteral("select * from %1 where 1 = 0").arg(table), {}, true);
    *ok = !probe.Failed();
    return probe.FieldNames();
}

// The target's columns (but the key) that the source also has.
QStringList sharedColumns(const QStringList &target, const TQuery &source)
{
    QStringList columns;
    for (const QString &column : target) {
        if (column.compare(QLatin1String("BH"), Qt::CaseInsensitive) != 0 && source.HasField(column)
            && plainIdentifier(column))
            columns << column;
    }
    return columns;
}

// The insert of rows rows into the columns, their values named :p0, :p1, ... row after row.
QString insertOf(const QString &table, const QStringList &columns, int rows)
{
    QStringList tuples;
    int number = 0;
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << QStringLiteral(":p%1").arg(number++);
        tuples << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(table, columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
}

// A value as the import binds it: as stored() gives it, and bytes into a bytea column of the server
// sent as they are (PgBinaryParams).
QVariant imported(const QString &column, const QVariant &value, const QSqlDatabase &target, const QSet<QString> &bytea)
{
    const QVariant bound = stored(column, value, target);
    if (bound.typeId() == QMetaType::QByteArray && bytea.contains(column.toLower()))
        return PgBinaryParams::Bytea(target, bound.toByteArray());
    return bound;
}

// An admission count as the file is asked for it: a number as one, any other text as it stands, so
// that the row of a count that is no number is found and refused by its check.
QVariant countValue(const QString &text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    return ok ? QVariant(count) : QVariant(text);
}

// How a patient of the file is named to the user: "name(number)", or the number alone.
QString patientName(const TQuery &patient, const QString &zhuYuanNo)
{
    const QString name = patient.AsString(QStringLiteral("PeopleName")).trimmed();
    return name.isEmpty() ? zhuYuanNo : name + QLatin1Char('(') + zhuYuanNo + QLatin1Char(')');
}

QString refusedText(const QString &name, const QString &why)
{
    return why.isEmpty() ? name : name + QStringLiteral("（") + why + QStringLiteral("）");
}

// About the memory a source value takes, for the size of a batch.
qsizetype sizeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    if (value.typeId() == QMetaType::QString)
        return value.toString().size() * 2;
    return 8;
}

} // namespace

Tfm_BrDCR::Tfm_BrDCR(QWidget *owner, bool importMode, bool nurse)
    : QDialog(owner)
    , m_importMode(importMode)
    , m_nurse(nurse)
{
    setObjectName(QStringLiteral("fm_BrDCR"));
    setWindowTitle(QStringLiteral("患者导出导入"));
    buildForm();
    if (!DMod)
        return;
    cbbgzkh->addItem(QStringLiteral("全部"));
    TQuery doctors;
    database().ExecSql(doctors,
                       QStringLiteral("select GZKH from EMR_YHB where Zt <> 0 and DoctorWorkStation <> 0 and KBBH = :dept"),
                       {{QStringLiteral(":dept"), person().DeptNo}});
    for (doctors.First(); !doctors.Eof(); doctors.Next())
        cbbgzkh->addItem(doctors.AsString(QStringLiteral("GZKH")).trimmed());
    const int own = cbbgzkh->findText(person().GZKH);
    cbbgzkh->setCurrentIndex(own >= 0 ? own : -1);
    Panel3->setVisible(!importMode);
    chkdel->setVisible(!importMode && !nurse);
    suiButton5->setVisible(importMode);
    if (!importMode)
        FillPatientList();
}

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
    ComboBox1->setCurrentIndex(1);
    add("cbbgzkh", QStringLiteral("工作卡号:"), cbbgzkh = new QComboBox(Panel3));
    if (m_nurse)
        cbbgzkh->setEnabled(false);
    btnquery = new QPushButton(QStringLiteral("查找"), Panel3);
    btnquery->setObjectName(QStringLiteral("btnquery"));
    filters->addWidget(btnquery, cell / 4, (cell % 4) * 2);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(PathColumn + 1);
    ListView1->setHeaderLabels({QStringLiteral("姓名"), QStringLiteral("住院号"), QStringLiteral("病案号"),
                                QStringLiteral("性别"), QStringLiteral("床位"), QStringLiteral("状态"),
                                QStringLiteral("入院次数"), QStringLiteral("主治医生工作卡号")});
    ListView1->setColumnHidden(PathColumn, true);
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
    connect(suiButton1, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
    connect(suiButton2, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_BrDCR::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_BrDCR::suiButton5Click);
    connect(btnquery, &QPushButton::clicked, this, &Tfm_BrDCR::FillPatientList);
}

void Tfm_BrDCR::FillPatientList()
{
    ListView1->clear();
    if (!DMod)
        return;
    TDataBase::PatientFilter filter;
    filter.BingAnHao = edt_BinAnno->text().trimmed();
    filter.ZhuYuanNo = Edit1->text().trimmed();
    filter.PeopleName = Edit2->text().trimmed();
    filter.RuYuanDateFrom = RzDateTimeEdit1->text().trimmed();
    filter.ChuangHao = suiEdit1->text().trimmed();
    filter.RuYuanDateTo = RzDateTimeEdit2->text().trimmed();
    filter.State = ComboBox1->currentText();
    filter.Department = person().DeptNo;
    filter.ChuYuanDateFrom = RzDateTimeEdit3->text().trimmed();
    filter.ChuYuanDateTo = RzDateTimeEdit4->text().trimmed();
    filter.ZhuZhiYiSheng = m_nurse ? QStringLiteral("全部") : cbbgzkh->currentText();
    TQuery rows;
    database().QueryPatients(rows, filter);
    for (rows.First(); !rows.Failed() && !rows.Eof(); rows.Next()) {
        QStringList texts;
        for (const char *column : {"PeopleName", "ZhuYuanNo", "BingAnHao", "Sex", "chuanghao", "PeopleEmrState",
                                   "ruyuancount", "ZhuZhiYiShengUid"})
            texts << rows.AsString(QString::fromLatin1(column)).trimmed();
        auto *item = new QTreeWidgetItem(ListView1, texts);
        item->setCheckState(0, Qt::Unchecked);
    }
}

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
    ExchangeFile::close(DMod->ADO_Acs);
}

void Tfm_BrDCR::exportChecked()
{
    const QList<Admission> admissions = checkedAdmissions();
    QStringList tests;
    SqlParams params;
    // Where the list reads no admission count, a patient stands for every admission of the number.
    for (const Admission &a : admissions) {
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
    const int result = rows.Failed() ? 1 : ExportToFile(rows, ProgressBar1);
    tell(result == 0 ? QStringLiteral("导出成功！") : QStringLiteral("导出失败！"));
    if (result == 0 && chkdel->isChecked() && !m_nurse)
        deleteExported(admissions);
}

int Tfm_BrDCR::ExportToFile(TQuery &admissions, QProgressBar *progress)
{
    QString folder;
    if (!patientFolder(&folder))
        return 1;
    QString path = FileDialogs::saveFile(this, QString(), folder, kFilter, QString());
    if (path.isEmpty())
        return 2;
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
    QSqlDatabase &file = DMod->ADO_Acs;
    ExchangeFile::close(file);
    file.setDatabaseName(placed.FileName());
    QString error;
    const bool written = file.open()
                         && EmrSchema::createExchangeFile(file, EmrSchema::FileKind::PatientFile, &error)
                         && copyPatientRows(file, admissions, progress);
    ExchangeFile::close(file);
    return written && placed.Place() ? 0 : 1;
}

bool Tfm_BrDCR::copyPatientRows(QSqlDatabase &file, TQuery &admissions, QProgressBar *progress)
{
    bool ok = false;
    const QStringList admissionColumns = columnsOf(file, QStringLiteral("EMR_DOC_EMR_INFO"), &ok);
    bool recordsOk = false;
    const QStringList recordColumns = columnsOf(file, QStringLiteral("EMR_BGBLB"), &recordsOk);
    if (!ok || !recordsOk || !file.transaction())
        return false;
    progress->setMaximum(admissions.RecordCount());
    progress->setValue(0);
    auto insertRow = [&file](const QStringList &target, const QString &table, const TQuery &source) {
        const QStringList columns = sharedColumns(target, source);
        const QString insert = insertOf(table, columns, 1);
        SqlParams params;
        for (int i = 0; i < columns.size(); ++i)
            params.append({QStringLiteral(":p%1").arg(i), stored(columns.at(i), source.Value(columns.at(i)), file)});
        TQuery query;
        query.Run(file, insert, params, false);
        return !query.Failed();
    };
    // The records of several admissions come in one statement: on a server each statement is a
    // round trip, and a batch stays small enough to hold.
    constexpr int Batch = 20;
    bool copied = true;
    for (int first = 0; copied && first < admissions.RecordCount(); first += Batch) {
        const int last = qMin(first + Batch, admissions.RecordCount());
        QStringList tests;
        SqlParams params;
        for (int row = first; row < last; ++row) {
            tests << QStringLiteral("(ZYH = :z%1 and RuYuanCount = :c%1)").arg(row - first);
            params.append({QStringLiteral(":z%1").arg(row - first), admissions.Value(row, QStringLiteral("ZhuYuanNo")).toString()});
            params.append({QStringLiteral(":c%1").arg(row - first), admissions.Value(row, QStringLiteral("RuYuanCount")).toInt()});
        }
        TQuery records;
        database().ExecSql(records,
                           QStringLiteral("select * from EMR_BGBLB where %1 order by BH").arg(tests.join(QStringLiteral(" or "))),
                           params);
        copied = !records.Failed();
        QHash<QString, QList<int>> rowsOf;
        for (records.First(); copied && !records.Eof(); records.Next())
            rowsOf[records.AsString(QStringLiteral("ZYH")) + QChar(0x1F)
                   + QString::number(records.AsInteger(QStringLiteral("RuYuanCount")))]
                << records.RecNo();
        for (int row = first; copied && row < last; ++row) {
            admissions.Seek(row);
            copied = insertRow(admissionColumns, QStringLiteral("EMR_DOC_EMR_INFO"), admissions);
            const QString key = admissions.AsString(QStringLiteral("ZhuYuanNo")) + QChar(0x1F)
                                + QString::number(admissions.AsInteger(QStringLiteral("RuYuanCount")));
            for (int recordRow : rowsOf.value(key)) {
                records.Seek(recordRow);
                copied = copied && insertRow(recordColumns, QStringLiteral("EMR_BGBLB"), records);
            }
            progress->setValue(progress->value() + 1);
        }
    }
    copied = copied && file.commit();
    if (!copied)
        file.rollback();
    progress->setValue(0);
    return copied;
}

void Tfm_BrDCR::deleteExported(const QList<Admission> &admissions)
{
    AdmissionActions actions(database(), TEmrRz::current(), person().Name, person().GZKH);
    QStringList kept;
    for (const Admission &a : admissions) {
        const bool own = actions.DoctorCard(a.first, a.second) == person().GZKH;
        if (own && actions.Delete(a.first, a.second) == AdmissionActions::DeleteResult::Deleted) {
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
    ListView1->clear();
    QSqlDatabase &file = DMod->ADO_Acs;
    for (const QString &path : files) {
        // A file that is no patient file (damaged, empty, text, another table's) is named, not skipped silently.
        const QString refused = QStringLiteral("“%1”不是可读的病人交换文件，未列出").arg(QFileInfo(path).fileName());
        if (!openForReading(file, path, &m_checkedFile)) {
            tell(refused);
            continue;
        }
        TQuery rows;
        rows.Run(file,
                 QStringLiteral("select PeopleName, ZhuYuanNo, BingAnHao, Sex, chuanghao, PeopleEmrState, ruyuancount,"
                                " ZhuZhiYiShengUid from EMR_DOC_EMR_INFO"),
                 {}, true);
        ExchangeFile::close(file);
        if (rows.Failed()) {
            tell(refused);
            continue;
        }
        for (rows.First(); !rows.Failed() && !rows.Eof(); rows.Next()) {
            QStringList texts;
            for (int c = 0; c < CountColumn + 2; ++c)
                texts << rows.Value(c).toString().trimmed();
            texts << QFileInfo(path).absoluteFilePath();
            new QTreeWidgetItem(ListView1, texts);
        }
    }
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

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
    if (imported == 0)
        tell(QStringLiteral("导入失败！"));
    else if (!failed.isEmpty())
        tell(QStringLiteral("导入完成：%1 条，未导入 %2 条").arg(imported).arg(failed.size()));
    else
        tell(QStringLiteral("导入成功！"));
    if (imported > 0)
        accept();
}

const QList<qint64> *Tfm_BrDCR::recordKeys(QSqlDatabase &file, const QString &path, const QString &zhuYuanNo)
{
    const QString signature = signatureOf(path);
    if (signature != m_keyedFile) {
        m_keyedFile.clear();
        m_recordKeys.clear();
        TQuery keys;
        keys.Run(file, QStringLiteral("select BH, ZYH from EMR_BGBLB"), {}, true);
        if (keys.Failed())
            return nullptr;
        for (keys.First(); !keys.Eof(); keys.Next())
            m_recordKeys[keys.Value(QStringLiteral("ZYH")).toString()].append(keys.Value(QStringLiteral("BH")).toLongLong());
        m_keyedFile = signature;
    }
    static const QList<qint64> none;
    const auto found = m_recordKeys.constFind(zhuYuanNo);
    return found == m_recordKeys.constEnd() ? &none : &found.value();
}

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
        m_askReplace = false;
        return true;
    case MessageButton::Yes:
        return true;
    default:
        return false;
    }
}

int Tfm_BrDCR::ImportAdmissions(const QList<FileAdmission> &admissions, QProgressBar *progress, QStringList *failed)
{
    // The patient file stays open from one admission to the next of the same file, and is closed
    // when the run ends.
    const auto closeAtEnd = qScopeGuard([] { ExchangeFile::close(DMod->ADO_Acs); });
    m_recordsTaken.clear();
    TDataBase &db = database();
    ImportedRow admissionCheck(db, QStringLiteral("EMR_DOC_EMR_INFO"), {}, ExchangeFile::MaxBodySize);
    ImportedRow recordCheck(db, QStringLiteral("EMR_BGBLB"),
                            {QStringLiteral("YwyNo"), QStringLiteral("BLNR"), QStringLiteral("ZSK")},
                            ExchangeFile::MaxBodySize);
    QList<PlannedAdmission> planned;
    QSet<QString> seen;
    QStringList refused;
    for (const FileAdmission &item : admissions) {
        PlannedAdmission plan{item.first, item.second, false};
        const QString key = item.second.first + QChar(0x1F) + item.second.second;
        QString refusal;
        if (planAdmission(&plan, seen.contains(key), admissionCheck, &refusal)) {
            planned.append(plan);
            seen.insert(key);
        } else if (!refusal.isEmpty()) {
            refused << refusal;
        }
    }
    if (failed)
        *failed = refused;
    if (planned.isEmpty())
        return 0;
    bool ok = false;
    const TargetTable admissionTable{columnsOf(db.connection(), QStringLiteral("EMR_DOC_EMR_INFO"), &ok),
                                     PgBinaryParams::ByteaColumns(db.connection(), QStringLiteral("EMR_DOC_EMR_INFO"))};
    bool recordsOk = false;
    const TargetTable recordTable{columnsOf(db.connection(), QStringLiteral("EMR_BGBLB"), &recordsOk),
                                  PgBinaryParams::ByteaColumns(db.connection(), QStringLiteral("EMR_BGBLB"))};
    progress->setMaximum(planned.size());
    progress->setValue(0);
    // One transaction for the run, each admission in a part of its own: one commit instead of one per
    // admission, and a refused admission goes back alone.
    TDataBase::Transaction transaction(db);
    QStringList written;
    for (const PlannedAdmission &plan : planned) {
        QString name = plan.admission.first;
        QString refusal;
        TDataBase::Savepoint part(db);
        const bool done = ok && recordsOk && part.Active()
                          && writeAdmission(plan, admissionTable, recordTable, recordCheck, &name, &refusal)
                          && part.Release();
        if (done)
            written << name;
        else
            refused << refusedText(name, refusal);
        progress->setValue(progress->value() + 1);
    }
    const bool committed = !written.isEmpty() && transaction.Commit();
    progress->setValue(0);
    if (!committed)
        refused = written + refused;
    if (failed)
        *failed = refused;
    return committed ? written.size() : 0;
}

bool Tfm_BrDCR::planAdmission(PlannedAdmission *plan, bool plannedAlready, ImportedRow &check, QString *refusal)
{
    QSqlDatabase &file = DMod->ADO_Acs;
    const Admission &admission = plan->admission;
    if (!openForReading(file, plan->path, &m_checkedFile)) {
        *refusal = refusedText(admission.first, ExchangeFile::notReadableText(plan->path, QStringLiteral("病人")));
        return false;
    }
    TQuery patient;
    patient.Run(file, QStringLiteral("select * from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"),
                {{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), countValue(admission.second)}}, true);
    if (patient.Failed() || patient.RecordCount() < 1) {
        *refusal = refusedText(admission.first, QStringLiteral("文件中没有这次住院"));
        return false;
    }
    const QString why = check.Refusal(patient);
    if (!why.isEmpty()) {
        *refusal = refusedText(patientName(patient, admission.first), why);
        return false;
    }
    const SqlParams key{{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), admission.second.toInt()}};
    TQuery existing;
    database().ExecSql(
        existing, QStringLiteral("select ZhuZhiYiShengUid from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"),
        key);
    if (existing.Failed())
        return false;
    const bool inDatabase = existing.RecordCount() > 0;
    plan->exists = inDatabase || plannedAlready;
    if (!ReplaceExistingPatient(admission.first, admission.second, plan->exists))
        return false;
    // Only an admission the user may delete is replaced.
    return !inDatabase || existing.AsString(QStringLiteral("ZhuZhiYiShengUid")).trimmed() == person().GZKH;
}

bool Tfm_BrDCR::writeAdmission(const PlannedAdmission &plan, const TargetTable &admissionTable,
                               const TargetTable &recordTable, ImportedRow &check, QString *name, QString *refusal)
{
    const QString &path = plan.path;
    const Admission &admission = plan.admission;
    QSqlDatabase &file = DMod->ADO_Acs;
    if (!openForReading(file, path, &m_checkedFile))
        return false;
    const SqlParams key{{QStringLiteral(":z"), admission.first}, {QStringLiteral(":c"), admission.second.toInt()}};
    TQuery patient;
    patient.Run(file, QStringLiteral("select * from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"), key, true);
    TQuery probe;
    probe.Run(file, QStringLiteral("select * from EMR_BGBLB limit 0"), {}, true);
    const bool recordsCarryAdmission = probe.HasField(QStringLiteral("RuYuanCount"));
    // Records without their admission's count belong to the number: they come in once, with the
    // first admission of that number taken from the file.
    const QString numberKey = QFileInfo(path).absoluteFilePath() + QChar(0x1F) + admission.first;
    const bool takeRecords = recordsCarryAdmission || !m_recordsTaken.contains(numberKey);
    TQuery records;
    if (takeRecords) {
        QString statement = recordsCarryAdmission
                                ? QStringLiteral("select * from EMR_BGBLB where ZYH = :z and RuYuanCount = :c")
                                : QStringLiteral("select * from EMR_BGBLB where ZYH = :z");
        SqlParams params = recordsCarryAdmission ? key : SqlParams{key.first()};
        // The file has no index on the inpatient number: each admission's scan would read every
        // record, so the records' keys by number are read once per file and the rows taken by key.
        if (const QList<qint64> *keys = recordKeys(file, path, admission.first)) {
            QStringList names;
            for (qint64 number : *keys) {
                names << QStringLiteral(":k%1").arg(names.size());
                params.append({names.last(), number});
            }
            statement += names.isEmpty() ? QStringLiteral(" and 1 = 0")
                                         : QStringLiteral(" and BH in (%1)").arg(names.join(QStringLiteral(", ")));
        }
        records.Run(file, statement + QStringLiteral(" order by BH"), params, true);
    }
    if (patient.Failed() || patient.RecordCount() < 1 || (takeRecords && records.Failed()))
        return false;
    patient.First();
    *name = patientName(patient, admission.first);
    for (records.First(); takeRecords && !records.Eof(); records.Next()) {
        const QString why = check.Refusal(records);
        if (!why.isEmpty()) {
            *refusal = records.AsString(QStringLiteral("BLMC")) + QStringLiteral("：") + why;
            return false;
        }
    }

    TDataBase &db = database();
    TQuery query;
    bool written = true;
    if (plan.exists) {
        db.ExecSql(query, QStringLiteral("delete from EMR_BGBLB where ZYH = :z and RuYuanCount = :c"), key, false);
        written = !query.Failed();
        db.ExecSql(query, QStringLiteral("delete from EMR_DOC_EMR_INFO where ZhuYuanNo = :z and RuYuanCount = :c"), key,
                   false);
        written = written && !query.Failed();
    }
    const QSqlDatabase target = db.connection();
    if (written) {
        const QStringList columns = sharedColumns(admissionTable.columns, patient);
        SqlParams params;
        for (int i = 0; i < columns.size(); ++i) {
            const QString &column = columns.at(i);
            QVariant value = imported(column, patient.Value(column), target, admissionTable.bytea);
            if (column.compare(QLatin1String("ZhuZhiYiShengUid"), Qt::CaseInsensitive) == 0)
                value = person().GZKH;
            else if (column.compare(QLatin1String("ZhuZhiYiShengName"), Qt::CaseInsensitive) == 0)
                value = person().Name;
            else if (column.compare(QLatin1String("TagReciveUnitID"), Qt::CaseInsensitive) == 0)
                value = person().DeptNo;
            params.append({QStringLiteral(":p%1").arg(i), value});
        }
        db.ExecSql(query, insertOf(QStringLiteral("EMR_DOC_EMR_INFO"), columns, 1), params, false);
        written = !query.Failed();
    }
    // The records go several to a statement, as many as stay within SQLite's parameter limit and a
    // few megabytes: on a server each statement is a round trip.
    constexpr int BatchParams = 900;
    constexpr qsizetype BatchBytes = 16 * 1024 * 1024;
    QStringList columns = sharedColumns(recordTable.columns, records);
    const int fromFile = int(columns.size());
    if (!recordsCarryAdmission)
        columns << QStringLiteral("RuYuanCount");
    SqlParams params;
    qsizetype batchBytes = 0;
    int batchRows = 0;
    auto insertBatch = [&] {
        if (batchRows > 0)
            db.ExecSql(query, insertOf(QStringLiteral("EMR_BGBLB"), columns, batchRows), params, false);
        const bool inserted = batchRows == 0 || !query.Failed();
        params.clear();
        batchBytes = 0;
        batchRows = 0;
        return inserted;
    };
    for (records.First(); written && takeRecords && !records.Eof(); records.Next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QString &column = columns.at(i);
            const QVariant source = i < fromFile ? records.Value(column) : QVariant(admission.second.toInt());
            params.append({QStringLiteral(":p%1").arg(params.size()), imported(column, source, target, recordTable.bytea)});
            batchBytes += sizeOf(source);
        }
        ++batchRows;
        if (params.size() + columns.size() > BatchParams || batchBytes >= BatchBytes)
            written = insertBatch();
    }
    written = written && insertBatch();
    if (written && takeRecords)
        m_recordsTaken.insert(numberKey);
    return written;
}
