#pragma once

#include <QDialog>

// The character map of the editor ("符号"): a grid of the symbols clinical text needs.
class SymbolDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SymbolDialog(QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }

private:
    QString m_symbol;
};
