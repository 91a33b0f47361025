/*
 * Turns a failed statement into a Chinese sentence. ForStatement() takes the verb from the first
 * word, has tableOf() find the table after the keyword that goes with the verb and, for inserts
 * and updates, has lengthClause() look for a value that was too long; Sentence() then adds the
 * driver's reason. The details come from matching text, so a wording the patterns don't fit leads
 * to a more general sentence.
 */
#include "core/db/databaseerrortext.h"

#include "core/schema/columnwidths.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The table a statement acts on: the word after INTO, UPDATE, FROM or TABLE.
QString tableOf(const QString &statement, const QString &keyword)
{
    // The first match counts, even one inside a subquery. An ONLY before the name is skipped:
    // "delete from only EMR_YZ" gives EMR_YZ. A name in quotes or brackets is not matched.
    const QRegularExpression pattern(QStringLiteral("\\b%1\\s+(?:only\\s+)?([A-Za-z_][A-Za-z0-9_.]*)").arg(keyword),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString quoted(const QString &table)
{
    return QStringLiteral("表“") + table + QStringLiteral("”");
}

// The field a length failure concerns, as the user can act on it: SQLite's check names the column,
// PostgreSQL names only the width, which the definition turns into the table's columns of that width.
// The columns of an INSERT or UPDATE whose bound value is longer than width.
QStringList columnsBoundLonger(const QString &statement, const SqlParams &params, int width)
{
    // Leads from placeholder to column: "set Mm = :mm" stores Mm under ":mm". Conditions of the
    // same form in a WHERE clause are collected as well, and a placeholder met again keeps its
    // later column.
    QHash<QString, QString> paramOfColumn;
    static const QRegularExpression assignment(QStringLiteral("(\\w+)\\s*=\\s*(:\\w+)"));
    for (auto it = assignment.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        paramOfColumn.insert(m.captured(2), m.captured(1));
    }
    // Pairs the two lists by position, so "(BH, MC) values (:bh, :mc)" links :mc to MC. Neither
    // list may contain parentheses; with a function call among the values nothing is paired.
    static const QRegularExpression insertLists(QStringLiteral("\\(([^()]*)\\)\\s*values\\s*\\(([^()]*)\\)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch lists = insertLists.match(statement);
    if (lists.hasMatch()) {
        const QStringList columns = lists.captured(1).split(QLatin1Char(','));
        const QStringList values = lists.captured(2).split(QLatin1Char(','));
        for (int i = 0; i < columns.size() && i < values.size(); ++i)
            paramOfColumn.insert(values.at(i).trimmed(), columns.at(i).trimmed());
    }
    QStringList found;
    for (const SqlParam &param : params) {
        const QString column = paramOfColumn.value(param.name);
        // A value of exactly the column's width fits and is not reported.
        if (!column.isEmpty() && param.value.toString().size() > width)
            found.append(column);
    }
    return found;
}

QString lengthClause(const QString &table, const QString &driverText, const QString &statement,
                     const SqlParams &params)
{
    // This check text holds column and width together: "length(MC) <= 20" gives MC and 20.
    static const QRegularExpression sqliteCheck(QStringLiteral("length\\((\\w+)\\)\\s*<=\\s*(\\d+)"));
    static const QRegularExpression serverTooLong(QStringLiteral("value too long for type character varying\\((\\d+)\\)"));
    QStringList fields;
    int width = 0;
    QRegularExpressionMatch match = sqliteCheck.match(driverText);
    if (match.hasMatch()) {
        fields = QStringList{match.captured(1)};
        width = match.captured(2).toInt();
    } else if ((match = serverTooLong.match(driverText)).hasMatch()) {
        width = match.captured(1).toInt();
        fields = columnsBoundLonger(statement, params, width);
        // No bound value is longer when, for example, the text stands in the statement itself; the
        // table's columns of that width are then named as candidates.
        if (fields.isEmpty())
            fields = EmrSchema::columnsOfWidth(table, width);
    }
    // A failure of another kind matches neither pattern, leaves the width at 0 and adds no clause.
    if (width <= 0)
        return QString();
    // Candidates A and B read as 字段“A”或“B”; with no candidate the clause still tells the width.
    const QString which = fields.isEmpty() ? QStringLiteral("某个字段") : QStringLiteral("字段“") + fields.join(QStringLiteral("”或“")) + QStringLiteral("”");
    return QStringLiteral("（") + which + QStringLiteral("超过 %1 个字符）").arg(width);
}

}

QString DatabaseErrorText::Sentence(const QString &what, const QString &driverText)
{
    const QString reason = driverText.trimmed().isEmpty() ? QStringLiteral("原因不明") : driverText.trimmed();
    return what + QStringLiteral("失败：") + reason;
}

QString DatabaseErrorText::ForStatement(const QString &statement, const QString &driverText, const SqlParams &params)
{
    // Splitting at white space of any kind also finds a verb that a line break follows, and lower
    // case makes the comparisons below independent of its spelling.
    const QString verb = statement.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toLower();
    QString what;
    if (verb == QLatin1String("insert")) {
        const QString table = tableOf(statement, QStringLiteral("into"));
        what = table.isEmpty() ? QStringLiteral("保存数据") : QStringLiteral("保存到") + quoted(table);
        what += lengthClause(table, driverText, statement, params);
    } else if (verb == QLatin1String("update")) {
        const QString table = tableOf(statement, QStringLiteral("update"));
        what = table.isEmpty() ? QStringLiteral("修改数据") : QStringLiteral("修改") + quoted(table) + QStringLiteral("的数据");
        what += lengthClause(table, driverText, statement, params);
    } else if (verb == QLatin1String("delete")) {
        // A delete stores no value, so there is no length clause to add.
        const QString table = tableOf(statement, QStringLiteral("from"));
        what = table.isEmpty() ? QStringLiteral("删除数据") : QStringLiteral("删除") + quoted(table) + QStringLiteral("的数据");
    } else if (verb == QLatin1String("select") || verb == QLatin1String("with")) {
        // For a WITH statement the first FROM may lie inside its common table expression, and that
        // table is then the one named.
        const QString table = tableOf(statement, QStringLiteral("from"));
        what = table.isEmpty() ? QStringLiteral("读取数据") : QStringLiteral("读取") + quoted(table);
    } else if (verb == QLatin1String("create") || verb == QLatin1String("alter") || verb == QLatin1String("drop")) {
        // Only TABLE is looked for, so creating an index gets the general wording about the
        // structure.
        const QString table = tableOf(statement, QStringLiteral("table"));
        what = table.isEmpty() ? QStringLiteral("修改数据库结构") : QStringLiteral("修改") + quoted(table) + QStringLiteral("的结构");
    } else {
        what = QStringLiteral("执行数据库语句");
    }
    return Sentence(what, driverText);
}

QString DatabaseErrorText::ForOutsideLink(const QString &linkName, const QString &driverText)
{
    return Sentence(QStringLiteral("打开") + linkName + QStringLiteral("数据库"), driverText);
}
