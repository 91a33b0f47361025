/*
 * Keeps a checkable list of cases from EMR_DataGroupMB and moves cases between that table and
 * files on disk. The check marks in lv are the selection that export and delete work from, and
 * FillList discards them whenever the kind or the name filter changes. Cases pass through m_doc in
 * both directions: export parses the stored XML, serialises it again and hands it to
 * TypicalCaseFile::write, while import goes from TypicalCaseFile::read to an insert or update.
 * Import and delete emit DataGroupsChanged when they run to their end, and each case handled is
 * logged through one TEmrRz.
 */
#include "document/dialogs/Frm_datagroupdaocr.h"
#include "document/casekindbox.h"

#include "document/domwriter.h"
#include "document/elementxml.h"
#include "document/filedialogs.h"
#include "document/tdoc.h"
#include "document/typicalcasefile.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "platform/programfolder.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kNote = QStringLiteral("提示：");
const QString kNone = QStringLiteral("未选择任何典型病例！");
const QString kCodecMissing = QStringLiteral("不能找到tplcodec.dll文件");
const QString kNotACase = QStringLiteral("不是典型病例文件，请重新选择");
// Column 0 of each row carries the department and kind under these roles, because the visible
// columns show only name and sex.
constexpr int DepartmentRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

// Reads one field of the case header. QDom returns null elements for missing children and their
// text is empty, so an absent datagroupinfo or field gives an empty string, not an error.
QString headerText(const QDomDocument &doc, const QString &name)
{
    const QDomElement info = doc.documentElement().firstChildElement(QStringLiteral("datagroupinfo"));
    return info.firstChildElement(name).text();
}
}

Tfm_datagroupdaocr::Tfm_datagroupdaocr(QWidget *owner, const DocumentContext &context)
    : QDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("fm_datagroupdaocr"));
    setWindowTitle(QStringLiteral("典型病例导入导出"));
    setModal(true);

    const CaseKindBox kindBox = MakeCaseKindBox(this);
    rglx = kindBox.box;
    rglx0 = kindBox.personal;
    rglx1 = kindBox.department;
    rglx2 = kindBox.web;

    auto *nameLabel = new QLabel(QStringLiteral("典型病例名称"), this);
    edt_name = new QLineEdit(this);
    edt_name->setObjectName(QStringLiteral("edt_name"));
    nameLabel->setBuddy(edt_name);

    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setHeaderLabels({QStringLiteral("典型病例名称"), QStringLiteral("适用性别")});
    lv->header()->resizeSection(0, 200);
    lv->header()->resizeSection(1, 100);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btn_dc = button("btn_dc", QStringLiteral("导出"));
    btn_del = button("btn_del", QStringLiteral("删除"));
    btn_allsel = button("btn_allsel", QStringLiteral("全  选"));
    btn_allnosel = button("btn_allnosel", QStringLiteral("反  选"));
    btn_dr = button("btn_dr", QStringLiteral("导入"));
    btn_close = button("btn_close", QStringLiteral("退 出"));

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(nameLabel);
    filterRow->addWidget(edt_name, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btn_dc, btn_del, btn_allsel, btn_allnosel, btn_dr, btn_close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rglx);
    layout->addLayout(filterRow);
    layout->addWidget(lv, 1);
    layout->addLayout(buttons);
    resize(420, 420);

    // The clicked id is ignored; rglxClick asks Kind() for the state of the radio buttons. The
    // signal comes from user clicks only, so checking a button in code does not refill the list.
    connect(kindBox.group, &QButtonGroup::idClicked, this, [this] { rglxClick(); });
    // Refills on every keystroke, which runs a query and drops the marks set so far.
    connect(edt_name, &QLineEdit::textChanged, this, [this](const QString &text) { FillList(Kind(), text); });
    connect(lv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { lvClick(item); });
    connect(btn_allsel, &QPushButton::clicked, this, &Tfm_datagroupdaocr::btn_allselClick);
    connect(btn_allnosel, &QPushButton::clicked, this, &Tfm_datagroupdaocr::btn_allnoselClick);
    connect(btn_dc, &QPushButton::clicked, this, &Tfm_datagroupdaocr::btn_dcClick);
    connect(btn_dr, &QPushButton::clicked, this, &Tfm_datagroupdaocr::btn_drClick);
    connect(btn_del, &QPushButton::clicked, this, &Tfm_datagroupdaocr::btn_delClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);

    // A log of its own is created only when no shared one is current. The module name is then set
    // on whichever of the two is in use, with the shared one preferred, as in writeLog.
    if (!TEmrRz::current()) {
        m_ownLog = std::make_unique<TEmrRz>();
        m_ownLog->SetWorkStation(m_context.Profile().workstation);
    }
    (TEmrRz::current() ? TEmrRz::current() : m_ownLog.get())->SetModule(QStringLiteral("典型病历"));
    m_ready = true;
    // Import and export work through m_doc, so it has to exist before the dialog is shown and its
    // buttons can be pressed.
    m_doc = std::make_unique<TDoc>(m_context.Profile(), m_context);
    FillList(0, edt_name->text());
}

// Defined here, where TDoc and TEmrRz are complete types; the header only forward-declares them,
// and unique_ptr needs the full type to delete its object.
Tfm_datagroupdaocr::~Tfm_datagroupdaocr() = default;

// Maps the radio buttons to the value of datagroupmbkind: 1 for department, 2 for web, and 0 for
// personal or when none is checked.
int Tfm_datagroupdaocr::Kind() const
{
    return rglx1->isChecked() ? 1 : rglx2->isChecked() ? 2 : 0;
}

void Tfm_datagroupdaocr::rglxClick()
{
    if (m_ready)
        FillList(Kind(), edt_name->text());
}

void Tfm_datagroupdaocr::FillList(int kind, const QString &filter)
{
    // Clearing comes before the database check, so without a connection the list is empty.
    // HasChecked then fails, and export and delete stop before they touch the database pointer.
    lv->clear();
    if (!m_context.database)
        return;
    QString statement = QStringLiteral(
        "select datagroupmbname, datagroupmbsex, datagroupmbkeshiname, datagroupmbkind from EMR_DataGroupMB "
        "where datagroupmbkind = :kind and datagroupmbkeshiname = :dept");
    SqlParams params{{QStringLiteral(":kind"), kind}, {QStringLiteral(":dept"), m_context.User().deptName}};
    // Personal cases are narrowed further to those of the current user. The other kinds are shared
    // by the whole department.
    if (kind == 0) {
        statement += QStringLiteral(" and datagroupmbpeoplename = :people");
        params << SqlParam{QStringLiteral(":people"), m_context.User().name};
    }
    // The filter matches either the name or the pinyin code. The doubled backslash is C++
    // escaping: the SQL receives a single backslash as the escape character, which has to agree
    // with the pattern built by containsPattern.
    if (!filter.isEmpty()) {
        statement += QStringLiteral(" and (datagroupmbname like :filter escape '\\' "
                                    "or datagroupmbnamepy like :filter escape '\\')");
        params << SqlParam{QStringLiteral(":filter"), QueryBuilders::containsPattern(filter)};
    }
    statement += QStringLiteral(" order by datagroupmbbh");
    TQuery query;
    const int rows = m_context.database->ExecSql(query, statement, params);
    for (int i = 0; i < rows; ++i) {
        query.Seek(i);
        addRow(query.AsString(QStringLiteral("datagroupmbname")), query.AsString(QStringLiteral("datagroupmbsex")),
               query.AsString(QStringLiteral("datagroupmbkeshiname")), query.AsInteger(QStringLiteral("datagroupmbkind")));
    }
}

void Tfm_datagroupdaocr::addRow(const QString &name, const QString &sex, const QString &department, int kind)
{
    // Passing lv as the parent appends the row and gives the tree ownership of it.
    auto *item = new QTreeWidgetItem(lv, QStringList{name, sex});
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    // A check box is drawn only once a check state has been set, so the unchecked state must be
    // given explicitly.
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, DepartmentRole, department);
    item->setData(0, KindRole, kind);
}

// Gate for export and delete: it stops at the first marked row, and shows the message itself so
// that callers can simply return.
bool Tfm_datagroupdaocr::HasChecked()
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        if (lv->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    }
    CEmrError::ShowError(kNote, kNone);
    return false;
}

void Tfm_datagroupdaocr::lvClick(QTreeWidgetItem *item)
{
    if (item)
        item->setCheckState(0, Qt::Checked);
}

void Tfm_datagroupdaocr::btn_allselClick()
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        lv->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// Inverts each mark and does not just clear them: with rows 1 and 3 of four marked, rows 2 and 4
// are marked afterwards.
void Tfm_datagroupdaocr::btn_allnoselClick()
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lv->topLevelItem(i);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

QString Tfm_datagroupdaocr::caseFolder() const
{
    return ProgramFolder::file(QStringLiteral("典型病例"));
}

// Looks up the shared log on each call and falls back to m_ownLog, which the constructor fills
// when there was no shared log.
void Tfm_datagroupdaocr::writeLog(const QString &operation, const QString &content)
{
    TEmrRz *log = TEmrRz::current() ? TEmrRz::current() : m_ownLog.get();
    log->WriteLog(operation, content, m_context.User().name, m_context.User().workNumber);
}

void Tfm_datagroupdaocr::btn_dcClick()
{
    if (!HasChecked())
        return;
    // The folder is created first so that the folder dialog has an existing place to start in.
    // mkpath also succeeds when the folder is already there.
    const QString start = caseFolder();
    if (!QDir().mkpath(start)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("创建目录失败！"));
        return;
    }
    const QString target = FileDialogs::folder(this, QStringLiteral("导出典型病例到:"), start);
    if (target.isEmpty())
        return;
    // A case that cannot be exported is noted here and the loop goes on, so one bad case does not
    // hold back the others.
    QStringList failed;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lv->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const QString name = item->text(0);
        TQuery query;
        const int rows = m_context.database->ExecSql(
            query,
            QStringLiteral("select datagroupmbxml from EMR_DataGroupMB where datagroupmbname = :name and "
                           "datagroupmbkind = :kind and datagroupmbkeshiname = :dept order by datagroupmbbh"),
            {{QStringLiteral(":name"), name},
             {QStringLiteral(":kind"), Kind()},
             {QStringLiteral(":dept"), m_context.User().deptName}});
        QDomDocument doc;
        // The row count is tested first so that no field is read from an empty result, for
        // instance when the case was deleted after the list was filled. Text that does not parse,
        // or has no root element, also counts as a failure.
        if (rows == 0 || !ElementXml::parse(query.AsString(QStringLiteral("datagroupmbxml")).toUtf8(), &doc)
            || doc.documentElement().isNull()) {
            failed << name;
            continue;
        }
        // m_doc holds the working case both as a DOM tree and as bytes; the two are set together
        // so that they describe the same case.
        m_doc->DateXML->XMLDocumentDataGroup = doc;
        const QByteArray xml = DomWriter::toBytes(doc);
        m_doc->SetWorkingDataGroupXml(xml);
        QByteArray bytes;
        const TypicalCaseFile::Result written = TypicalCaseFile::write(m_doc->Codec(), xml, &bytes);
        // A missing codec would stop the remaining cases too, so this ends the whole export and is
        // not recorded as a failure of one case.
        if (written == TypicalCaseFile::Result::CodecMissing) {
            MessageService::inform(QString(), kCodecMissing);
            return;
        }
        // QSaveFile writes to a temporary file and puts it in place only on commit. If opening,
        // writing or committing fails, an existing file of that name keeps its old content.
        QSaveFile file(QDir(target).filePath(TypicalCaseFile::fileName(name) + QStringLiteral(".xml")));
        if (written != TypicalCaseFile::Result::Done || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
            || !file.commit()) {
            failed << name;
            continue;
        }
        // Reached only after a successful commit, so the log names just the cases that were really
        // written.
        writeLog(QStringLiteral("导出"), name);
    }
    if (failed.isEmpty())
        MessageService::inform(kNote, QStringLiteral("导出成功！"));
    else
        CEmrError::ShowError(kNote, QStringLiteral("以下典型病例导出失败：") + failed.join(QStringLiteral("、")));
}

void Tfm_datagroupdaocr::btn_drClick()
{
    const QStringList files = FileDialogs::openFiles(this, QString(), caseFolder(),
                                                     QStringLiteral("典型病例 (*.XML *.xml)"));
    int stored = 0;
    for (const QString &path : files) {
        QFile file(path);
        QByteArray bytes;
        // The size is checked before reading to bound the memory used. A file that is too large or
        // cannot be opened leaves bytes empty, and TypicalCaseFile::read is then given the empty
        // buffer.
        if (file.open(QIODevice::ReadOnly) && file.size() <= TypicalCaseFile::MaxFileSize)
            bytes = file.readAll();
        QByteArray xml;
        const TypicalCaseFile::Result read = TypicalCaseFile::read(m_doc->Codec(), bytes, &xml);
        if (read == TypicalCaseFile::Result::CodecMissing) {
            MessageService::inform(QString(), kCodecMissing);
            return;
        }
        QDomDocument doc;
        // Unlike export, import stops at the first unusable file; files stored earlier in the loop
        // stay in the table.
        if (read != TypicalCaseFile::Result::Done || !ElementXml::parse(xml, &doc) || doc.documentElement().isNull()) {
            MessageService::inform(QString(), kNotACase);
            return;
        }
        m_doc->DateXML->XMLDocumentDataGroup = doc;
        // The table receives the serialised form of the parsed tree, not the bytes found in the
        // file.
        const QByteArray storedXml = DomWriter::toBytes(doc);
        m_doc->SetWorkingDataGroupXml(storedXml);
        const QString name = headerText(doc, QStringLiteral("mbname"));
        const QString sex = headerText(doc, QStringLiteral("sex"));

        TQuery query;
        // Looks for the name among the current user's cases without regard to kind. A match under
        // another kind is therefore offered for replacement and takes the chosen kind.
        const int existing = m_context.database->ExecSql(
            query,
            QStringLiteral("select datagroupmbbh from EMR_DataGroupMB where datagroupmbname = :name and "
                           "datagroupmbpeoplename = :people order by datagroupmbbh"),
            {{QStringLiteral(":name"), name}, {QStringLiteral(":people"), m_context.User().name}});
        // After a failed lookup it is unknown whether the name is taken, so nothing is written.
        if (query.Failed())
            return;
        // The question is asked only when a case was found; declining skips this file and goes on
        // to the next.
        if (existing > 0
            && !CEmrError::Confirm(QStringLiteral("提示"),
                                   QStringLiteral("已存在名称为: ") + name + QStringLiteral(" 的模板，是否替换?")))
            continue;
        // Imports are stored only as personal or department cases. With web chosen Kind() is 2, so
        // kind becomes 0 and the test before addRow (2 == 0) keeps the new case out of the web
        // list.
        const int kind = Kind() == 1 ? 1 : 0;
        SqlParams params{{QStringLiteral(":name"), name},         {QStringLiteral(":kind"), kind},
                         {QStringLiteral(":people"), m_context.User().name}, {QStringLiteral(":sex"), sex},
                         {QStringLiteral(":dept"), m_context.User().deptName},
                         {QStringLiteral(":xml"), QString::fromUtf8(storedXml)}};
        TQuery write;
        // Both statements leave the pinyin code empty, so the name filter finds an imported case
        // by its name and not by its code.
        if (existing > 0) {
            params << SqlParam{QStringLiteral(":bh"), query.AsInteger(QStringLiteral("datagroupmbbh"))};
            m_context.database->ExecSql(write,
                                    QStringLiteral("update EMR_DataGroupMB set datagroupmbname = :name, "
                                                   "datagroupmbkind = :kind, datagroupmbnamepy = '', "
                                                   "datagroupmbpeoplename = :people, datagroupmbhospitalname = '', "
                                                   "datagroupmbsex = :sex, datagroupmbkeshiname = :dept, "
                                                   "datagroupmbxml = :xml where datagroupmbbh = :bh"),
                                    params, false);
        } else {
            m_context.database->ExecSql(write,
                                    QStringLiteral("insert into EMR_DataGroupMB (datagroupmbname, datagroupmbkind, "
                                                   "datagroupmbnamepy, datagroupmbpeoplename, datagroupmbhospitalname, "
                                                   "datagroupmbsex, datagroupmbkeshiname, datagroupmbxml) values "
                                                   "(:name, :kind, '', :people, '', :sex, :dept, :xml)"),
                                    params, false);
        }
        if (write.Failed())
            return;
        ++stored;
        if (Kind() == kind)
            addRow(name, sex, m_context.User().deptName, kind);
        writeLog(QStringLiteral("导入"), name);
    }
    if (stored > 0)
        MessageService::inform(kNote, QStringLiteral("导入成功！"));
    // Also reached when no file was chosen or each replacement was declined, so receivers must not
    // take the signal as proof that a row changed.
    emit DataGroupsChanged();
}

void Tfm_datagroupdaocr::btn_delClick()
{
    if (!HasChecked())
        return;
    if (!CEmrError::Confirm(QStringLiteral("提示"), QStringLiteral("您是否真的要删除!")))
        return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lv->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        // Kind and department come from the row itself, as loaded by FillList or addRow, and not
        // from the current radio button.
        TQuery query;
        m_context.database->ExecSql(query,
                                QStringLiteral("delete from EMR_DataGroupMB where datagroupmbname = :name and "
                                               "datagroupmbkind = :kind and datagroupmbkeshiname = :dept"),
                                {{QStringLiteral(":name"), item->text(0)},
                                 {QStringLiteral(":kind"), item->data(0, KindRole).toInt()},
                                 {QStringLiteral(":dept"), item->data(0, DepartmentRole).toString()}},
                                false);
        writeLog(QStringLiteral("删除"), item->text(0));
    }
    MessageService::inform(kNote, QStringLiteral("删除成功！"));
    // Runs from the bottom because removing a row shifts those below it up. With rows 1 and 2
    // marked, 2 goes first and 1 keeps its index; counting upwards would skip one of them.
    // takeTopLevelItem gives up ownership, hence the delete.
    for (int i = lv->topLevelItemCount() - 1; i >= 0; --i) {
        if (lv->topLevelItem(i)->checkState(0) == Qt::Checked)
            delete lv->takeTopLevelItem(i);
    }
    emit DataGroupsChanged();
}
