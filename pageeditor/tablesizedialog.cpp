/*
 * Asks for a row and a column count, starting from the caller's values, and hands them back
 * through rows() and columns(). Both read the spin boxes directly, so the caller must check the
 * dialog's result to tell OK from Cancel.
 */
#include "pageeditor/tablesizedialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

TableSizeDialog::TableSizeDialog(const QString &title, int rows, int columns, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TableSizeDialog"));
    setWindowTitle(title);
    auto *form = new QFormLayout(this);
    m_rows = new QSpinBox(this);
    m_rows->setObjectName(QStringLiteral("spn_rows"));
    // Set before the value, which is clamped to it: 600 rows would show as 500.
    m_rows->setRange(1, 500);
    m_rows->setValue(rows);
    m_columns = new QSpinBox(this);
    m_columns->setObjectName(QStringLiteral("spn_columns"));
    m_columns->setRange(1, 63);
    m_columns->setValue(columns);
    form->addRow(QStringLiteral("行数:"), m_rows);
    form->addRow(QStringLiteral("列数:"), m_columns);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int TableSizeDialog::rows() const
{
    return m_rows->value();
}

int TableSizeDialog::columns() const
{
    return m_columns->value();
}
