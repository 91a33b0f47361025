/*
 * Declares a table model over a list that is replaced as a whole, so a row number is also the
 * index into that list.
 */
#pragma once

#include "editor/dialogs/ticd10kind.h"

#include <QAbstractTableModel>
#include <QVector>

// The codes the dictionary's grid shows: 编码, 名称, 字首拼音.
class Icd10CodeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetCodes(QVector<Icd10Code> codes);
    // The row must lie between 0 and rowCount() - 1. The reference is good only until the next
    // SetCodes.
    const Icd10Code &Code(int row) const { return m_codes.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Icd10Code> m_codes;
};
