#pragma once

#include <QDialog>

class PageEditor;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Find and replace in the active area of a page editor ("查找" / "替换").
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    FindDialog(PageEditor *editor, bool replace, QWidget *parent = nullptr);

    QString findText() const;
    void findNext();

private:
    void replaceOne();
    void replaceAll();

    PageEditor *m_editor;
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QCheckBox *m_case;
    QCheckBox *m_words;
    QCheckBox *m_backward;
};
