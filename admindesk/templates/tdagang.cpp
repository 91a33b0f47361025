/*
 * Holds the outlines of one template and runs the commands that turn text in the editor into an
 * outline item and back. The standard outlines, read in the constructor, tell the commands which
 * tags count as outlines. The template's rows take a separate path from LoadFromDatabase to
 * SaveToDatabase, with m_loaded deciding whether they may be written; the key must be set before
 * loading and stay the same until saving. Each command checks the caret or selection, asks the
 * user, and sets the protect flag before it applies conversion 11.
 */
#include "admindesk/templates/tdagang.h"

#include "admindesk/templates/Frm_DaDanglist.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentitem.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace admindesk {

namespace {

const QString kPrompt = QStringLiteral("提示");
const QString kNoOutline = QStringLiteral("当前元素不是大纲");

// The item at the caret of the active area, a cell's own item inside a table.
DocumentItem currentItem(PageEditor &editor)
{
    return editor.document()->itemAt(editor.activeDocument(), editor.textCursor().position());
}

// Selects from start to end of the active area.
void select(PageEditor &editor, int start, int end)
{
    QTextCursor c = editor.textCursor();
    // Without KeepAnchor this moves the anchor as well, so nothing of the former selection
    // remains; the caret ends at `end`.
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    editor.setTextCursor(c);
}

// One text item holds the text of one paragraph and nothing else: no paragraph break, cell, table,
// picture or check box.
bool selectionIsPlainText(const PageEditor &editor)
{
    const QTextCursor c = editor.textCursor();
    // Nothing selected is allowed, since InsertDaGang then supplies the text itself.
    if (!c.hasSelection())
        return true;
    QTextDocument *doc = c.document();
    // Each table cell has blocks of its own, so a selection across cells fails here too. So does a
    // line selected with its break, which ends in the next block.
    if (doc->findBlock(c.selectionStart()) != doc->findBlock(c.selectionEnd()))
        return false;
    // Qt keeps an inline object as this one character in the text, so finding it reveals a picture
    // or the like within the paragraph.
    return !c.selectedText().contains(QChar::ObjectReplacementCharacter);
}

}

const QString TDaGang::TagPrefix = QStringLiteral("dagang|");

TDaGang::TDaGang(TDataBase &db) : m_db(db)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select id, normaldagangname from Emr_DaGangNormal order by id"));
    // Without standard outlines Lookup finds nothing, and editing and deleting then treat no item
    // as an outline.
    if (query.Failed())
        return;
    for (query.First(); !query.Eof(); query.Next())
        m_normal.append({query.AsString(QStringLiteral("id")), query.AsString(QStringLiteral("normaldagangname"))});
}

bool TDaGang::LoadFromDatabase()
{
    m_rows.clear();
    // Without a key there is nothing to read, which counts as loaded. With one the flag stays
    // false until the rows are in, so an empty list left by a failed read is not taken for a
    // template without rows.
    m_loaded = m_key.isEmpty();
    if (m_loaded)
        return true;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("select mbno, dagangno, dagangname from Emr_DaGang where mbno = :mbno order by seq"),
                 {{QStringLiteral(":mbno"), QueryBuilders::integerKey(m_key)}});
    if (query.Failed())
        return false;
    for (query.First(); !query.Eof(); query.Next())
        m_rows.append({query.AsString(QStringLiteral("mbno")), query.AsString(QStringLiteral("dagangno")),
                       query.AsString(QStringLiteral("dagangname"))});
    m_loaded = true;
    return true;
}

bool TDaGang::SaveToDatabase()
{
    if (m_key.isEmpty())
        return true;
    // Rows that could not be read are not written over.
    if (!m_loaded)
        return false;
    // Each return before Commit() leaves the transaction uncommitted, so the delete does not stand
    // without its inserts.
    TDataBase::Transaction transaction(m_db);
    if (!transaction.Active())
        return false;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("delete from Emr_DaGang where mbno = :mbno"),
                 {{QStringLiteral(":mbno"), QueryBuilders::integerKey(m_key)}}, false);
    if (query.Failed())
        return false;
    // The delete goes by m_key but each insert by the row's own mbno, which is why the key must be
    // the one the rows were loaded under.
    for (const DaGangDate &row : m_rows) {
        m_db.ExecSql(query,
                     QStringLiteral("insert into Emr_DaGang (mbno, dagangno, dagangname) values (:mbno, :no, :name)"),
                     {{QStringLiteral(":mbno"), QueryBuilders::integerKey(row.mbno)},
                      {QStringLiteral(":no"), row.dagangno},
                      {QStringLiteral(":name"), row.dagangname}},
                     false);
        // An insert that reports no error must still have added exactly one row.
        if (query.Failed() || query.RowsAffected() != 1)
            return false;
    }
    return transaction.Commit();
}

// The result points into m_normal, which is filled only in the constructor, so it stays valid as
// long as this object does.
const TDaGang::NormalDaGangDate *TDaGang::Lookup(const QString &tag) const
{
    // For "dagang|7" the bar is at 6 and the id is "7"; a bare "7" has no bar and is compared
    // whole.
    const int bar = tag.indexOf(QLatin1Char('|'));
    const QString id = bar < 0 ? tag : tag.mid(bar + 1);
    for (const NormalDaGangDate &outline : m_normal)
        if (outline.id == id)
            return &outline;
    return nullptr;
}

bool TDaGang::choose(const QString &preselected, QString *id)
{
    // The dialog reads the standard outlines anew and is not given m_normal. On cancel *id keeps
    // its value.
    Tfm_DaDanglist chooser(nullptr, preselected, m_db);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    *id = chooser.ChosenId();
    return true;
}

void TDaGang::InsertDaGang(PageEditor &editor, bool &protect)
{
    if (!selectionIsPlainText(editor)) {
        MessageService::inform(kPrompt, QStringLiteral("大纲只能是一个段落之内的文字！"));
        return;
    }
    if (editor.isReadOnly() || editor.document()->editIsProtected(editor.textCursor())) {
        MessageService::inform(kPrompt, QStringLiteral("受保护的文字不能设为大纲！"));
        return;
    }
    QString id;
    if (!choose(QString(), &id))
        return;
    // Read before the document changes and set again at the end, so the conversion does not alter
    // the style the user goes on typing in.
    const int style = editor.currentTextStyle();
    QString text = editor.selectedText();
    if (text.isEmpty()) {
        // An empty protected item could be neither seen nor reached: it carries the outline's name.
        for (const NormalDaGangDate &outline : m_normal)
            if (outline.id == id) {
                text = outline.normaldagangname;
                break;
            }
    }
    // The start is taken before the insertion and the end from the caret after it: four characters
    // inserted at 10 are selected from 10 to 14.
    const int start = editor.textCursor().selectionStart();
    editor.insertTextWithTag(text, TagPrefix + id);
    select(editor, start, editor.textCursor().position());
    // Conversion 11 takes the protection from this flag, so it must be set first, and the
    // selection above limits it to the new item.
    protect = true;
    editor.applyStyleConversion(11);
    editor.setCurrentTextStyle(style);
}

void TDaGang::EditDaGang(PageEditor &editor, bool &protect)
{
    DocumentItem item = currentItem(editor);
    // Only a text item can be an outline, so the tag of another kind of item is not looked up.
    const NormalDaGangDate *outline = item.isText() ? Lookup(item.tag()) : nullptr;
    if (!outline) {
        MessageService::inform(kPrompt, kNoOutline);
        protect = false;
        editor.applyStyleConversion(11);
        return;
    }
    QString id;
    // The chooser preselects by name, not by id. Cancelling returns before the tag or the flag is
    // touched.
    if (!choose(outline->normaldagangname, &id))
        return;
    protect = true;
    // Only the tag changes; the item's text stays even if it was the former outline's name.
    item.setTag(TagPrefix + id);
    editor.applyStyleConversion(11);
    editor.setModified(true);
}

void TDaGang::DeleteDaGang(PageEditor &editor, bool &protect)
{
    DocumentItem item = currentItem(editor);
    if (!(item.isText() && Lookup(item.tag()))) {
        MessageService::inform(kPrompt, kNoOutline);
        return;
    }
    const MessageRequest question{kPrompt, QStringLiteral("确定删除大纲"), MessageIcon::Information,
                                  {MessageButton::Ok, MessageButton::Cancel}};
    if (MessageService::ask(question) != MessageButton::Ok)
        return;
    // Taken before the tag is removed, so the range is that of the tagged item whatever the
    // removal does to it. An item at 20 with length 5 is selected from 20 to 25.
    const int start = item.position();
    const int end = start + item.length();
    // The text itself stays in the document; it only stops being an outline.
    item.setTag(QString());
    // The whole item loses its protection, not only a selected part: text left protected but
    // untagged could never be changed again.
    select(editor, start, end);
    protect = false;
    editor.applyStyleConversion(11);
    editor.setCurrentTextStyle(0);
    editor.setModified(true);
}

}
