#pragma once

#include "recorddesk/scoring/scoresheet.h"

#include <QDialog>

class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TDataBase;

// "质控评分登记": one admission's score sheet. A row per rule in use; ticks (kinds 0 and 2) or counts
// (kind 1) fill the deducted points, "统  计" turns them into the score and its grade, "保  存"
// stores the result with its lines.
class Tfm_zkpfdj : public QDialog {
    Q_OBJECT
public:
    enum Column { ItemColumn, RuleColumn, StandardColumn, CountColumn, PointsColumn };

    Tfm_zkpfdj(QWidget *owner, TDataBase &db, int ruYuanCount, const QString &zhuYuanNo, const QString &card);

    QString GradeOfScore(const QString &score) const;
    int DeductionOfGrade(const QString &name) const;
    // "统  计".
    void btn_edtClick();
    // "保  存": tallies first unless a score was typed after the last tally; closes after storing.
    void btn_saveClick();
    // "打  印": the preview of the sheet.
    void edt_printClick();
    // The sheet as one table under the admission, onto printer.
    void PrintTo(QPrinter &printer) const;

    const QList<ScoreSheet::Rule> &Rules() const { return m_rules; }

    QTableWidget *AdvStringGrid1;
    QLineEdit *AdvEdit1; // 评分
    QLineEdit *AdvEdit2; // 等级
    QPushButton *edt_print;
    QPushButton *btn_edt;
    QPushButton *btn_save;

private:
    void FormCreate();
    void cellChanged(QTableWidgetItem *item);
    void AdvEdit1Exit();
    QString cellText(int row, int column) const;
    void setCell(int row, int column, const QString &text);

    TDataBase &m_db;
    int m_count;
    QString m_zhuYuanNo;
    QString m_card;
    QList<ScoreSheet::Rule> m_rules;
    QList<ScoreSheet::Grade> m_grades;
    bool m_loading = false;
    bool m_scoreTyped = false;
};
