#pragma once

#include "recorddesk/query/brinfoquery.h"

#include <QAbstractTableModel>
#include <QVector>

// The admission grid's rows as a read-only table of thirteen columns.
class BrInfoModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Ward, Name, Sex, ZhuYuanNo, Admitted, Discharged, Doctor, CaseNo, Bed, Audited, Archived, Score, Grade,
        ColumnCount
    };

    explicit BrInfoModel(QObject *parent = nullptr);

    void SetRows(QVector<BrInfoRow> rows);
    const QVector<BrInfoRow> &Rows() const { return m_rows; }
    // The row of the admission; -1 when it is not listed.
    int RowOf(const QString &zhuYuanNo, const QString &ruYuanCount) const;
    static int ColumnWidth(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<BrInfoRow> m_rows;
};
