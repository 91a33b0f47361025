/*
 * Assembles the shared database's table list from its four subjects and the smaller lists for each
 * kind of file. The migration file takes whole shared tables, keys and indexes included, while the
 * template and patient files take only shared column sets.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

QList<Table> sharedTables()
{
    QList<Table> tables = peopleTables();
    tables << recordTables() << chartTables() << settingTables();
    return tables;
}

// Matches the name with regard to case; an unknown name gives a Table without name or columns.
static Table sharedTable(const QString &name)
{
    for (const Table &table : sharedTables()) {
        if (table.name == name)
            return table;
    }
    return {};
}

static QList<Table> migrationTables()
{
    return {
        {"UpdateTable",
         {required(text("id", 50)), text("表名", 255), longText("建表"), longText("SQL建表"), integer("类型"),
          flag("存在自增"), text("sroucetable", 255), text("ver", 50)},
         {"id"}},
        sharedTable(QStringLiteral("sfz")),
        sharedTable(QStringLiteral("EMR_ZY")),
        sharedTable(QStringLiteral("Emr_BlGSNew")),
    };
}

QList<Table> fileTables(FileKind kind)
{
    switch (kind) {
    case FileKind::Migration:
        return migrationTables();
    case FileKind::TemplateFile:
        return {{"Emr_BlGSNew", templateColumns()}};
    case FileKind::SubTemplateFile: {
        // The key comes first because subTemplateColumns leaves it out.
        QList<Column> columns{autoKey("SUBMBBH")};
        columns << subTemplateColumns();
        return {{"EMR_SUBMB", columns}};
    }
    case FileKind::PatientFile:
        return {{"EMR_DOC_EMR_INFO", admissionColumns()}, {"EMR_BGBLB", recordColumns()}};
    }
    return {};
}

} // namespace EmrSchema::Definition
