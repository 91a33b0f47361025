#pragma once

#include "pageeditor/model/paragraphstyle.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The paragraph dialog ("段落"): alignment, indents, spacing and line spacing of a paragraph style.
class ParagraphDialog : public QDialog
{
    Q_OBJECT
public:
    ParagraphDialog(const ParagraphStyle &style, QWidget *parent = nullptr);
    // Copies what the dialog shows into `style`.
    void apply(ParagraphStyle &style) const;

private:
    QComboBox *m_align;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_first;
    QDoubleSpinBox *m_before;
    QDoubleSpinBox *m_after;
    QSpinBox *m_lineSpacing;
};
