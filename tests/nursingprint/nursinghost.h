#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class NursingPrinting;
class PageEditor;

// The least of a nursing editor form: a page editor with the component on it, a "保存" button the
// component enables, and the record's edit state as the host's open left it.
class NursingHost : public QWidget {
public:
    NursingHost();
    ~NursingHost() override;

    PageEditor &editor() { return *m_editor; }
    NursingPrinting &printing() { return *m_printing; }

    // Header and footer text, then `pages` pages of eight one-line paragraphs "P<page>L<line>",
    // each page ended by a page break.
    void fillPages(int pages);
    // Puts the caret at the start of paragraph "P<page>L<line>".
    void caretAt(int page, int line);

    bool editable = true;
    bool saveEnabled = false;
    int saveEnablings = 0;
    int restores = 0;

private:
    PageEditor *m_editor;
    NursingPrinting *m_printing;
};
