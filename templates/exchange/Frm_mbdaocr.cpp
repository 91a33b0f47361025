/*
 * Runs the dialog that exports templates or sub-templates to files and imports them again. Every
 * constructor ends up in one that builds the widgets and sets their visibility; the others then
 * fill the list where asked and call finishCreate(), which opens the list to name queries. Rows
 * reach ListView1 from key lists, name queries, tree clicks or opened files, and the OK button
 * hands the checked ones to runExport() or runImport(). The hidden key and path columns carry what
 * those two need, while CEmr does the file work and the profile switches features on or off.
 */
#include "templates/exchange/Frm_mbdaocr.h"

#include "core/access/cemrerror.h"
#include "core/access/temrrz.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "document/services/cemr.h"
#include "document/services/exchangefile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示：");
// Column positions in ListView1. fillList() has to put the key sixth in each row, and runImport()
// reads the file path from the seventh, which fillList() leaves empty.
constexpr int KeyColumn = 5;
constexpr int PathColumn = 6;

const ProgramProfile &activeProfile(const DocumentContext &context)
{
    // The profile of the open database comes first; the context's own is used only when there is
    // no database.
    return context.database ? context.database->profile() : context.Profile();
}

QString sexText(int value)
{
    switch (value) {
    case 0: return QStringLiteral("通用");
    case 1: return QStringLiteral("男");
    case 2: return QStringLiteral("女");
    // Unknown codes give an empty text; fillList() passes -1 for a null column to get here on
    // purpose.
    default: return QString();
    }
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

void tell(const QString &text)
{
    CEmrError::ShowError(kHint, text);
}

void tellDone(const QString &text)
{
    CEmrError::ShowDone(kHint, text);
}

// Named parameters for "in (...)" over the keys, bound as the kind's key column takes them.
QString keyList(const QStringList &keys, int kind, SqlParams *params)
{
    QStringList names;
    for (const QString &key : keys) {
        // The number is the count of names so far, so three keys give ":k0, :k1, :k2". An empty
        // key list would leave "in ()" without content, so callers pass at least one key.
        const QString name = QStringLiteral(":k%1").arg(names.size());
        names << name;
        params->append({name, kind == ExchangeFile::SubTemplates ? QVariant(key) : QueryBuilders::integerKey(key)});
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// The rule of "修改模板": only the signed-in user's own personal template (sub-template) may be
// changed, so only such a one may be replaced by an import.
bool Tfm_MbDaoCR::ownPersonal(int kind, const QVariant &key) const
{
    // Without a database the ownership cannot be shown, so the answer is no.
    if (!m_context.database)
        return false;
    const DocumentUser signedIn = m_context.User();
    TQuery row;
    if (kind == ExchangeFile::SubTemplates) {
        m_context.database->ExecSql(row, QStringLiteral("select Kind, yhNO from EMR_SUBMB where SUBMBBH = :key"),
                                    {{QStringLiteral(":key"), key}});
        // A sub-template is personal at Kind 1 and its owner is compared by work number. A key
        // that finds no row gives false before any field is read.
        return row.RecordCount() > 0 && row.AsInteger(QStringLiteral("Kind")) == 1
               && row.AsString(QStringLiteral("yhNO")).trimmed() == signedIn.workNumber;
    }
    m_context.database->ExecSql(row, QStringLiteral("select kind, zhxgr from Emr_BlGSNew where gsbh = :key"),
                                {{QStringLiteral(":key"), key}});
    // Templates use other values than sub-templates: personal is kind 2, and the owner is compared
    // by the user's name instead of the work number.
    return row.RecordCount() > 0 && row.AsInteger(QStringLiteral("kind")) == 2
           && row.AsString(QStringLiteral("zhxgr")).trimmed() == signedIn.name;
}

// The shared part of construction. The sub-template kind is honoured only when the profile allows
// it, otherwise the dialog works on templates. Members are initialised in the order the class
// declares them, so m_context must be declared before m_profile, and m_profile before
// m_templateKind.
Tfm_MbDaoCR::Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, int templateKind, bool importMode)
    : QDialog(owner)
    , m_context(context)
    , m_profile(activeProfile(m_context))
    , m_importMode(importMode)
    , m_templateKind(templateKind == ExchangeFile::SubTemplates && m_profile.templateExchange.subTemplates
                         ? ExchangeFile::SubTemplates
                         : ExchangeFile::Templates)
    , m_emr(std::make_unique<CEmr>(m_context))
{
    setObjectName(QStringLiteral("fm_MbDaoCR"));
    // The check is installed only when the profile restricts management to the user's own
    // templates. The lambda holds this, which is sound because the dialog owns m_emr.
    if (m_profile.templates.managementOwnOnly)
        m_emr->SetReplaceCheck([this](int kind, const QVariant &key) { return ownPersonal(kind, key); });
    // FormCreate() works on the widgets buildForm() creates, so this order must stay.
    buildForm();
    FormCreate();
}

Tfm_MbDaoCR::Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, const QString &templateNumber,
                         bool importMode)
    : Tfm_MbDaoCR(owner, context, ExchangeFile::Templates, importMode)
{
    if (m_profile.templateExchange.dialogLog)
        if (TEmrRz *log = TEmrRz::current())
            log->SetModule(QStringLiteral("模板导出导入"));
    // One template is listed beforehand only for an export, and only when the profile shows the
    // filter panel; in other cases the list starts empty.
    if (!importMode && !templateNumber.isEmpty() && m_profile.templateExchange.dialogFilter)
        listKeys({templateNumber});
    finishCreate();
}

// The unnamed string is not used; this constructor leaves the list empty until the user fills it.
Tfm_MbDaoCR::Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, int templateKind, const QString &,
                         bool importMode)
    : Tfm_MbDaoCR(owner, context, templateKind, importMode)
{
    finishCreate();
}

Tfm_MbDaoCR::Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, const QStringList &keys,
                         int templateKind, const QString &firstKey, bool importMode)
    : Tfm_MbDaoCR(owner, context, templateKind, importMode)
{
    // The keys are kept in any case, but firstKey decides whether they are listed. Its value is
    // not looked at beyond being empty or not: with keys 12 and 15 and a non-empty firstKey both
    // rows appear, with an empty one neither does.
    m_givenKeys = keys;
    if (!firstKey.isEmpty())
        listKeys(keys);
    finishCreate();
}

// Defined here because deleting m_emr needs the complete CEmr type, which this file includes.
Tfm_MbDaoCR::~Tfm_MbDaoCR() = default;

void Tfm_MbDaoCR::buildForm()
{
    const auto &x = m_profile.templateExchange;
    const bool sub = m_templateKind == ExchangeFile::SubTemplates;
    setWindowTitle(!sub ? QStringLiteral("模板导出导入")
                        : m_importMode ? QStringLiteral("子模板导入") : QStringLiteral("子模板导出"));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto box = [this](const char *name, const QString &caption, QWidget *parent) {
        // A null parent puts the box on the dialog itself, as for the per-file box; the three sex
        // boxes go into their group.
        auto *b = new QCheckBox(caption, parent ? parent : this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(180);

    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Edit1 = new QLineEdit(Panel7);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    suiButton7 = new QPushButton(QStringLiteral("查询"), Panel7);
    suiButton7->setObjectName(QStringLiteral("suiButton7"));
    auto *sexBox = new QGroupBox(QStringLiteral("适应性别"), Panel7);
    CheckBox1 = box("CheckBox1", QStringLiteral("通用模板"), sexBox);
    CheckBox2 = box("CheckBox2", QStringLiteral("男性模板"), sexBox);
    CheckBox3 = box("CheckBox3", QStringLiteral("女性模板"), sexBox);
    auto *sexRow = new QHBoxLayout(sexBox);
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3})
        sexRow->addWidget(b);
    auto *filterRow = new QHBoxLayout(Panel7);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addWidget(new QLabel(QStringLiteral("模板名称:"), Panel7));
    filterRow->addWidget(Edit1, 1);
    filterRow->addWidget(suiButton7);
    filterRow->addWidget(sexBox);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // Seven columns but five captions: the last two hold the key and the path and are hidden just
    // below.
    ListView1->setColumnCount(7);
    ListView1->setHeaderLabels({QStringLiteral("模板名称"), QStringLiteral("是否多份"), QStringLiteral("适应性别"),
                                QStringLiteral("是否必须"), QStringLiteral("备注")});
    ListView1->setColumnHidden(KeyColumn, true);
    ListView1->setColumnHidden(PathColumn, true);
    ListView1->header()->resizeSection(0, 220);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    suiButton1 = button("suiButton1", QStringLiteral("全  选"));
    suiButton2 = button("suiButton2", x.dialogClearCaption);
    suiButton5 = button("suiButton5", QStringLiteral("打开模板"));
    check = box("check", QStringLiteral("导出成多个文件"), nullptr);
    suiButton3 = button("suiButton3", QStringLiteral("确  定"));
    suiButton4 = button("suiButton4", QStringLiteral("取  消"));

    auto *buttons = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(suiButton1), static_cast<QWidget *>(suiButton2),
                       static_cast<QWidget *>(suiButton5), static_cast<QWidget *>(check)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(suiButton3);
    buttons->addWidget(suiButton4);
    auto *right = new QVBoxLayout;
    right->addWidget(Panel7);
    right->addWidget(ListView1, 1);
    right->addWidget(ProgressBar1);
    auto *top = new QHBoxLayout;
    top->addWidget(TreeView1);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(suiButton1, &QPushButton::clicked, this, &Tfm_MbDaoCR::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &Tfm_MbDaoCR::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &Tfm_MbDaoCR::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiButton5, &QPushButton::clicked, this, &Tfm_MbDaoCR::suiButton5Click);
    connect(suiButton7, &QPushButton::clicked, this, &Tfm_MbDaoCR::suiButton7Click);
    // The list follows the typing, so each change of the name runs a query; suiButton7 runs the
    // same query on demand.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) { nameQuery(text.trimmed()); });
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3})
        connect(b, &QCheckBox::clicked, this, [this] { nameQuery(QString()); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1Click(node); });
}

void Tfm_MbDaoCR::FormCreate()
{
    const auto &x = m_profile.templateExchange;
    const bool sub = m_templateKind == ExchangeFile::SubTemplates;
    const bool templateExport = !sub && !m_importMode;
    // The tree serves template export alone. Imported rows come from files, and sub-templates are
    // listed without it.
    TreeView1->setVisible(templateExport);
    Panel7->setVisible(!m_importMode && x.dialogFilter);
    suiButton5->setVisible(m_importMode || sub);
    check->setVisible(!m_importMode && x.dialogPerFile);
    if (templateExport && m_context.database)
        m_emr->FillBusinessTree(TreeView1, false, QStringLiteral("全部"));
    // Opens the top-level nodes only; deeper levels stay folded.
    TreeView1->expandToDepth(0);
}

void Tfm_MbDaoCR::finishCreate()
{
    // Runs last in construction, after any listKeys() call, so that the rows listed there are
    // checked.
    setAllChecked(true);
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3})
        b->setChecked(true);
    // Until this is set nameQuery() returns at once, which keeps a signal during construction from
    // replacing the prepared list.
    m_listReady = true;
}

void Tfm_MbDaoCR::listKeys(const QStringList &keys)
{
    // An empty list would make an invalid "in ()", so it stops here and leaves the list as it is.
    if (!m_context.database || keys.isEmpty())
        return;
    SqlParams params;
    const QString in = keyList(keys, m_templateKind, &params);
    const QString text =
        m_templateKind == ExchangeFile::SubTemplates
            ? QStringLiteral("select SUBMBMC, sexfiter, BZ, SUBMBBH from EMR_SUBMB where SUBMBBH in (%1) order by SUBMBBH")
            : QStringLiteral("select GsMc, IsSingle, SexFiter, MustFiter, BZ, gsbh from Emr_BlGSNew where gsbh in (%1)"
                             " order by gsbh");
    TQuery rows;
    m_context.database->ExecSql(rows, text.arg(in), params);
    // The rows come up checked, since the caller named them. After a failed query the old list
    // stays, unlike in nameQuery(), which clears it.
    if (!rows.Failed())
        fillList(rows, true);
}

void Tfm_MbDaoCR::nameQuery(const QString &name)
{
    if (!m_listReady || !m_context.database)
        return;
    const bool sub = m_templateKind == ExchangeFile::SubTemplates;
    const QString sexColumn = sub ? QStringLiteral("sexfiter") : QStringLiteral("SexFiter");
    // Collects the sex codes whose box is not ticked; with all three ticked the list stays empty
    // and no sex condition is added.
    QStringList excluded;
    if (!CheckBox1->isChecked())
        excluded << QStringLiteral("0");
    if (!CheckBox2->isChecked())
        excluded << QStringLiteral("1");
    if (!CheckBox3->isChecked())
        excluded << QStringLiteral("2");
    SqlParams params{{QStringLiteral(":name"), QueryBuilders::containsPattern(name)}};
    // Sub-templates are limited to the signed-in user's department, templates are not. The escape
    // clause lets a backslash in the pattern mark the next character as literal.
    QString text = sub ? QStringLiteral("select SUBMBMC, sexfiter, BZ, SUBMBBH from EMR_SUBMB where ksName = :dept"
                                        " and SUBMBMC like :name escape '\\'")
                       : QStringLiteral("select GsMc, IsSingle, SexFiter, MustFiter, BZ, gsbh from Emr_BlGSNew"
                                        " where GsMc like :name escape '\\'");
    // Bound only for sub-templates, because the template statement has no :dept.
    if (sub)
        params.append({QStringLiteral(":dept"), m_context.User().deptName});
    if (!excluded.isEmpty())
        text += QStringLiteral(" and (%1 is null or %1 not in (%2))").arg(sexColumn, excluded.join(QStringLiteral(", ")));
    text += sub ? QStringLiteral(" order by SUBMBBH") : QStringLiteral(" order by gsbh");
    TQuery rows;
    m_context.database->ExecSql(rows, text, params);
    ListView1->clear();
    // Rows found by a query start unchecked, so the user picks what to export.
    if (!rows.Failed())
        fillList(rows, false);
}

void Tfm_MbDaoCR::fillList(TQuery &rows, bool checked)
{
    ListView1->clear();
    const bool sub = m_templateKind == ExchangeFile::SubTemplates;
    // Tells two kinds of result apart: one whose columns already bear the display captions with
    // ready texts, and one with raw columns, as listKeys() and nameQuery() select them, whose
    // codes are turned into words here.
    const bool shownTexts = rows.HasField(QStringLiteral("模板名称"));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList texts;
        if (shownTexts) {
            for (const char *column : {"模板名称", "是否多份", "适应性别", "是否必须", "备注"})
                texts << rows.AsString(QString::fromUtf8(column));
            texts << rows.AsString(QStringLiteral("gsbh"));
        } else if (sub) {
            // The sub-template queries select no columns for multiple copies or for being
            // required, so these show a fixed yes and no. They must still be filled, or the key
            // would not land in KeyColumn.
            texts << rows.AsString(QStringLiteral("SUBMBMC")) << yesNo(true)
                  << sexText(rows.Value(QStringLiteral("sexfiter")).isNull() ? -1 : rows.AsInteger(QStringLiteral("sexfiter")))
                  << yesNo(false) << rows.AsString(QStringLiteral("BZ")) << rows.AsString(QStringLiteral("SUBMBBH"));
        } else {
            texts << rows.AsString(QStringLiteral("GsMc")) << yesNo(rows.AsInteger(QStringLiteral("IsSingle")) != 0)
                  << sexText(rows.Value(QStringLiteral("SexFiter")).isNull() ? -1 : rows.AsInteger(QStringLiteral("SexFiter")))
                  << yesNo(rows.AsInteger(QStringLiteral("MustFiter")) != 0) << rows.AsString(QStringLiteral("BZ"))
                  << rows.AsString(QStringLiteral("gsbh"));
        }
        auto *item = new QTreeWidgetItem(ListView1, texts);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void Tfm_MbDaoCR::setAllChecked(bool checked)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QList<QTreeWidgetItem *> Tfm_MbDaoCR::checkedRows() const
{
    // The rows come in list order and still belong to ListView1, so the pointers hold only until
    // the list is cleared.
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            rows << ListView1->topLevelItem(i);
    return rows;
}

void Tfm_MbDaoCR::suiButton1Click()
{
    setAllChecked(true);
}

void Tfm_MbDaoCR::suiButton2Click()
{
    setAllChecked(false);
}

void Tfm_MbDaoCR::suiButton5Click()
{
    // CEmr works on the list widget itself, so the key and path columns are hidden again
    // afterwards and all rows are checked, including those that were there before.
    m_emr->OpenTemplateFiles(ListView1, m_templateKind);
    ListView1->setColumnHidden(KeyColumn, true);
    ListView1->setColumnHidden(PathColumn, true);
    setAllChecked(true);
}

void Tfm_MbDaoCR::suiButton7Click()
{
    const QString name = Edit1->text().trimmed();
    // The button insists on a name, whereas emptying Edit1 still runs nameQuery() with an empty
    // one through textChanged.
    if (name.isEmpty())
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("模板名称不能为空！"));
    else
        nameQuery(name);
}

void Tfm_MbDaoCR::TreeView1Click(QTreeWidgetItem *node)
{
    if (m_importMode || !node || !m_context.database)
        return;
    int level = 0;
    // The level is the number of ancestors: a top node is 0 and has no code, a node two steps
    // below it is 2 and passes its own CodeRole. Level and code together choose the statement.
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    const QString code = level == 0 ? QString() : node->data(0, CEmr::CodeRole).toString();
    TQuery rows;
    m_context.database->ExecSql(rows, m_context.database->GetTemplateQuerySql(level, code));
    ListView1->clear();
    if (!rows.Failed())
        fillList(rows, false);
}

void Tfm_MbDaoCR::suiButton3Click()
{
    const QList<QTreeWidgetItem *> rows = checkedRows();
    if (rows.isEmpty()) {
        // The wording comes from the profile; past this point both runs can count on at least one
        // row.
        tell(m_profile.templateExchange.dialogNothingChecked);
        return;
    }
    if (m_importMode)
        runImport(rows);
    else
        runExport(rows);
}

void Tfm_MbDaoCR::runExport(const QList<QTreeWidgetItem *> &rows)
{
    m_logOperation = QStringLiteral("导出");
    m_exportKeys.clear();
    QString content;
    for (QTreeWidgetItem *row : rows) {
        m_exportKeys << row->text(KeyColumn);
        // Only templates are named in the log, as "[name1][name2]"; a sub-template export is
        // logged with empty content.
        if (m_templateKind == ExchangeFile::Templates)
            content += QLatin1Char('[') + row->text(0) + QLatin1Char(']');
    }
    if (!m_context.database)
        return;
    // Starts as failed, so that a query that fails below is reported without a branch of its own.
    int result = 1;
    if (m_profile.templateExchange.dialogPerFile && check->isChecked()) {
        result = m_emr->ExportTemplatesToFolder(m_exportKeys, ProgressBar1, m_templateKind);
    } else {
        SqlParams params;
        // The keys are bound as parameters, while table and key column come from ExchangeFile for
        // the kind.
        const QString in = keyList(m_exportKeys, m_templateKind, &params);
        TQuery chosen;
        m_context.database->ExecSql(chosen, QStringLiteral("select * from %1 where %2 in (%3) order by %2")
                                                .arg(ExchangeFile::table(m_templateKind),
                                                     ExchangeFile::keyColumn(m_templateKind), in),
                                    params);
        if (!chosen.Failed())
            result = m_emr->ExportTemplates(chosen, ProgressBar1, m_exportKeys.size() == 1 ? m_exportKeys.first() : QString(),
                                            m_templateKind);
    }
    // Only 0 is logged and reported as done and only 1 reported as failed; any other result ends
    // without a message.
    if (result == 0) {
        tellDone(QStringLiteral("导出成功！"));
        writeLog(m_logOperation, content);
    } else if (result == 1) {
        tell(QStringLiteral("导出失败！"));
    }
}

void Tfm_MbDaoCR::runImport(const QList<QTreeWidgetItem *> &rows)
{
    m_logOperation = QStringLiteral("导入");
    QString content;
    // The checked rows file by file, in the order listed: each file is read once and its rows go in
    // one import, which moves the bar as it goes.
    QStringList paths;
    // A QHash keeps no order, so paths holds the files in list order while keys and names hold
    // each file's checked keys and captions.
    QHash<QString, QSet<QString>> keys;
    QHash<QString, QStringList> names;
    for (QTreeWidgetItem *row : rows) {
        const QString path = row->text(PathColumn);
        // Added once per row, so a file with three checked rows stands in the log content three
        // times.
        content += QLatin1Char('[') + path + QLatin1Char(']');
        if (!keys.contains(path))
            paths << path;
        keys[path].insert(row->text(KeyColumn));
        names[path] << row->text(0);
    }
    int imported = 0;
    QStringList refused;
    ProgressBar1->setValue(0);
    for (const QString &path : paths) {
        TQuery fileRows;
        if (!m_emr->ReadTemplateFileRows(fileRows, path, m_templateKind)) {
            // A file that cannot be read counts all its checked rows as refused, and the run goes
            // on with the next file.
            refused << names.value(path);
            continue;
        }
        // The file may hold more rows than were checked; the key set tells the import which ones
        // are wanted.
        m_emr->ImportTemplates(fileRows, ProgressBar1, m_templateKind, keys.value(path));
        // Both results are taken right after the import of this file and added up over all files.
        imported += m_emr->WrittenRows();
        refused << m_emr->RefusedRows();
    }
    const bool ends = m_profile.templateExchange.importEnds;
    // Only stores the result code; the dialog stays open for the messages below and is closed by
    // accept() at the end. Without importEnds it stays open for another import.
    if (ends)
        setResult(QDialog::Accepted);
    writeLog(m_logOperation, content);
    // The refused names are shown first, and the message on the whole run follows separately.
    if (!refused.isEmpty())
        tell(QStringLiteral("以下模板未导入：") + refused.join(QStringLiteral("、")));
    if (imported == 0)
        tell(QStringLiteral("导入失败！"));
    else if (!refused.isEmpty())
        tell(QStringLiteral("导入完成：%1 条，未导入 %2 条").arg(imported).arg(rows.size() - imported));
    else
        tellDone(QStringLiteral("导入成功！"));
    if (ends)
        accept();
}

void Tfm_MbDaoCR::writeLog(const QString &operation, const QString &content)
{
    // Logging needs the profile's switch, a database and a current log; if one is missing, the
    // entry is left out silently and the export or import is not affected.
    if (!m_profile.templateExchange.dialogLog || !m_context.database)
        return;
    const DocumentUser signedIn = m_context.User();
    if (TEmrRz *log = TEmrRz::current())
        log->WriteLog(operation, content, signedIn.name, signedIn.workNumber);
}
