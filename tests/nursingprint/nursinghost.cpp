/*
 * Puts a page editor and the nursing print component on one plain widget and gives tests known
 * text to work on. The component reports through two callbacks, which record the state tests read
 * back. Text is filled in first, since the caret is placed by looking up a paragraph's text.
 */
#include "core/datamodule/tdmod.h"
#include "tests/nursingprint/nursinghost.h"

#include "editor/nursingprint/nursingprinting.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

NursingHost::NursingHost()
{
    auto *layout = new QVBoxLayout(this);
    m_editor = new PageEditor(this);
    m_editor->setObjectName(QStringLiteral("SRichViewEdit1"));
    layout->addWidget(m_editor);
    resize(900, 700);
    m_printing = new NursingPrinting(*m_editor, *this, TDMod::DocumentContextOf(DMod));
    m_printing->setSaveEnabler([this](bool enabled) {
        saveEnabled = enabled;
        ++saveEnablings;
    });
    // Reads `editable` when called, so a test can still change it after construction.
    m_printing->setEditStateRestorer([this] {
        ++restores;
        m_editor->setReadOnly(!editable);
    });
}

NursingHost::~NursingHost() = default;

void NursingHost::fillPages(int pages)
{
    PageDocument &doc = *m_editor->document();
    QTextCursor header(doc.area(EditorArea::Header));
    doc.insertText(header, QStringLiteral("HEADERTEXT"), 0);
    QTextCursor footer(doc.area(EditorArea::Footer));
    doc.insertText(footer, QStringLiteral("FOOTERTEXT"), 0);
    for (int page = 1; page <= pages; ++page) {
        QTextCursor c(doc.area(EditorArea::Body));
        c.movePosition(QTextCursor::End);
        for (int line = 1; line <= 8; ++line) {
            if (line > 1)
                doc.insertParagraph(c, 0);
            doc.insertText(c, QStringLiteral("P%1L%2").arg(page).arg(line), 0);
        }
        // The last page gets no break, which would otherwise open another page.
        if (page < pages) {
            m_editor->setTextCursor(c);
            m_editor->insertPageBreak();
        }
    }
    m_editor->reformat();
    m_editor->setModified(false);
}

// Compares whole paragraphs; without a match the caret stays where it was.
void NursingHost::caretAt(int page, int line)
{
    QTextDocument *body = m_editor->document()->area(EditorArea::Body);
    const QString text = QStringLiteral("P%1L%2").arg(page).arg(line);
    for (QTextBlock block = body->begin(); block.isValid(); block = block.next()) {
        if (block.text() == text) {
            QTextCursor c(body);
            c.setPosition(block.position());
            m_editor->setTextCursor(c);
            return;
        }
    }
}
