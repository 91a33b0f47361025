#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// The cell editors of the vital-sign grid, chosen by column: decimals for the temperatures (and
// the cooled temperature where it is range-tested), whole numbers for pulse, respiration and heart
// rate, the event list, a time of day, plain text.
class TwdGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TwdGridDelegate(bool coolingDecimal, QObject *parent = nullptr);

    static const QStringList &events();
    // A typed time of day ("14:30", "9:05", "14:30:00", also digits alone: "1030", "905");
    // invalid when it is none.
    static QTime parseTime(const QString &text);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    // Enter keeps what was typed and goes on to the next cell's editor.
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    bool m_coolingDecimal;
};
