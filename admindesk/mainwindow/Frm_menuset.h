#pragma once

#include <QDialog>
#include <memory>

class MenuEditStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataBase;

// "菜单设置": the first-level menus and their items of the main window, each tree node carrying its
// row's id (role Qt::UserRole). New menus, items, an item's picture and deletions are written at
// once; the main window shows them at the next login.
class Tfm_menuset : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_menuset(QWidget *owner = nullptr);
    Tfm_menuset(QWidget *owner, TDataBase &db);
    ~Tfm_menuset() override;

    void FormCreate();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    QTreeWidget *TreeView1;
    QLabel *lbl1;
    QLabel *Image1;
    QPushButton *Button1;
    QPushButton *Button2;
    QLabel *lbl2;
    QLineEdit *Edit1;
    QLabel *lbl3;
    QLineEdit *Edit2;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;

private:
    void storePicture(const QString &file);
    void refused(const QString &error);

    std::unique_ptr<MenuEditStore> m_store;
};
