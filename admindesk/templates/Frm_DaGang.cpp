/*
 * Shows a template's name as a heading above its outline rows, all read and laid out once in the
 * constructor. The rows come from a TDaGang of the dialog's own, so they are those in the database
 * and not those held by a caller's model.
 */
#include "admindesk/templates/Frm_DaGang.h"

#include "admindesk/templates/tdagang.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"

#include <QLabel>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace admindesk {

namespace {

// The text starts 70 px in, its bullet about 50 px in.
constexpr int kListIndent = 70;

}

Tfm_DaGang::Tfm_DaGang(QWidget *owner, const QString &templateKey, TDataBase &db) : QDialog(owner)
{
    setObjectName(QStringLiteral("fm_DaGang"));
    setWindowTitle(QStringLiteral("大纲显示"));
    setModal(true);
    resize(480, 420);
    Label1 = makeNamed<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("模板名称"));
    // Plain text keeps a template name with markup characters in it as it was typed.
    Label1->setTextFormat(Qt::PlainText);
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label1->setFont(heading);
    RichView1 = makeNamed<QTextBrowser>(this, QStringLiteral("RichView1"));
    RichView1->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RichView1, 1);

    QString name;
    TDaGang outlines(db);
    outlines.SetTemplateKey(templateKey);
    if (!templateKey.isEmpty()) {
        TQuery query;
        db.ExecSql(query, QStringLiteral("select GsMc from Emr_BlGSNew where GSBH = :gsbh"),
                   {{QStringLiteral(":gsbh"), QueryBuilders::integerKey(templateKey)}});
        // The column is read only when a row is there; a failed query or an unknown key leaves the
        // heading empty.
        name = query.Failed() || query.Eof() ? QString() : query.AsString(QStringLiteral("GsMc"));
        // The result is not needed: a failed load holds no rows and ends in the same text as a
        // template without any.
        outlines.LoadFromDatabase();
    }
    Label1->setText(name);

    QTextDocument *doc = RichView1->document();
    doc->clear();
    doc->setIndentWidth(kListIndent);
    QTextCursor at(doc);
    // Returns before the list is created, so this text carries no bullet.
    if (outlines.DaGangs().isEmpty()) {
        at.insertText(QStringLiteral("没有定义"));
        return;
    }
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    // Each paragraph after the first continues the list.
    at.createList(bullets);
    bool first = true;
    for (const TDaGang::DaGangDate &row : outlines.DaGangs()) {
        // The cleared document already has one block, which createList made the first bullet. A
        // break before the first row would leave that bullet empty; three rows need two breaks.
        if (!first)
            at.insertBlock();
        first = false;
        at.insertText(row.dagangname);
    }
}

}
