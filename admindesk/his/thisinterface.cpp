/*
 * Lists the tables and columns of the HIS database, keeps the map from EMR to HIS columns in
 * Emr_HisInterfaceSet, and copies HIS rows into EMR tables by that map. The constructor opens the
 * HIS link and reads the table list, on which column listing and the map check depend. Between
 * load and save the map lives in the grid, with columns 0 to 3 for the EMR side and 4 and 5 for
 * the HIS side. An import reads the stored map, not the grid, so edits count only after
 * SaveColumnMap. Saving and importing each write in one EMR transaction.
 */
#include "admindesk/his/thisinterface.h"

#include "core/access/cperson.h"
#include "core/config/configmanage.h"
#include "core/config/outsidedrivers.h"
#include "core/datamodule/tdmod.h"
#include "core/db/emrcolumnvalue.h"
#include "core/db/hisfieldmap.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "platform/messageservice.h"

#include <QSet>
#include <QHash>
#include <QSqlRecord>
#include <QTableWidget>

namespace admindesk {

namespace {

const QString usersTable = QStringLiteral("EMR_YHB");

// A cell that was never filled has no item and reads as empty, and so does one holding only
// blanks, so callers need just one isEmpty() test.
QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // The EMR side and its remark, columns 0 to 3, are read-only; only the HIS table and column
    // can be typed in. SaveColumnMap finds its rows by columns 0 and 1, so these must stay as
    // loaded.
    if (column < 4)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

}

QString THisInterface::TableOfKind(int kind)
{
    static const QStringList tables{QStringLiteral("EMR_BQ"), QStringLiteral("EMR_KB"), usersTable,
                                    QStringLiteral("EMR_DOC_EMR_INFO")};
    // Kind 2 gives EMR_YHB; a kind of -1 or 4 gives an empty name instead of reading past the
    // list.
    return kind >= 0 && kind < tables.size() ? tables.at(kind) : QString();
}

THisInterface::THisInterface(TDataBase &emr) : m_emr(emr)
{
    const ConfigManage &config = GetConfigManage();
    QString error;
    // When the open fails, the table list stays empty. The object can still load and save maps,
    // but listRefusal then has nothing to compare names with.
    if (!m_his.Open(HisDriverName(), {config.Server_s, config.Database_s, config.User_s, config.Password_s}, &error)) {
        MessageService::inform(QString(), QStringLiteral("连接数据库失败"));
        return;
    }
    LoadHisTables();
}

void THisInterface::LoadHisTables()
{
    m_tables.clear();
    if (!m_his.isOpen())
        return;
    const QSqlDatabase his = m_his.connection();
    m_tables = his.tables(QSql::Tables) + his.tables(QSql::Views);
}

void THisInterface::LoadHisColumns(const QString &table)
{
    // Cleared before the lookup, so an unknown table leaves an empty list and not the columns of
    // the table asked for before.
    m_columns.clear();
    // The driver's own spelling of the name (PostgreSQL lists folded names).
    QString listed;
    for (const QString &name : m_tables) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            listed = name;
    }
    if (listed.isEmpty())
        return;
    const QSqlRecord record = m_his.connection().record(listed);
    if (record.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("获取表字段出错，请检查是否存在该表名"));
        return;
    }
    for (int i = 0; i < record.count(); ++i)
        m_columns << record.fieldName(i);
}

void THisInterface::SetMapHeaders(QTableWidget *grid)
{
    m_headers = {QStringLiteral("EMR表"),  QStringLiteral("EMR字段名称"), QStringLiteral("EMR字段类型"),
                 QStringLiteral("说明"),   QStringLiteral("接口表名"),    QStringLiteral("接口字段")};
    grid->setColumnCount(m_headers.size());
    grid->setHorizontalHeaderLabels(m_headers);
}

void THisInterface::LoadColumnMap(const QString &table, QTableWidget *grid)
{
    grid->clearContents();
    TQuery query;
    if (!table.isEmpty())
        m_emr.ExecSql(query,
                      QStringLiteral("select emrtable, filedname, filedtype, bz, yourtable, yourfiled "
                                     "from Emr_HisInterfaceSet where emrtable = :t order by seq"),
                      {{QStringLiteral(":t"), table}});
    // An empty map still shows one blank row, since qMax(0, 1) is 1. Row 0 gets its items first
    // for that case; loaded rows then replace them.
    grid->setRowCount(qMax(query.RecordCount(), 1));
    for (int column = 0; column < 6; ++column)
        setCell(grid, 0, column, QString());
    int row = 0;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        int column = 0;
        for (const char *field : {"emrtable", "filedname", "filedtype", "bz", "yourtable", "yourfiled"})
            setCell(grid, row, column++, query.AsString(QLatin1String(field)));
    }
}

bool THisInterface::HasKeyColumn(const QTableWidget *grid) const
{
    // Only row 0 counts, the row with the lowest seq. Its HIS column must be filled because an
    // import finds existing rows by the first mapped column.
    return grid->rowCount() > 0 && !cell(grid, 0, 5).isEmpty();
}

QString THisInterface::listRefusal(const QString &emrTable, const QTableWidget *grid)
{
    // Without a HIS table list the names cannot be compared, so the map passes here and only
    // HisFieldMap::Check has judged it.
    if (m_tables.isEmpty())
        return {};
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString table = cell(grid, row, 4);
        const QString column = cell(grid, row, 5);
        if (column.isEmpty())
            continue;
        // Replaces m_columns for each mapped row, so after a check HisColumns() gives the columns
        // of the last table looked at.
        LoadHisColumns(table);
        if (!containsName(m_tables, table) || !containsName(m_columns, column))
            return QStringLiteral("字段对照设置不正确：") + emrTable + QLatin1Char('.') + cell(grid, row, 1);
    }
    return {};
}

bool THisInterface::SaveColumnMap(int kind, const QTableWidget *grid)
{
    Q_UNUSED(kind);
    // HisFieldMap::Check judges the rows of one EMR table at a time, so the grid is first split by
    // its column 0. All groups are checked before the transaction opens, and a refusal therefore
    // writes nothing.
    QHash<QString, QList<HisFieldMap::Row>> byTable;
    for (int row = 0; row < grid->rowCount(); ++row)
        byTable[cell(grid, row, 0)].append({cell(grid, row, 1), cell(grid, row, 4), cell(grid, row, 5)});
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        QString refusal = HisFieldMap::Check(it.key(), it.value());
        if (refusal.isEmpty())
            refusal = listRefusal(it.key(), grid);
        if (!refusal.isEmpty()) {
            MessageService::inform(QString(), refusal);
            return false;
        }
    }
    TDataBase::Transaction transaction(m_emr);
    TQuery query;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const SqlParams params{{QStringLiteral(":t"), cell(grid, row, 0)},  {QStringLiteral(":f"), cell(grid, row, 1)},
                               {QStringLiteral(":ty"), cell(grid, row, 2)}, {QStringLiteral(":yt"), cell(grid, row, 4)},
                               {QStringLiteral(":yf"), cell(grid, row, 5)}};
        m_emr.ExecSqlQuiet(query,
                           QStringLiteral("update Emr_HisInterfaceSet set filedtype = :ty, yourtable = :yt, yourfiled = :yf "
                                          "where emrtable = :t and filedname = :f"),
                           params, false);
        // A row the update did not find is inserted. Both statements share one TQuery, so the
        // Failed() test below covers whichever ran last.
        if (!query.Failed() && query.RowsAffected() == 0)
            m_emr.ExecSqlQuiet(query,
                               QStringLiteral("insert into Emr_HisInterfaceSet (emrtable, filedname, filedtype, yourtable, "
                                              "yourfiled) values (:t, :f, :ty, :yt, :yf)"),
                               params, false);
        if (query.Failed()) {
            // Takes back the rows already written in this loop, so a map is stored whole or not at
            // all. ErrorText() is still read from the failed query afterwards.
            transaction.Rollback();
            MessageService::inform(QString(), query.ErrorText());
            return false;
        }
    }
    if (transaction.Commit())
        return true;
    MessageService::inform(QString(), m_emr.LastError());
    return false;
}

bool THisInterface::ImportTable(int kind, bool clear)
{
    const QString table = TableOfKind(kind);
    HisFieldMap map;
    QString error;
    // An unreadable map and an empty one both stop the import before any row is touched. The
    // message names the table if the map is merely empty, and otherwise passes on the map's own
    // error.
    if (!map.Read(m_emr, table) || map.IsEmpty()) {
        MessageService::inform(QString(), map.IsEmpty() && map.Error().isEmpty()
                                              ? QStringLiteral("字段对照设置不正确：") + table
                                              : map.Error());
        return false;
    }
    if (CopyHisRows(table, map.HisTable(), map.SelectList(), map.Columns(), clear, &error))
        return true;
    MessageService::inform(QString(), error);
    return false;
}

bool THisInterface::CopyHisRows(const QString &table, const QString &hisTable, const QString &selectList,
                                const QStringList &columns, bool clear, QString *error)
{
    if (!m_his.isOpen()) {
        *error = QStringLiteral("连接数据库失败");
        return false;
    }
    TQuery his;
    // The HIS query runs before the EMR transaction starts, so if it fails there is nothing to
    // roll back.
    m_his.ExecSqlQuiet(his, QStringLiteral("select ") + selectList + QStringLiteral(" from ") + hisTable);
    if (his.Failed()) {
        *error = his.ErrorText();
        return false;
    }
    const bool users = table.compare(usersTable, Qt::CaseInsensitive) == 0;
    // The first mapped column identifies a row, so columns must not be empty; ImportTable refuses
    // an empty map before coming here.
    const QString key = columns.first();
    const QSqlDatabase emr = m_emr.connection();
    TDataBase::Transaction transaction(m_emr);
    TQuery query;
    auto failed = [&](const QString &text) {
        transaction.Rollback();
        *error = text;
        return false;
    };
    if (clear) {
        // The coalesce makes a user without a rights group count as group 0 and be deleted; a bare
        // null compared with 10 would not be true and would keep the row.
        const QString me = DMod && DMod->Person ? DMod->Person->GZKH : QString();
        m_emr.ExecSqlQuiet(query,
                           users ? QStringLiteral("delete from EMR_YHB where GZKH <> :me and coalesce(qxzid, 0) <> 10")
                                 : QStringLiteral("delete from ") + table,
                           users ? SqlParams{{QStringLiteral(":me"), me}} : SqlParams{}, false);
        if (query.Failed())
            return failed(query.ErrorText());
    }
    QStringList sets;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        // Marks have three digits, such as :v000 and :v012, so none is the beginning of another,
        // as :v1 would be of :v12. With the columns GZKH and Mm the update reads "set GZKH =
        // :v000,Mm = :v001 where GZKH = :v000".
        marks << QStringLiteral(":v%1").arg(i, 3, 10, QLatin1Char('0'));
        sets << columns.at(i) + QStringLiteral(" = ") + marks.last();
    }
    QStringList insertColumns = columns;
    QStringList insertMarks = marks;
    if (users) {
        // Users the import adds may work on the doctor workstation; existing users keep their state.
        insertColumns << QStringLiteral("ZT") << QStringLiteral("DoctorWorkStation");
        insertMarks << QStringLiteral("1") << QStringLiteral("1");
    }
    const QString update = QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(','))
        + QStringLiteral(" where ") + key + QStringLiteral(" = :v000");
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (")
        + insertColumns.join(QLatin1Char(',')) + QStringLiteral(") values (") + insertMarks.join(QLatin1Char(','))
        + QLatin1Char(')');
    // The keys held, read once: a HIS row finds its row by the first mapped column.
    TQuery found;
    // Read after the clearing delete and inside the same transaction, so the set holds just the
    // rows that survived it.
    m_emr.ExecSqlQuiet(found, QStringLiteral("select ") + key + QStringLiteral(" from ") + table);
    if (found.Failed())
        return failed(found.ErrorText());
    QSet<QString> keys;
    for (found.First(); !found.Eof(); found.Next())
        keys.insert(found.Value(0).toString());
    TQuery inserted;
    TQuery updated;
    for (his.First(); !his.Eof(); his.Next()) {
        SqlParams params;
        for (int i = 0; i < columns.size(); ++i) {
            // Values are fetched by EMR column name, so the select list has to deliver each HIS
            // column under that name.
            QVariant value = his.Value(columns.at(i));
            // The password is converted before the column check, which thus judges the stored
            // form. A null stays null and is not turned into the stored form of an empty password.
            if (users && columns.at(i).compare(QLatin1String("Mm"), Qt::CaseInsensitive) == 0)
                value = value.isNull() ? QVariant() : QVariant(MakeStoredPassword(value.toString()));
            QVariant bound;
            QString text;
            if (!EmrColumnValue(emr, table, columns.at(i), value, &bound, &text))
                return failed(QStringLiteral("HIS 数据不正确：") + text);
            params.append({marks.at(i), bound});
        }
        // Uses the converted key, not the raw HIS value, so that it is compared in the form in
        // which it is written.
        const QString keyValue = params.first().value.toString();
        const bool held = keys.contains(keyValue);
        TQuery &write = held ? updated : inserted;
        m_emr.ExecSqlQuiet(write, held ? update : insert, params, false);
        if (write.Failed())
            return failed(write.ErrorText());
        // A second HIS row with the same key then updates the row just inserted instead of
        // inserting it twice; the later row wins.
        keys.insert(keyValue);
    }
    if (transaction.Commit())
        return true;
    *error = m_emr.LastError();
    return false;
}

}
