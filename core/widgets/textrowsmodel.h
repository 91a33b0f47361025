/*
 * Views read the texts through the model interface, while forms exchange whole row lists through
 * SetRows and Rows.
 */
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// Rows of texts under fixed headings, for the read-only grids of the maintenance forms.
class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextRowsModel(const QStringList &headers, QObject *parent);

    // Takes the list by value, so a caller can move it in without a copy.
    void SetRows(QVector<QStringList> rows);
    // This refers to the model's own list, which the next SetRows replaces.
    const QVector<QStringList> &Rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QVector<QStringList> m_rows;
};

