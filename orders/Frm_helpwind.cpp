#include "orders/Frm_helpwind.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString parameter(const QSqlDatabase &his, const QString &name)
{
    TQuery query;
    TDataBase::ExecOn(his, query, QStringLiteral("select SZ from MZ_XTCS where ZDM = :zdm"), {{QStringLiteral(":zdm"), name}});
    return query.AsString(QStringLiteral("SZ"));
}

QString prefixPattern(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text + QLatin1Char('%');
}

const QStringList westernDrugLabels{"F:输液液体", "G:输液添加药", "I:肌肉注射药", "T:静脉注射药", "X:皮下注射药",
                                    "K:口服药", "W:雾化用药", "J:外用药及其它药", "D:出院带药", "N:皮试用药"};

} // namespace

Tfm_helpwind::Tfm_helpwind(QWidget *owner, const QSqlDatabase &his, const QString &kindLabel,
                           const QString &searchText)
    : QDialog(owner), KindLabel(kindLabel), m_his(his), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("Tfm_helpwind"));
    setWindowTitle(QStringLiteral("项目输入帮助窗口"));
    resize(546, 321);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入简码")));
    AdvEdit1 = new QLineEdit;
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setMinimumWidth(286);
    top->addWidget(AdvEdit1);
    top->addStretch();
    layout->addLayout(top);
    DBGridEh1 = new QTableView;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_rows);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->installEventFilter(this);
    layout->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tfm_helpwind::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfm_helpwind::Button2Click);
    openList(searchText);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfm_helpwind::currentRowChanged);
    if (m_rows->rowCount() > 0)
        DBGridEh1->setCurrentIndex(m_rows->index(0, 0));
}

QString Tfm_helpwind::WesternDrugPharmacy() const
{
    return parameter(m_his, QStringLiteral("ZXYFYK"));
}

QString Tfm_helpwind::HerbalDrugPharmacy() const
{
    return parameter(m_his, QStringLiteral("MZZYF"));
}

void Tfm_helpwind::openList(const QString &searchText)
{
    const QString label = KindLabel;
    SqlParams params{{QStringLiteral(":p"), prefixPattern(searchText)}};
    const QString like = QStringLiteral(" like :p escape '\\'");
    QString statement;
    if (label == QStringLiteral("1:护理项目")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, DJ as 单价, DW as 单位, PYJM as 拼音简码, WBJM as 五笔 "
                                   "from HLMC where (PYJM%1 or MC%1) and (CYBZ <> 'B' or CYBZ is null)").arg(like);
    } else if (label == QStringLiteral("L:一般治疗项目") || label == QStringLiteral("L:一般治疗")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, DJ as 单价, DW as 单位, PYJM as 拼音简码, WBJM as 五笔 "
                                   "from ZLMC where PYJM%1 and (CYBZ <> 'B' or CYBZ is null)").arg(like);
    } else if (westernDrugLabels.contains(label) || label == QStringLiteral("Y:草药药品项")) {
        const bool herbal = label == QStringLiteral("Y:草药药品项");
        statement = QStringLiteral("select YPBH as 编号, SPMC as 名称, GG as 规格, PYJM as 拼音简码, WBJM as 五笔, "
                                   "CAST(XDWLSDJ AS decimal(19,4)) as 小单位单价 from MZ_XDCFYP where YFMASK = 'N' and ");
        statement += herbal ? QStringLiteral("(PYJM%1 or SPMC%1) and YFBH = :yfbh and SXDM = '3'").arg(like)
                            : QStringLiteral("(PYJM%1 or WBJM%1 or FPYJM%1 or SRF3%1 or YPBH%1) and YFBH = :yfbh and "
                                             "YPLX = '0' and SXDM <> '3'").arg(like);
        statement += QStringLiteral(" order by SPMC");
        params.append({QStringLiteral(":yfbh"), herbal ? HerbalDrugPharmacy() : WesternDrugPharmacy()});
    } else if (label == QStringLiteral("9:专科治疗")) {
        statement = QStringLiteral("select z.BH as 编号, z.MC as 名称, z.PYJM as 拼音简码, z.DJ as 单价, k.KSMC as KSMC "
                                   "from ZKZLMC z left join KB k on z.KB = k.BH where z.PYJM%1 and "
                                   "(z.CYBZ <> 'B' or z.CYBZ is null)").arg(like);
    } else if (label == QStringLiteral("E:医嘱套餐项目") || label == QStringLiteral("E:医嘱套餐录入")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, PYJM as 拼音简码 from CQYZ_YZPDH where PYJM%1").arg(like);
    } else if (label == QStringLiteral("H:相关收费项目")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, PYJM as 拼音简码, DJ as 单价, DW as 单位 from SFXMBZB "
                                   "where PYJM%1 and (CYBZ <> 'B' or CYBZ is null)").arg(like);
    } else if (label == QStringLiteral("1:化验") || label == QStringLiteral("2:特殊检查")
               || label == QStringLiteral("R:特殊治疗")) {
        statement = QStringLiteral("select y.BH as 编号, y.MC as 名称, y.PYJM as 拼音简码, k.KSMC as KSMC from YJDX y "
                                   "left join KB k on y.KB = k.BH where y.PYJM%1 and y.LX = :lx").arg(like);
        params.append({QStringLiteral(":lx"), label.startsWith(QLatin1Char('1'))
                                                  ? QStringLiteral("H")
                                                  : (label.startsWith(QLatin1Char('2')) ? QStringLiteral("J")
                                                                                        : QStringLiteral("Z"))});
    } else if (label == QStringLiteral("Z:草药头")) {
        statement = QStringLiteral("select BH as 编号, CFMC as 名称, PYJM as 拼音简码 from CYCFMBH where PYJM%1").arg(like);
    } else {
        return;
    }
    TQuery query;
    TDataBase::ExecOn(m_his, query, statement, params);
    if (query.Failed())
        return;
    const QStringList fields = query.FieldNames();
    m_rows->setColumnCount(fields.size());
    // PostgreSQL folds the ASCII letters of the aliases; the titles are shown as written.
    for (int column = 0; column < fields.size(); ++column)
        m_rows->setHeaderData(column, Qt::Horizontal,
                              fields[column].compare(QLatin1String("ksmc"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("KSMC")
                                  : fields[column]);
    for (query.First(); !query.Eof(); query.Next()) {
        QList<QStandardItem *> row;
        for (int column = 0; column < fields.size(); ++column)
            row << new QStandardItem(query.Value(column).toString());
        m_rows->appendRow(row);
    }
}

void Tfm_helpwind::currentRowChanged()
{
    const int row = DBGridEh1->currentIndex().row();
    for (int column = 0; column < m_rows->columnCount(); ++column)
        if (m_rows->headerData(column, Qt::Horizontal).toString() == QStringLiteral("拼音简码"))
            AdvEdit1->setText(m_rows->index(row, column).data().toString());
}

void Tfm_helpwind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DBGridEh1->setFocus();
}

bool Tfm_helpwind::eventFilter(QObject *object, QEvent *event)
{
    if (object == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            Button2Click();
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

void Tfm_helpwind::Button1Click()
{
    const int row = DBGridEh1->currentIndex().row();
    if (row >= 0) {
        ChosenCode = m_rows->index(row, 0).data().toString();
        ChosenName = m_rows->index(row, 1).data().toString();
    }
    accept();
}

void Tfm_helpwind::Button2Click()
{
    reject();
}
