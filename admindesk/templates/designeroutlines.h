#pragma once

#include "admindesk/templates/tdagang.h"
#include "templates/designer/Frm_mbxj.h"

namespace admindesk {

// admindesk's part of the template designer: the outline model of the template and the menu "大纲"
// with "显示大纲", "创建大纲", "修改大纲" and "删除大纲". A header or footer has no outline rows.
// After each stored template the rows are written back.
class DesignerOutlines : public TFm_MbXj::Extension {
public:
    DesignerOutlines(TFm_MbXj &designer, TDataBase &db);

    void Saved(bool stored) override;
    TDaGang &Outlines() { return m_outlines; }

private:
    TFm_MbXj &m_designer;
    TDataBase &m_db;
    TDaGang m_outlines;
};

}
