/*
 * Decides whether a clicked menu code may open its form, and opens it. A fixed table holds the
 * rules for each code, while the openers are bound at run time in a separate map, so a code needs
 * both a row and an opener to do anything. Bind must therefore run before the code is dispatched.
 */
#include "admindesk/mainwindow/menudispatch.h"

#include "core/access/rights.h"
#include "platform/messageservice.h"

#include <QHash>

namespace {

enum class Condition { None, LocalDatabase, HisInterface };

struct Item {
    const char *code;
    const char *right;  // empty: no rights check
    Condition condition;
    const char *refusal;
    bool ownedByWindow;
};

const char *const noBackup = "联网版暂未提供备份功能，建议使用sql server 自带的备份功能！";

// Codes returns the rows in this order. A code must appear once, because find stops at the first
// match.
const Item items[] = {
    {"0101", "科室管理权限", Condition::None, "", false},
    {"0102", "", Condition::None, "", false},
    {"0103", "", Condition::None, "", false},
    {"0104", "", Condition::None, "", false},
    {"0105", "", Condition::None, "", true},
    {"0106", "", Condition::None, "", true},
    {"0107", "", Condition::None, "", true},
    {"0201", "权限维护权限", Condition::None, "", false},
    {"0301", "模板管理权限", Condition::None, "", false},
    {"0302", "", Condition::None, "", false},
    {"0304", "", Condition::None, "", true},
    {"0306", "", Condition::None, "", true},
    {"0307", "", Condition::None, "", false},
    {"0401", "知识库维护权限", Condition::None, "", false},
    {"0402", "", Condition::None, "", false},
    {"0403", "", Condition::None, "", false},
    {"0502", "", Condition::None, "", false},
    {"0601", "", Condition::LocalDatabase, noBackup, false},
    {"0602", "", Condition::LocalDatabase, noBackup, false},
    {"0603", "", Condition::LocalDatabase, "联网版暂未提供还原功能，建议使用sql server 自带的备份功能！", false},
    {"0604", "", Condition::HisInterface, "请先进行HIS接口配置！", false},
    {"0605", "", Condition::None, "", false},
    {"0703", "", Condition::None, "", true},
};

const Item *find(const QString &code)
{
    for (const Item &item : items) {
        if (code == QLatin1String(item.code))
            return &item;
    }
    return nullptr;
}

// The map is a function-local static, created on first use, so Bind works however early it is
// called.
QHash<QString, MenuDispatch::Opener> &openers()
{
    static QHash<QString, MenuDispatch::Opener> bound;
    return bound;
}

bool conditionHolds(Condition condition, const MenuDispatch::Context &context)
{
    switch (condition) {
    case Condition::None:
        return true;
    case Condition::LocalDatabase:
        // With conKind 1, code "0601" shows its refusal text and opens nothing; with conKind 2 it
        // goes on to its opener.
        return context.conKind == 2;
    case Condition::HisInterface:
        return context.hisInterface;
    }
    return false;
}

} // namespace

void MenuDispatch::Bind(const QString &code, Opener opener)
{
    openers().insert(code, std::move(opener));
}

void MenuDispatch::DispatchMenuItem(const QString &code, QWidget *mainWindow, const Context &context)
{
    const Item *item = find(code);
    if (!item)
        return;
    // value gives an empty function for an unbound code, so such a click ends before any rights
    // check or message. It also returns a copy, which stays valid if the binding is replaced while
    // the form is open.
    const Opener opener = openers().value(code);
    if (!opener)
        return;
    const QString right = QString::fromUtf8(item->right);
    // The right is checked before the condition, so a user who fails it never gets the refusal
    // message below.
    if (!right.isEmpty() && !CheckPower(context.card, right))
        return;
    if (!conditionHolds(item->condition, context)) {
        MessageService::inform(QStringLiteral("提示："), QString::fromUtf8(item->refusal));
        return;
    }
    // Rows marked ownedByWindow, such as "0105", get the main window as the form's owner; the
    // others get null.
    opener(item->ownedByWindow ? mainWindow : nullptr);
}

QStringList MenuDispatch::Codes()
{
    QStringList codes;
    for (const Item &item : items)
        codes << QString::fromLatin1(item.code);
    return codes;
}

bool MenuDispatch::IsBound(const QString &code)
{
    // A code bound to an empty function counts as unbound, just as it does in DispatchMenuItem.
    return bool(openers().value(code));
}

void MenuDispatch::Clear()
{
    openers().clear();
}
