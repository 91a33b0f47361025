#pragma once

#include <QAbstractTableModel>
#include <QList>

struct WSTemplate;

// The rows of the on-line template grid: 科  室, 业务域, 模板, 更新时间 and the two button columns
// "下载" and "预览". The records stay the client's; the model only points at them. An empty list
// still shows one blank row, without buttons.
class WebTemplateModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KindColumn, FieldColumn, NameColumn, DateColumn, DownloadColumn, PreviewColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetTemplates(QList<const WSTemplate *> templates);
    // The template of a row; null on the blank row.
    const WSTemplate *TemplateAt(int row) const;
    static bool ButtonColumn(int column) { return column == DownloadColumn || column == PreviewColumn; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<const WSTemplate *> m_templates;
};
