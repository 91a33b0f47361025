/*
 * Shows the orders of one admission in two grids, long-term ones from CQYZD and temporary ones
 * from LSYZD, with the patient's data above them. The constructor builds the controls first and
 * then, if the HIS connection is open, loads header, parameters and both sheets. A set
 * Dictionaries pointer tells the handlers that there is data to work on. Each load rebuilds the
 * grid, the list of records and the line values together: grid row 0 holds the captions, and a
 * loaded row n belongs to record n - 1. Closing goes through reject(), which deals with unsaved
 * rows before closeEvent lets go of Dictionaries.
 */
#include "orders/Frm_YiZhu.h"
#include "orders/hisschema.h"

#include "core/access/unsavedinput.h"
#include "core/db/tquery.h"

#include "core/ui/namedwidget.h"
#include "orders/ordergrid.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Times are shown to the minute: 08:30:45 reads "08:30" in a cell.
const char *const Tfm_YiZhu::TimeFormat = "yyyy/MM/dd HH:mm";

namespace {

// Widths and captions run in parallel, one entry per grid column: 14 for the long-term grid, 18
// for the temporary one. prepareGrids indexes the captions by the widths' positions, so a new
// column needs an entry in both lists and a larger OrderGrid. The column numbers used throughout
// the loads, stamps and check boxes shift with it.
const QList<int> longTermWidths{49, 122, 55, 107, 54, 45, 42, 64, 64, 64, 64, 64, 75, 103};
const QList<int> temporaryWidths{49, 97, 137, 40, 35, 31, 41, 39, 63, 60, 50, 56, 48, 29, 22, 33, 60, 110};
const QStringList longTermCaptions{"序号", "医嘱项目", "", "药品", "用法", "用量", "", "备注", "备", "急",
                                   "滴速", "开嘱医师", "过嘱护士", "开始医嘱时间"};
const QStringList temporaryCaptions{"序号", "医嘱项目", "化验项目", "", "数量", "", "", "单位", "", "执行科室",
                                    "备注", "滴速", "医师", "备", "急", "限用", "执行护士", "开始医嘱时间"};

// Fifteen significant digits are what a double holds reliably, so a double 0.1 reads "0.1" and not
// its binary remainder. Trailing zeros fall away: 2.0 gives "2".
QString decimalText(double value)
{
    return QString::number(value, 'g', 15);
}

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption, QStyle::StandardPixmap icon, int width)
{
    auto *button = makeNamed<QToolButton>(bar, name);
    button->setText(caption);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(width, 50);
    bar->addWidget(button);
    return button;
}

QLineEdit *headerBox(QHBoxLayout *line, const QString &name, const QString &caption, int width = 0)
{
    if (!caption.isEmpty())
        line->addWidget(new QLabel(caption));
    // Box and label have no parent yet; they get one when buildControls adds the finished line to
    // the layout of the group box. A width of 0 leaves the box free to stretch.
    auto *box = makeNamed<QLineEdit>(nullptr, name);
    box->setReadOnly(true);
    if (width > 0)
        box->setFixedWidth(width);
    line->addWidget(box);
    return box;
}

// The columns every order line has, from the current row of either order table.
void readOrderLine(const TQuery &q, OrderLine &r)
{
    r.ZYH = q.AsString("ZYH");
    r.LOGNO = q.AsString("LOGNO");
    r.XSEBZ = q.AsString("XSEBZ");
    r.FLRQ = q.AsDateTime("FLRQ");
    r.FLHS = q.AsString("FLHS");
    r.FLCS = q.AsInteger("FLCS");
    r.YZXM = q.AsString("YZXM");
    r.ZL = q.AsString("ZL");
    r.ZKZL = q.AsString("ZKZL");
    r.ZXKS = q.AsString("ZXKS");
    r.YP = q.AsString("YP");
    r.YF = q.AsString("YF");
    r.JLDW = q.AsString("JLDW");
    r.DSYHH = q.AsInteger("DSYHH");
    r.QT = q.AsString("QT");
    r.BZ = q.AsString("BZ");
    r.TZSJ = q.AsDateTime("TZSJ");
    r.TZYS = q.AsString("TZYS");
    r.JJBZ = q.AsString("JJBZ");
    r.ZBBZ = q.AsString("ZBBZ");
    r.XJBZ = q.AsString("XJBZ");
    r.ZT = q.AsString("ZT");
    r.YXBZ = q.AsString("YXBZ");
    r.XGSFXMBH = q.AsString("XGSFXMBH");
    r.SYDS = q.AsString("SYDS");
    r.HH = q.AsInteger("HH");
    // The integer column becomes a yes or no: any value but 0 is true. The loads filter on the
    // same column.
    r.EMR = q.AsInteger("EMR") != 0;
}

// Takes the shared columns first, then those read for long-term lines alone. The query must stand
// on the row wanted, as nothing here moves it.
TCzDate longTermRecord(const TQuery &q)
{
    TCzDate r;
    readOrderLine(q, r);
    r.KSSJ = q.AsDateTime("KSSJ");
    r.KSYS = q.AsString("KSYS");
    r.FLJSRQ = q.AsDateTime("FLJSRQ");
    r.HLJB = q.AsString("HLJB");
    r.YS = q.AsString("YS");
    r.BQ = q.AsString("BQ");
    r.YL = q.AsFloat("YL");
    r.JL = q.AsFloat("JL");
    r.TZHS = q.AsString("TZHS");
    return r;
}

LzDate temporaryRecord(const TQuery &q)
{
    LzDate r;
    readOrderLine(q, r);
    r.KYZSJ = q.AsDateTime("KYZSJ");
    r.KYZYS = q.AsString("KYZYS");
    r.HYXM = q.AsString("HYXM");
    r.TSJC = q.AsString("TSJC");
    r.YLZL = q.AsString("YLZL");
    r.PS = q.AsString("PS");
    r.YL = float(q.AsFloat("YL"));
    r.JL = float(q.AsFloat("JL"));
    r.YPZL = float(q.AsFloat("YPZL"));
    r.KCDW = q.AsString("KCDW");
    r.JRL = q.AsInteger("JRL");
    r.CLSJ = q.AsDateTime("CLSJ");
    r.CLYS = q.AsString("CLYS");
    return r;
}

// A flag box is ticked only for a set flag: "0" and an empty value are unset.
bool flagSet(const QString &flag)
{
    return !flag.isEmpty() && flag != QLatin1String("0");
}

} // namespace

// The kinds (YZXM) whose YP is looked up in the drug table on the long-term sheet. The same letter
// or digit can mean something else on the other sheet: "8" is a drug here, but there it takes its
// name from YJDX. Use the list that belongs to the sheet.
const QStringList &Tfm_YiZhu::LongTermDrugKinds()
{
    static const QStringList kinds{"5", "6", "7", "8", "T", "X", "W", "A"};
    return kinds;
}

// The counterpart for the temporary sheet. "3" and "4" are drugs here, while on the long-term
// sheet "3" shows the BQ state and "4" a name from ZLMC.
const QStringList &Tfm_YiZhu::TemporaryDrugKinds()
{
    static const QStringList kinds{"4", "3", "A", "T", "X", "N", "5", "W", "D", "B"};
    return kinds;
}

// An invalid time gives an empty cell.
QString Tfm_YiZhu::TimeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QLatin1String(TimeFormat)) : QString();
}

// m_emr, m_userName and m_userDeptNo are taken from m_context, so the class must declare m_context
// before them: members are initialised in the order of declaration, not in the order of this list.
// An early return leaves a dialog that exists but has no Dictionaries and no m_ready.
Tfm_YiZhu::Tfm_YiZhu(QWidget *owner, const DocumentContext &context, SqlSession &his, int admissionCount,
                     const QString &inpatientNo)
    : QDialog(owner), InpatientNo(inpatientNo), AdmissionCount(admissionCount),
      m_context(context), m_emr(*m_context.database), m_his(his),
      m_userName(m_context.User().name), m_userDeptNo(m_context.User().deptNo)
{
    setObjectName(QStringLiteral("Tfm_YiZhu"));
    setWindowTitle(QStringLiteral("医生工作站_医嘱"));
    buildControls();
    prepareGrids();
    if (!m_his.connection().isOpen()) {
        MessageService::inform(QStringLiteral("提示"), QStringLiteral("未连接HIS数据库，不能打开医嘱"));
        return;
    }
    // Must come before the calls below: fillHeader takes the patient from it, and both loads put
    // their records into it.
    Dictionaries = std::make_unique<TEmr_Yz>(m_his, m_emr, m_context.User().deptName, InpatientNo, AdmissionCount);
    m_sheets = std::make_unique<OrderSheetStore>(m_his.connection());
    fillHeader();
    readParameters();
    readSheetHeader();
    // If this fails, Dictionaries is dropped again, so the handlers that test it do nothing, just
    // as without a connection.
    if (!qry1_bs.Load(m_his, InpatientNo, AdmissionCount)) {
        Dictionaries.reset();
        return;
    }
    DBAdvEdit1->setText(qry1_bs.BS);
    LoadLongTermOrders();
    LoadTemporaryOrders();
    // Set last, once both sheets are loaded.
    m_ready = true;
}

Tfm_YiZhu::~Tfm_YiZhu() = default;

void Tfm_YiZhu::buildControls()
{
    resize(1100, 778);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    bar->setMinimumHeight(54);
    btn_Add = toolButton(bar, QStringLiteral("btn_Add"), QStringLiteral("新增"), QStyle::SP_FileIcon, 65);
    btn_Save = toolButton(bar, QStringLiteral("btn_Save"), QStringLiteral("保存"), QStyle::SP_DialogSaveButton, 65);
    btn_del = toolButton(bar, QStringLiteral("btn_del"), QStringLiteral("删除"), QStyle::SP_TrashIcon, 65);
    btn_cancle = toolButton(bar, QStringLiteral("btn_cancle"), QStringLiteral("取消"), QStyle::SP_DialogCloseButton, 65);
    RzToolButton1 = toolButton(bar, QStringLiteral("RzToolButton1"), QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView, 79);
    pm1 = new QMenu(RzToolButton1);
    pm1->setObjectName(QStringLiteral("pm1"));
    N1 = pm1->addAction(QStringLiteral("续打"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = pm1->addAction(QStringLiteral("补打"));
    N2->setObjectName(QStringLiteral("N2"));
    RzToolButton1->setMenu(pm1);
    // The button's face runs RzToolButton1Click, while its arrow opens the menu with N1 and N2.
    RzToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    layout->addWidget(bar);

    GroupBox1 = new QGroupBox(QStringLiteral("患者信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setMinimumHeight(78);
    auto *lines = new QVBoxLayout(GroupBox1);
    auto *first = new QHBoxLayout;
    AdvEdit1 = headerBox(first, QStringLiteral("AdvEdit1"), QStringLiteral("姓名"));
    AdvEdit6 = headerBox(first, QStringLiteral("AdvEdit6"), QString(), 24);
    AdvEdit2 = headerBox(first, QStringLiteral("AdvEdit2"), QStringLiteral("年龄"));
    AdvEdit3 = headerBox(first, QStringLiteral("AdvEdit3"), QStringLiteral("科室"));
    AdvEdit4 = headerBox(first, QStringLiteral("AdvEdit4"), QStringLiteral("病区"));
    AdvEdit5 = headerBox(first, QStringLiteral("AdvEdit5"), QStringLiteral("住院号"));
    lines->addLayout(first);
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("病史、诊断、检查目的")));
    DBAdvEdit1 = new QLineEdit;
    DBAdvEdit1->setObjectName(QStringLiteral("DBAdvEdit1"));
    DBAdvEdit1->setMinimumWidth(423);
    second->addWidget(DBAdvEdit1);
    chk1 = new QCheckBox(QStringLiteral("是否显示护士医嘱"));
    chk1->setObjectName(QStringLiteral("chk1"));
    // Hidden here, yet its state still counts: while it is unticked, both loads add "EMR = 1" to
    // their statements.
    chk1->hide();
    second->addWidget(chk1);
    second->addStretch();
    lines->addLayout(second);
    layout->addWidget(GroupBox1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    AdvStringGrid1 = new OrderGrid(14);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid2 = new OrderGrid(18);
    AdvStringGrid2->setObjectName(QStringLiteral("AdvStringGrid2"));
    // The remarks are typed freely; the other text cells take names from the lists.
    AdvStringGrid1->setColumnLength(7, HisSchema::columnWidth(QStringLiteral("CQYZD"), QStringLiteral("BZ")));
    AdvStringGrid2->setColumnLength(10, HisSchema::columnWidth(QStringLiteral("LSYZD"), QStringLiteral("BZ")));
    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("TabSheet1"));
    (new QVBoxLayout(page1))->addWidget(AdvStringGrid1);
    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("TabSheet2"));
    (new QVBoxLayout(page2))->addWidget(AdvStringGrid2);
    PageControl1->addTab(page1, QStringLiteral("长期医嘱"));
    PageControl1->addTab(page2, QStringLiteral("临时医嘱"));
    layout->addWidget(PageControl1, 1);

    // Connected after the tabs are added, because the first addTab already changes the current
    // page and would call PageControl1Change during construction.
    connect(btn_Add, &QToolButton::clicked, this, &Tfm_YiZhu::btn_AddClick);
    connect(btn_Save, &QToolButton::clicked, this, &Tfm_YiZhu::btn_SaveClick);
    connect(btn_del, &QToolButton::clicked, this, &Tfm_YiZhu::btn_delClick);
    connect(btn_cancle, &QToolButton::clicked, this, &Tfm_YiZhu::btn_cancleClick);
    connect(RzToolButton1, &QToolButton::clicked, this, &Tfm_YiZhu::RzToolButton1Click);
    connect(N1, &QAction::triggered, this, &Tfm_YiZhu::N1Click);
    connect(N2, &QAction::triggered, this, &Tfm_YiZhu::N2Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tfm_YiZhu::PageControl1Change);
    connect(chk1, &QCheckBox::clicked, this, &Tfm_YiZhu::chk1Click);
    // textEdited comes from typing alone, so the constructor's setText does not write back into
    // qry1_bs.
    connect(DBAdvEdit1, &QLineEdit::textEdited, this, [this](const QString &text) { qry1_bs.BS = text; });
    // The double-click handlers take row, then column, whereas setCell takes column, then row.
    connect(AdvStringGrid1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { AdvStringGrid1DblClickCell(index.row(), index.column()); });
    connect(AdvStringGrid2, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { AdvStringGrid2DblClickCell(index.row(), index.column()); });
}

void Tfm_YiZhu::prepareGrids()
{
    // The designed widths, widened where a caption or a time text would be clipped.
    const auto setUp = [](OrderGrid *grid, const QList<int> &widths, const QStringList &captions) {
        const QFontMetrics metrics(grid->font());
        // A sample time in the shape of TimeFormat, measured in the grid's own font; the 12 pixels
        // leave room at the edges.
        const int timeWidth = metrics.horizontalAdvance(QStringLiteral("2026/12/31 23:59")) + 12;
        for (int column = 0; column < widths.size(); ++column) {
            // The larger width wins: a designed 49 with a caption of 60 pixels gives max(49, 72) =
            // 72.
            int width = qMax(widths[column], metrics.horizontalAdvance(captions[column]) + 12);
            // The last column holds the order's start time in both grids, number 13 in one and 17
            // in the other, so it must also fit the sample time.
            if (column == widths.size() - 1)
                width = qMax(width, timeWidth);
            grid->setColumnWidth(column, width);
            grid->setCell(column, 0, captions[column]);
        }
    };
    setUp(AdvStringGrid1, longTermWidths, longTermCaptions);
    setUp(AdvStringGrid2, temporaryWidths, temporaryCaptions);
    AdvStringGrid1->cells()->merge(0, 2, 2);
    AdvStringGrid1->cells()->merge(0, 4, 2);
    setGridCallbacks();
    // Row 1 is the first line below the captions. It gets its boxes now, so that a grid left
    // without loaded orders has them too.
    giveCheckBoxes(AdvStringGrid1, 1);
    giveCheckBoxes(AdvStringGrid2, 1);
    AdvStringGrid1->renumber();
    AdvStringGrid2->renumber();
}

void Tfm_YiZhu::giveCheckBoxes(OrderGrid *grid, int row)
{
    // The same columns that the loads fill with flags: 8 and 9 on the long-term grid, 13 to 15 on
    // the temporary one. The numbers must stay in step with the caption lists.
    const QList<int> columns = grid == AdvStringGrid1 ? QList<int>{8, 9} : QList<int>{13, 14, 15};
    for (int column : columns)
        grid->cells()->addCheckBox(row, column, false);
}

void Tfm_YiZhu::fillHeader()
{
    const TSickinfo &patient = Dictionaries->Patient;
    AdvEdit1->setText(patient.PatientName);
    AdvEdit6->setText(patient.Sex);
    AdvEdit2->setText(patient.AgeYears + QStringLiteral("岁"));
    AdvEdit3->setText(patient.DeptName);
    AdvEdit4->setText(patient.Ward);
    AdvEdit5->setText(patient.InpatientNo);
}

void Tfm_YiZhu::readParameters()
{
    TQuery query;
    m_his.ExecSql(query, QStringLiteral("select SZ from MZ_XTCS where ZDM = 'BQGLGZYP'"));
    // Exactly "Y" gives "1"; any other value gives "0". It is read before the next statement,
    // which reuses the query.
    XjbzValue = query.AsString(QStringLiteral("SZ")) == QLatin1String("Y") ? QStringLiteral("1") : QStringLiteral("0");
    m_his.ExecSql(query, QStringLiteral("select XYCFFYYF from KB where BH = :bh"),
                  {{QStringLiteral(":bh"), m_userDeptNo}});
    DispensingPharmacy = query.AsString(QStringLiteral("XYCFFYYF"));
}

void Tfm_YiZhu::readSheetHeader()
{
    TQuery query;
    // The left join keeps the patient's row even if its department code has no entry in Emr_KB;
    // the department's name is then empty. Without any row qry_user stays as it was.
    if (m_emr.ExecSql(query,
                      QStringLiteral("select i.PeopleName, i.Sex, i.NianLing_Sui, k.KSMC, i.ChuangHao, "
                                     "i.ZhuYuanNo from EMR_DOC_EMR_INFO i left join Emr_KB k on "
                                     "i.TagReciveUnitID = k.BH where i.ZhuYuanNo = :zyh and "
                                     "i.RuYuanCount = :count"),
                      {{QStringLiteral(":zyh"), InpatientNo}, {QStringLiteral(":count"), AdmissionCount}})
        == 0)
        return;
    qry_user.Name = query.AsString(QStringLiteral("PeopleName"));
    qry_user.Sex = query.AsString(QStringLiteral("Sex"));
    qry_user.Age = query.AsString(QStringLiteral("NianLing_Sui"));
    qry_user.Dept = query.AsString(QStringLiteral("KSMC"));
    qry_user.Bed = query.AsString(QStringLiteral("ChuangHao"));
    qry_user.InpatientNo = query.AsString(QStringLiteral("ZhuYuanNo"));
}

namespace {

// The first name of a code, as a column of the order's row.
QString nameOf(const QString &column, const QString &table, const QString &key, const QString &value, const QString &as)
{
    // For "MC", "YSMC", "BH", "o.YS", "N_YSMC" this gives ", (select MC from YSMC where BH = o.YS
    // limit 1) as N_YSMC"; the leading comma continues the column list after "o.*". Unlike a join,
    // the subselect cannot multiply or drop order lines when a code occurs twice or is missing.
    // The value goes into the statement as it stands, so it has to be an SQL expression, not data.
    return QStringLiteral(", (select %1 from %2 where %3 = %4 limit 1) as %5").arg(column, table, key, value, as);
}

// The usage's name; a usage typed or filled in that the list lacks ("qd") is stored as it stands.
QString usageOf(const QString &value)
{
    return QStringLiteral(", coalesce((select MC from YF where BH = %1 limit 1), %1) as N_USAGE").arg(value);
}

} // namespace

// One statement per page: the names the cells show come with each line.
void Tfm_YiZhu::LoadLongTermOrders()
{
    // The records, the line values and the grid are refilled together. They have to stay in step,
    // as editedLines finds the record of grid row n at n - 1.
    TEmr_Yz &d = *Dictionaries;
    d.LongTermLoaded.clear();
    m_loadedLines[0].clear();
    OrderGrid *grid = AdvStringGrid1;
    // Every name a line might need is fetched, whatever its kind. o.YP alone is looked up in four
    // tables (drugs, charges, sets, herbal prescriptions), since its meaning depends on YZXM; the
    // branches below pick the one that fits. N_ columns carry names, U_ columns units.
    QString statement = QStringLiteral("select o.*") + nameOf("MC", "HLMC", "BH", "o.HLJB", "N_HLMC")
        + nameOf("MC", "YSMC", "BH", "o.YS", "N_YSMC") + nameOf("MC", "ZLMC", "BH", "o.ZL", "N_ZLMC")
        + nameOf("SPMC", "MZ_XDCFYP", "YPBH", "o.YP", "N_DRUG") + nameOf("MC", "ZKZLMC", "BH", "o.ZKZL", "N_ZKZL")
        + nameOf("DW", "ZKZLMC", "BH", "o.ZKZL", "U_ZKZL") + nameOf("MC", "SFXMBZB", "BH", "o.YP", "N_CHARGE")
        + nameOf("DW", "SFXMBZB", "BH", "o.YP", "U_CHARGE") + nameOf("MC", "CQYZ_YZPDH", "BH", "o.YP", "N_SET")
        + nameOf("CFMC", "CYCFMBH", "BH", "o.YP", "N_HERBAL") + nameOf("KSMC", "KB", "BH", "o.ZXKS", "N_DEPT")
        + usageOf("o.YF") + nameOf("MC", "YPDW", "BH", "o.JLDW", "N_UNIT")
        + QStringLiteral(" from CQYZD o where o.ZYH = :zyh and o.LOGNO = :logno and o.ZT = 'N'");
    // Unless the box is ticked, lines with another EMR value stay out of the sheet, the records
    // and the count.
    if (!chk1->isChecked())
        statement += QStringLiteral(" and o.EMR = 1");
    TQuery query;
    LongTermCount = m_his.ExecSql(query, statement + QStringLiteral(" order by o.HH"),
                                  {{QStringLiteral(":zyh"), InpatientNo},
                                   {QStringLiteral(":logno"), QString::number(AdmissionCount)}});
    // At least one data row remains: with 0 orders the grid keeps one blank row, which
    // btn_AddClick uses for the first new line; with 3 orders it has 3.
    grid->cells()->setDataRowCount(qMax(1, LongTermCount));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const TCzDate r = longTermRecord(query);
        const auto name = [&query](const char *column) { return query.AsString(QString::fromLatin1(column)); };
        const QString &k = r.YZXM;
        grid->setCell(1, row, TEmr_Yz::KindText(true, true, k));
        // The kind decides where the item's name comes from. Kind "3" has no table: BQ "1" gives
        // one fixed text, an empty BQ none, any other value the second text. A kind that matches
        // no branch leaves the cell empty.
        QString item;
        // Kinds without a unit of their own show YP as stored in column 6; the branches further
        // down replace it for drugs and for kinds "9" and "C".
        QString unit = r.YP;
        if (k == QLatin1String("1"))
            item = name("N_HLMC");
        else if (k == QLatin1String("2"))
            item = name("N_YSMC");
        else if (k == QLatin1String("3"))
            item = r.BQ == QLatin1String("1") ? QStringLiteral("病重")
                                              : (r.BQ.isEmpty() ? QString() : QStringLiteral("病危"));
        else if (k == QLatin1String("4"))
            item = name("N_ZLMC");
        else if (LongTermDrugKinds().contains(k))
            item = name("N_DRUG");
        else if (k == QLatin1String("9"))
            item = name("N_ZKZL");
        else if (k == QLatin1String("C"))
            item = name("N_CHARGE");
        else if (k == QLatin1String("E"))
            item = name("N_SET");
        else if (k == QLatin1String("Z"))
            item = name("N_HERBAL");
        if (LongTermDrugKinds().contains(k))
            unit = name("N_UNIT");
        else if (k == QLatin1String("9"))
            unit = name("U_ZKZL");
        else if (k == QLatin1String("C"))
            unit = name("U_CHARGE");
        grid->setCell(2, row, item);
        grid->setCell(3, row, k == QLatin1String("9") ? name("N_DEPT") : QString());
        // Kind "Z" uses the two cells differently: QT comes first and the usage moves to column 5,
        // so YL is not shown. For the other kinds the usage stands in column 4 and YL in column 5.
        if (k == QLatin1String("Z")) {
            grid->setCell(4, row, r.QT);
            grid->setCell(5, row, name("N_USAGE"));
        } else {
            grid->setCell(4, row, name("N_USAGE"));
            grid->setCell(5, row, decimalText(r.YL));
        }
        grid->setCell(6, row, unit);
        grid->setCell(7, row, r.BZ);
        grid->cells()->addCheckBox(row, 8, flagSet(r.ZBBZ));
        grid->cells()->addCheckBox(row, 9, flagSet(r.JJBZ));
        grid->setCell(10, row, r.SYDS);
        grid->setCell(11, row, r.KSYS);
        grid->setCell(12, row, r.FLHS);
        grid->setCell(13, row, TimeText(r.KSSJ));
        // Works from the kind's text in cell 1, so that cell has to be set before.
        LongTermRowMerges(grid->cell(1, row), row);
        d.LongTermLoaded.append(r);
        // Stored under the line's HH, not its grid row; editedLines names edited lines by the same
        // key.
        m_loadedLines[0].insert(r.HH, OrderSheetStore::LineValues(query));
    }
    // The loop gives boxes to loaded lines, so the blank row of an empty sheet needs its own.
    if (LongTermCount == 0)
        giveCheckBoxes(grid, 1);
    grid->renumber();
}

void Tfm_YiZhu::LoadTemporaryOrders()
{
    // Follows the same scheme as the long-term load, with the second grid, list and set of line
    // values. Row n again belongs to record n - 1.
    TEmr_Yz &d = *Dictionaries;
    d.TemporaryLoaded.clear();
    m_loadedLines[1].clear();
    OrderGrid *grid = AdvStringGrid2;
    // For kinds "1", "2" and "8" the code of the YJDX name sits in a different column each: HYXM,
    // TSJC or YLZL. The CASE picks that column, so one look-up serves all three; for other kinds
    // it yields null and no name is found. Unlike the long-term statement, this one sets no
    // condition on ZT.
    QString statement = QStringLiteral("select o.*")
        + nameOf("MC", "YJDX", "BH", "CASE o.YZXM WHEN '1' THEN o.HYXM WHEN '2' THEN o.TSJC WHEN '8' THEN o.YLZL END", "N_YJDX")
        + nameOf("MC", "ZLMC", "BH", "o.ZL", "N_ZLMC") + nameOf("MC", "ZKZLMC", "BH", "o.ZKZL", "N_ZKZL")
        + nameOf("SPMC", "MZ_XDCFYP", "YPBH", "o.YP", "N_DRUG") + nameOf("MC", "CQYZ_YZPDH", "BH", "o.YP", "N_SET")
        + nameOf("MC", "SFXMBZB", "BH", "o.YP", "N_CHARGE") + usageOf("o.YF")
        + nameOf("MC", "YPDW", "BH", "o.JLDW", "N_UNIT") + nameOf("MC", "YPDW", "BH", "o.KCDW", "N_STOCK")
        + nameOf("KSMC", "KB", "BH", "o.ZXKS", "N_DEPT")
        + QStringLiteral(" from LSYZD o where o.ZYH = :zyh and o.LOGNO = :logno");
    if (!chk1->isChecked())
        statement += QStringLiteral(" and o.EMR = 1");
    TQuery query;
    TemporaryCount = m_his.ExecSql(query, statement + QStringLiteral(" order by o.HH"),
                                   {{QStringLiteral(":zyh"), InpatientNo},
                                    {QStringLiteral(":logno"), QString::number(AdmissionCount)}});
    grid->cells()->setDataRowCount(qMax(1, TemporaryCount));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const LzDate r = temporaryRecord(query);
        const auto name = [&query](const char *column) { return query.AsString(QString::fromLatin1(column)); };
        const QString &k = r.YZXM;
        // Decides several cells below: columns 5, 6 and 8 are filled for drugs alone, and column 7
        // changes its source.
        const bool drug = TemporaryDrugKinds().contains(k);
        grid->setCell(1, row, TEmr_Yz::KindText(false, true, k));
        // As on the long-term sheet the kind selects the name. Kind "C" needs no look-up, as its
        // text is stored in PS.
        QString item;
        if (k == QLatin1String("1") || k == QLatin1String("2") || k == QLatin1String("8"))
            item = name("N_YJDX");
        else if (k == QLatin1String("6"))
            item = name("N_ZLMC");
        else if (k == QLatin1String("9"))
            item = name("N_ZKZL");
        else if (drug)
            item = name("N_DRUG");
        else if (k == QLatin1String("E"))
            item = name("N_SET");
        else if (k == QLatin1String("C"))
            item = r.PS;
        else if (k == QLatin1String("H"))
            item = name("N_CHARGE");
        grid->setCell(2, row, item);
        grid->setCell(3, row, name("N_USAGE"));
        grid->setCell(4, row, decimalText(r.YL));
        grid->setCell(5, row, drug ? name("N_UNIT") : QString());
        grid->setCell(6, row, drug ? QString::number(r.JRL) : QString());
        // Three sources share column 7: a drug with YPZL 12 shows "12", kind "H" shows JLDW as
        // stored, and every other kind shows YP.
        grid->setCell(7, row, drug ? decimalText(r.YPZL) : (k == QLatin1String("H") ? r.JLDW : r.YP));
        grid->setCell(8, row, drug ? name("N_STOCK") : QString());
        grid->setCell(9, row, name("N_DEPT"));
        grid->setCell(10, row, r.BZ);
        grid->setCell(11, row, r.SYDS);
        grid->setCell(12, row, r.KYZYS);
        grid->cells()->addCheckBox(row, 13, flagSet(r.ZBBZ));
        grid->cells()->addCheckBox(row, 14, flagSet(r.JJBZ));
        // No column of the record feeds box 15, so it is unticked after each load.
        grid->cells()->addCheckBox(row, 15, false);
        grid->setCell(16, row, r.FLHS);
        grid->setCell(17, row, TimeText(r.KYZSJ));
        d.TemporaryLoaded.append(r);
        m_loadedLines[1].insert(r.HH, OrderSheetStore::LineValues(query));
    }
    if (TemporaryCount == 0)
        giveCheckBoxes(grid, 1);
    grid->renumber();
}

// Writes the user and the present time into the cells where the loads put the ordering doctor and
// the start time: 11 and 13 on the long-term grid, 12 and 17 on the temporary one.
void Tfm_YiZhu::stampRow(OrderGrid *grid, int row)
{
    const bool longTerm = grid == AdvStringGrid1;
    grid->setCell(longTerm ? 11 : 12, row, m_userName);
    grid->setCell(longTerm ? 13 : 17, row, TimeText(QDateTime::currentDateTime()));
}

// Prepares a row on the current page without writing to the database. If orders were loaded, a row
// is appended: with 3 orders rowCountAll() is 4 including the captions, then 5, so the new line is
// row 4. If none were loaded, the last row of the grid is used as it is; that is the blank row 1
// the load left, which already has its boxes.
void Tfm_YiZhu::btn_AddClick()
{
    if (!Dictionaries)
        return;
    LastAddTime = TimeText(QDateTime::currentDateTime());
    const bool longTerm = CurrentPage == 0;
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    const bool loaded = longTerm ? !Dictionaries->LongTermLoaded.isEmpty() : !Dictionaries->TemporaryLoaded.isEmpty();
    int row = grid->rowCountAll() - 1;
    if (loaded) {
        grid->cells()->appendRow();
        row = grid->rowCountAll() - 1;
        giveCheckBoxes(grid, row);
    }
    // Columns 2 and 3 of the new row become one cell.
    grid->cells()->merge(row, 2, 2);
    stampRow(grid, row);
    grid->renumber();
}

// Page 0 is the long-term sheet and 1 the temporary one, from the order in which buildControls
// adds the tabs; btn_AddClick relies on it.
void Tfm_YiZhu::PageControl1Change(int index)
{
    CurrentPage = index;
}

void Tfm_YiZhu::chk1Click()
{
    if (!Dictionaries)
        return;
    // Both sheets are read again, as the box takes part in both statements.
    LoadLongTermOrders();
    LoadTemporaryOrders();
}

void Tfm_YiZhu::btn_cancleClick()
{
    // For a visible dialog close() leads through closeEvent to reject(), so this button gets the
    // same check for unsaved rows as the window's close button.
    close();
}

// Translates edited grid rows into the HH of their loaded lines. With 3 orders loaded and rows 2
// and 4 edited, the result holds the HH of record 1 alone: row 4 is a new line without a record,
// and row 0 would be the captions. Dictionaries must be set, as it is used without a test.
QSet<int> Tfm_YiZhu::editedLines(bool longTerm) const
{
    QSet<int> lines;
    const OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    const int loaded = longTerm ? Dictionaries->LongTermLoaded.size() : Dictionaries->TemporaryLoaded.size();
    for (const int row : grid->cells()->editedRows())
        if (row >= 1 && row <= loaded)
            lines.insert(longTerm ? Dictionaries->LongTermLoaded[row - 1].HH : Dictionaries->TemporaryLoaded[row - 1].HH);
    return lines;
}

bool Tfm_YiZhu::HasUnsavedRows() const
{
    return AdvStringGrid1->cells()->isEdited() || AdvStringGrid2->cells()->isEdited();
}

void Tfm_YiZhu::reject()
{
    // Saves the long-term sheet first, then the temporary one, and skips a sheet without edits.
    // The first sheet that fails ends the run with false.
    const auto save = [this]() {
        for (const bool longTerm : {true, false})
            if ((longTerm ? AdvStringGrid1 : AdvStringGrid2)->cells()->isEdited() && !saveSheet(longTerm))
                return false;
        return true;
    };
    // Without Dictionaries nothing was loaded, so the dialog closes without a check. Otherwise a
    // false from MayClose keeps it open, with its rows as they are.
    if (Dictionaries && !UnsavedInput::MayClose(HasUnsavedRows(), save))
        return;
    QDialog::reject();
}

void Tfm_YiZhu::closeEvent(QCloseEvent *event)
{
    // The base class has to run first: it calls reject(), which may still save and needs
    // Dictionaries for that. If reject() leaves the dialog visible, the event is ignored and the
    // data stays for further work; it is released only after an accepted close.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        Dictionaries.reset();
}
