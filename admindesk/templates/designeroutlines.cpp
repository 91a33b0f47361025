/*
 * Adds the outline menu to a template designer and holds the TDaGang model behind it. The
 * constructor sets the key, loads the rows and builds the menu, whose actions fetch the designer's
 * editor and protect flag when they run. Saved writes the rows back.
 */
#include "admindesk/templates/designeroutlines.h"

#include "admindesk/templates/Frm_DaGang.h"
#include "core/access/cemrerror.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace admindesk {

DesignerOutlines::DesignerOutlines(TFm_MbXj &designer, TDataBase &db)
    : m_designer(designer), m_db(db), m_outlines(db)
{
    // Only mode 0 passes its key on. Otherwise the key is empty, so loading reads nothing and
    // saving succeeds without a statement.
    m_outlines.SetTemplateKey(designer.mode() == 0 ? designer.key() : QString());
    m_outlines.LoadFromDatabase();

    // The actions capture this object, so it must live as long as the menu can be used.
    QMenu *menu = designer.menuBar()->addMenu(QStringLiteral("大纲"));
    menu->setObjectName(QStringLiteral("mitDaGang"));
    auto add = [&](const char *name, const QString &caption, auto run) {
        menu->addAction(caption, &designer, run)->setObjectName(QLatin1String(name));
    };
    add("actShowDaGang", QStringLiteral("显示大纲"), [this] { Tfm_DaGang(&m_designer, m_outlines.TemplateKey(), m_db).exec(); });
    add("actInsertDaGang", QStringLiteral("创建大纲"),
        [this] { m_outlines.InsertDaGang(*m_designer.editor(), m_designer.protectFlag()); });
    add("actEditDaGang", QStringLiteral("修改大纲"),
        [this] { m_outlines.EditDaGang(*m_designer.editor(), m_designer.protectFlag()); });
    add("actDeleteDaGang", QStringLiteral("删除大纲"),
        [this] { m_outlines.DeleteDaGang(*m_designer.editor(), m_designer.protectFlag()); });
}

void DesignerOutlines::Saved(bool stored)
{
    // A template that was not stored leaves its outline rows alone too.
    if (stored && !m_outlines.SaveToDatabase())
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("大纲保存失败！"));
}

}
