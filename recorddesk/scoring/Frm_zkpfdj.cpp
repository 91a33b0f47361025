/*
 * Shows one admission's score sheet in a grid, turns ticks and counts into deducted points, and
 * tallies, stores and prints the result. FormCreate fills the grid with one row per rule, so a
 * row's index is also its index in m_rules, and then lays the stored result and lines over it.
 * From then on cellChanged derives the points of a row from its count cell, and btn_edtClick
 * derives score and grade from the points column. Two flags steer this: m_loading silences
 * cellChanged while code writes cells, and m_scoreTyped keeps a score typed by hand from being
 * replaced on saving.
 */
#include "recorddesk/scoring/Frm_zkpfdj.h"

#include "recorddesk/scoring/scorecelldelegate.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Leaves out Qt::ItemIsEditable, so such a cell can be ticked but not typed into.
constexpr int kCheckable = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable;

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

Tfm_zkpfdj::Tfm_zkpfdj(QWidget *owner, TDataBase &db, int ruYuanCount, const QString &zhuYuanNo, const QString &card)
    : QDialog(owner), m_db(db), m_count(ruYuanCount), m_zhuYuanNo(zhuYuanNo), m_card(card)
{
    setObjectName(QStringLiteral("fm_zkpfdj"));
    setWindowTitle(QStringLiteral("质控评分登记"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 600);

    edt_print = makeNamed<QPushButton>(this, QStringLiteral("edt_print"), QStringLiteral("打  印"));
    btn_edt = makeNamed<QPushButton>(this, QStringLiteral("btn_edt"), QStringLiteral("统  计"));
    btn_save = makeNamed<QPushButton>(this, QStringLiteral("btn_save"), QStringLiteral("保  存"));
    AdvStringGrid1 = new QTableWidget(0, 5, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("项目明细"),
                                               QStringLiteral("扣分标准"), QStringLiteral("数量"),
                                               QStringLiteral("分值")});
    const int widths[] = {100, 500, 80, 50, 50};
    for (int column = 0; column < 5; ++column)
        AdvStringGrid1->setColumnWidth(column, widths[column]);
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setItemDelegate(new ScoreCellDelegate(AdvStringGrid1));
    // These triggers hold for the whole grid; the item flags set in FormCreate decide which cells
    // really open an editor.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"), QStringLiteral("0.0"));
    AdvEdit1->setValidator(new QDoubleValidator(AdvEdit1));
    AdvEdit2 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit2"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(edt_print);
    buttons->addWidget(btn_edt);
    buttons->addWidget(btn_save);
    buttons->addStretch(1);
    auto *result = new QHBoxLayout;
    result->addWidget(new QLabel(QStringLiteral("评分:"), this));
    result->addWidget(AdvEdit1);
    result->addWidget(new QLabel(QStringLiteral("等级:"), this));
    result->addWidget(AdvEdit2);
    result->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addLayout(result);

    connect(edt_print, &QPushButton::clicked, this, &Tfm_zkpfdj::edt_printClick);
    connect(btn_edt, &QPushButton::clicked, this, &Tfm_zkpfdj::btn_edtClick);
    connect(btn_save, &QPushButton::clicked, this, &Tfm_zkpfdj::btn_saveClick);
    connect(AdvStringGrid1, &QTableWidget::itemChanged, this, &Tfm_zkpfdj::cellChanged);
    // textEdited comes from typing but not from setText, so the score written by the tally or by
    // loading isn't taken for a typed one.
    connect(AdvEdit1, &QLineEdit::textEdited, this, [this] { m_scoreTyped = true; });
    connect(AdvEdit1, &QLineEdit::editingFinished, this, &Tfm_zkpfdj::AdvEdit1Exit);
    // Comes after the widgets and connections, as it writes into both the grid and the edits.
    FormCreate();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tfm_zkpfdj::FormCreate()
{
    // Without the flag each cell written below would run cellChanged, which would recompute points
    // over the stored deductions.
    m_loading = true;
    m_rules = ScoreSheet::Rules(m_db);
    m_grades = ScoreSheet::Grades(m_db);
    AdvStringGrid1->setRowCount(int(m_rules.size()));
    QString lastItem;
    for (int row = 0; row < m_rules.size(); ++row) {
        const ScoreSheet::Rule &rule = m_rules.at(row);
        // Every cell gets an item here, which setCell and the later calls of item() rely on. The
        // points column keeps the default, editable flags: a deduction can be typed directly and
        // stands until the row's count or tick changes.
        for (int column = 0; column < 5; ++column) {
            auto *item = new QTableWidgetItem;
            if (column < CountColumn)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            AdvStringGrid1->setItem(row, column, item);
        }
        // An item's name appears only on the first of its consecutive rows, so rules A, A, B show
        // "A", an empty cell and "B".
        if (rule.itemName != lastItem || row == 0)
            setCell(row, ItemColumn, rule.itemName);
        lastItem = rule.itemName;
        setCell(row, RuleColumn, rule.content);
        setCell(row, StandardColumn, rule.standard);
        // Kind 1 keeps an editable cell for a number; the other kinds get a tick box in the same
        // column.
        if (rule.kind != 1) {
            QTableWidgetItem *box = AdvStringGrid1->item(row, CountColumn);
            box->setFlags(Qt::ItemFlags(kCheckable));
            box->setCheckState(Qt::Unchecked);
        }
    }
    const ScoreSheet::Result stored = ScoreSheet::LoadResult(m_db, m_zhuYuanNo, m_count);
    if (stored.found) {
        AdvEdit1->setText(oneDecimal(stored.score));
        AdvEdit2->setText(stored.grade);
    }
    // Stored lines are matched by rule number, not by position, so they survive a changed order of
    // the rules. A line whose number isn't among the rules shown is passed over.
    for (const ScoreSheet::Line &line : ScoreSheet::LoadLines(m_db, m_zhuYuanNo, m_count)) {
        for (int row = 0; row < m_rules.size(); ++row) {
            if (m_rules.at(row).number != line.rule)
                continue;
            if (m_rules.at(row).kind != 1)
                AdvStringGrid1->item(row, CountColumn)->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
            else if (line.count.isValid() && line.count.toInt() != 0)
                setCell(row, CountColumn, QString::number(line.count.toInt()));
            // The deduction is shown as it was stored rather than derived again, so a rule changed
            // since then leaves the loaded points alone. A zero, like a zero count above, is shown
            // as an empty cell.
            if (line.deduction.isValid() && line.deduction.toDouble() != 0)
                setCell(row, PointsColumn, ScoreSheet::NumberText(line.deduction.toDouble()));
        }
    }
    m_loading = false;
}

QString Tfm_zkpfdj::cellText(int row, int column) const
{
    const QTableWidgetItem *item = AdvStringGrid1->item(row, column);
    return item ? item->text() : QString();
}

// The cell must already have an item, and the write fires itemChanged, so callers set m_loading
// first.
void Tfm_zkpfdj::setCell(int row, int column, const QString &text)
{
    AdvStringGrid1->item(row, column)->setText(text);
}

// Derives the points of one row from its count or tick. An emptied count or a removed tick leaves
// points empty, which clears the deduction.
void Tfm_zkpfdj::cellChanged(QTableWidgetItem *item)
{
    if (m_loading || item->column() != CountColumn)
        return;
    const int row = item->row();
    const ScoreSheet::Rule &rule = m_rules.at(row);
    QString points;
    if (rule.kind == 1) {
        const QString count = item->text().trimmed();
        // Text that is no whole number converts to 0 and is deducted as a count of 0.
        if (!count.isEmpty())
            points = ScoreSheet::NumberText(ScoreSheet::CountedDeduction(count.toInt(), rule.points));
    } else if (item->checkState() == Qt::Checked) {
        // For kind 0 the standard column holds the points themselves and is copied as text. For
        // the remaining kind it holds a grade's name, whose deduction is looked up.
        points = rule.kind == 0 ? cellText(row, StandardColumn)
                                : QString::number(DeductionOfGrade(cellText(row, StandardColumn)));
    }
    // The write fires itemChanged again, and the flag ends that nested call at its first test.
    m_loading = true;
    setCell(row, PointsColumn, points);
    m_loading = false;
}

// Text that is no number, the empty text included, gives an empty grade instead of the grade of 0.
QString Tfm_zkpfdj::GradeOfScore(const QString &score) const
{
    bool ok = false;
    const double value = score.trimmed().toDouble(&ok);
    return ok ? ScoreSheet::GradeOfScore(m_grades, value) : QString();
}

int Tfm_zkpfdj::DeductionOfGrade(const QString &name) const
{
    return ScoreSheet::DeductionOfGrade(m_grades, name);
}

// Works from the points column alone, so deductions typed there by hand count like derived ones.
// Empty cells are left out of the list given to Tally.
void Tfm_zkpfdj::btn_edtClick()
{
    QList<double> deductions;
    for (int row = 0; row < AdvStringGrid1->rowCount(); ++row) {
        const QString points = cellText(row, PointsColumn).trimmed();
        if (!points.isEmpty())
            deductions << points.toDouble();
    }
    AdvEdit1->setText(oneDecimal(ScoreSheet::Tally(deductions)));
    // The grade is taken from the rounded text, so it agrees with the score on screen: 89.96 is
    // shown as "90.0" and graded as 90.
    AdvEdit2->setText(GradeOfScore(AdvEdit1->text()));
    // The score now comes from the tally, so the next save may tally again.
    m_scoreTyped = false;
}

void Tfm_zkpfdj::AdvEdit1Exit()
{
    // Without this test, merely leaving the field would replace a loaded grade with one from the
    // present grade limits.
    if (m_scoreTyped)
        AdvEdit2->setText(GradeOfScore(AdvEdit1->text()));
}

void Tfm_zkpfdj::btn_saveClick()
{
    // A score typed since the last tally is kept and only its grade is renewed. The flag starts as
    // false, so a sheet that was just loaded is tallied anew from its points.
    if (!m_scoreTyped)
        btn_edtClick();
    else
        AdvEdit2->setText(GradeOfScore(AdvEdit1->text()));
    // One line goes out for each rule, even an untouched one. An empty cell leaves count or
    // deduction unset, which differs from a stored 0 although both load as an empty cell.
    QList<ScoreSheet::Line> lines;
    for (int row = 0; row < m_rules.size(); ++row) {
        ScoreSheet::Line line;
        line.rule = m_rules.at(row).number;
        if (m_rules.at(row).kind != 1) {
            line.ticked = AdvStringGrid1->item(row, CountColumn)->checkState() == Qt::Checked;
        } else {
            const QString count = cellText(row, CountColumn).trimmed();
            if (!count.isEmpty())
                line.count = count.toInt();
        }
        const QString points = cellText(row, PointsColumn).trimmed();
        if (!points.isEmpty())
            line.deduction = points.toDouble();
        lines << line;
    }
    // When storing fails the dialog stays open with its entries, so the user can try again; accept
    // is reached only after success.
    if (!ScoreSheet::Store(m_db, m_zhuYuanNo, m_count, m_card, QDateTime::currentDateTime(),
                           AdvEdit1->text().toDouble(), AdvEdit2->text(), lines)) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("保存失败"));
        return;
    }
    CEmrError::ShowDone(QStringLiteral("提示"), QStringLiteral("保存成功"));
    accept();
}

// Builds the sheet as HTML from what the grid shows now, stored or not, and lets QTextDocument
// split it into pages.
void Tfm_zkpfdj::PrintTo(QPrinter &printer) const
{
    // Rule texts may contain "<" or "&", which would otherwise be read as markup and garble the
    // table.
    auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<p>") + escaped(ScoreSheet::PatientName(m_db, m_zhuYuanNo, m_count)) +
                   QStringLiteral("&nbsp;&nbsp;住院号:") + escaped(m_zhuYuanNo) + QStringLiteral("&nbsp;&nbsp;入院次数:") +
                   QString::number(m_count) + QStringLiteral("&nbsp;&nbsp;评分:") + escaped(AdvEdit1->text()) +
                   QStringLiteral("&nbsp;&nbsp;等级:") + escaped(AdvEdit2->text()) +
                   QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
    for (int column = 0; column < 5; ++column)
        html += QStringLiteral("<th>") + escaped(AdvStringGrid1->horizontalHeaderItem(column)->text()) +
                QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (int row = 0; row < AdvStringGrid1->rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < 5; ++column) {
            QString text = cellText(row, column);
            // A tick is a check state and not text, so cellText alone would print nothing for it.
            if (column == CountColumn && m_rules.at(row).kind != 1)
                text = AdvStringGrid1->item(row, column)->checkState() == Qt::Checked ? QStringLiteral("√") : QString();
            html += QStringLiteral("<td>") + escaped(text) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setDefaultFont(QFont(font().family(), 9));
    document.setHtml(html);
    printer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&printer);
}

void Tfm_zkpfdj::edt_printClick()
{
    // Declared before the preview, which only points to it, so that it is destroyed after the
    // preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("pv_zkpfdj"));
    preview.setWindowTitle(QStringLiteral("预览"));
    // The preview asks again whenever it has to lay out its pages, and each request rebuilds the
    // whole sheet.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { PrintTo(*target); });
    // A page's height when the window is restored from maximised (or no window manager maximises it).
    preview.resize(900, 720);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}
