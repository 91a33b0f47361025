#pragma once

#include <QString>
#include <QVector>

class PageEditor;
class TDataBase;

namespace admindesk {

// The outlines of the template designer: the standard outlines (Emr_DaGangNormal, read once), the
// outline rows stored for the template (Emr_DaGang) and the commands that mark a piece of the text
// as an outline item: one text item tagged "dagang|" + the outline's id, modify- and
// delete-protected. The rows are kept as stored: the commands change only the document.
class TDaGang {
public:
    struct NormalDaGangDate {
        QString id;
        QString normaldagangname;
    };
    struct DaGangDate {
        QString mbno;
        QString dagangno;
        QString dagangname;
    };

    static const QString TagPrefix; // "dagang|"

    // Reads the standard outlines by id.
    explicit TDaGang(TDataBase &db);

    // The template's gsbh; empty for a header or footer, which has no outline rows.
    void SetTemplateKey(const QString &key) { m_key = key; }
    const QString &TemplateKey() const { return m_key; }
    const QVector<NormalDaGangDate> &NormalDaGangs() const { return m_normal; }
    const QVector<DaGangDate> &DaGangs() const { return m_rows; }

    // The template's rows in their stored order; false when the statement failed.
    bool LoadFromDatabase();
    // Replaces the template's stored rows by the rows held, in one transaction; false (the stored
    // rows as they were) when a statement failed or the rows were never read. Nothing to do
    // without a template key.
    bool SaveToDatabase();

    // The standard outline a tag names: the text after its first "|" (the whole tag without one)
    // equal to an id, the first in id order; null when none is.
    const NormalDaGangDate *Lookup(const QString &tag) const;

    // "创建大纲", "修改大纲", "删除大纲" on the editor's active area; protect is the designer's protect
    // flag, which style conversion 11 reads.
    void InsertDaGang(PageEditor &editor, bool &protect);
    void EditDaGang(PageEditor &editor, bool &protect);
    void DeleteDaGang(PageEditor &editor, bool &protect);

private:
    // The chooser's answer: the chosen id, or false when it was cancelled.
    bool choose(const QString &preselected, QString *id);

    TDataBase &m_db;
    QString m_key;
    QVector<NormalDaGangDate> m_normal;
    QVector<DaGangDate> m_rows;
    bool m_loaded = false;
};

}
