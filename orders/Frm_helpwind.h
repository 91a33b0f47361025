#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class SqlSession;

// "项目输入帮助窗口": the dictionary rows of an item kind whose codes begin with the typed text, for
// the doctor to pick one, read from the HIS connection his through ItemDictionary.
class Tfm_helpwind : public QDialog {
    Q_OBJECT
public:
    Tfm_helpwind(QWidget *owner, SqlSession &his, const QString &kindLabel, const QString &searchText);

    QString KindLabel;
    QString ChosenCode;
    QString ChosenName;

    QLineEdit *AdvEdit1;
    QTableView *DBGridEh1;
    QPushButton *Button1;
    QPushButton *Button2;

    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void openList(const QString &searchText);
    void currentRowChanged();

    // The data module's HIS connection, taken when the window is made.
    SqlSession &m_his;
    QStandardItemModel *m_rows;
};
