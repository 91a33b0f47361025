#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TDataBase;

// The writes of the menu editor on the two menu tables. Every write reports failure by its result;
// LastError() then holds the database's text. Rows are addressed by their ids.
class MenuEditStore {
public:
    struct Item {
        QString code;  // secondmenuid
        QString name;
    };
    struct Menu {
        QString id;    // firstmenuid
        QString name;
        QList<Item> items;  // in code order
    };

    explicit MenuEditStore(TDataBase &db) : m_db(db) {}

    // The first-level menus in id order with their items; items of no listed menu are left out.
    QList<Menu> ReadTree();

    // "0" followed by the largest whole-number id + 1 ("01" for none).
    static QString NextFirstMenuId(const QStringList &ids);
    // The code after the largest whole-number code of the menu's items, or of all items when the
    // menu has none; a code already held moves on to the next free number.
    static QString NextItemCode(const QList<QPair<QString, QString>> &codesAndMenus, const QString &firstMenuId);

    // The new row's id, or empty when the insert failed.
    QString AddFirstMenu(const QString &name);
    QString AddItem(const QString &firstMenuId, const QString &name, const QString &info);
    // Stores the picture (BMP file bytes) and makes the item visible.
    bool SetItemPicture(const QString &code, const QByteArray &bmp);
    // The menu and its items, in one transaction.
    bool DeleteFirstMenu(const QString &id);
    bool DeleteItem(const QString &code);

    QString LastError() const { return m_error; }

private:
    bool failed(bool failure);

    TDataBase &m_db;
    QString m_error;
};
