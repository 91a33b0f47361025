/*
 * Loads and saves a page document's header and footer content as one stream under a code, and
 * hides or restores the back colours of text styles. Hiding moves the colours into m_savedColours
 * and blanks them in the style table; restoring writes them back and empties the list.
 * TogglePreview pairs the two around preview mode, so the list has to survive from one call to the
 * next.
 */
#include "document/services/cemr.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/styletable.h"
#include "pageeditor/pageeditor.h"

bool CEmr::LoadHeaderFooter(PageDocument &document, const QString &code)
{
    if (!db())
        return false;
    TQuery query;
    if (db()->ExecSql(query, QStringLiteral("select DocContent from EMR_PAGEHEADERFOOTERMARK where DocCode = :code"),
                      {{QStringLiteral(":code"), code}}) == 0)
        return false;
    const QByteArray content = query.AsBytes(QStringLiteral("DocContent"));
    return !content.isEmpty() && DocumentStream::load(document, content);
}

bool CEmr::SaveHeaderFooter(const PageDocument &document, const QString &code)
{
    if (!db())
        return false;
    TQuery query;
    db()->ExecSql(query,
                  QStringLiteral("update EMR_PAGEHEADERFOOTERMARK set DocContent = :content where DocCode = :code"),
                  {{QStringLiteral(":content"), DocumentStream::save(document)}, {QStringLiteral(":code"), code}},
                  false);
    // An update that matches no row also counts as failure: the code must already have a row,
    // since nothing is inserted here.
    return !query.Failed() && query.RowsAffected() > 0;
}

void CEmr::HideStyleBackColors(PageEditor &editor, StyleTable &styles)
{
    for (int no = 0; no < styles.textStyleCount(); ++no) {
        TextStyle style = styles.textStyle(no);
        // Styles with neither colour set are passed over, so each saved entry has at least one
        // colour to give back.
        if (!style.backColor.isValid() && !style.hoverBackColor.isValid())
            continue;
        // The old colours are recorded before they are blanked; the table and style number tell
        // the restore where they belong.
        m_savedColours.append({&styles, no, style.backColor, style.hoverBackColor});
        style.backColor = QColor();
        style.hoverBackColor = QColor();
        styles.setTextStyle(no, style);
    }
    editor.viewport()->update();
}

void CEmr::RestoreStyleBackColors(PageEditor &editor)
{
    for (const TFontInfoS &saved : std::as_const(m_savedColours)) {
        // A style number may no longer be valid by the time of the restore; such an entry is
        // dropped.
        if (!saved.Styles || !saved.Styles->isValidTextStyle(saved.StyleNo))
            continue;
        TextStyle style = saved.Styles->textStyle(saved.StyleNo);
        style.backColor = saved.BackColor;
        style.hoverBackColor = saved.HoverBackColor;
        saved.Styles->setTextStyle(saved.StyleNo, style);
    }
    // Emptying the list keeps a later restore from writing these colours over newer ones.
    m_savedColours.clear();
    editor.viewport()->update();
}

void CEmr::TogglePreview(PageEditor &editor)
{
    if (editor.isPreview()) {
        RestoreStyleBackColors(editor);
        editor.setPreview(false);
        return;
    }
    // Header, body and footer share the document's one style table.
    HideStyleBackColors(editor, *editor.document()->styles());
    editor.setPreview(true);
}
