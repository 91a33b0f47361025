#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace admindesk {
class THisInterface;
}

// "数据接口配置": the HIS column map of wards, departments, users and admissions with the import of
// the first three, and the connections of the laboratory (row "02") and imaging (row "01") systems
// in EMR_InterfaceConfig, whose password is stored protected.
class TFm_HisInterfaceSet : public QDialog {
    Q_OBJECT
public:
    explicit TFm_HisInterfaceSet(QWidget *owner = nullptr);
    ~TFm_HisInterfaceSet() override;

    struct ConnectionPage {
        QLineEdit *server = nullptr;
        QLineEdit *database = nullptr;
        QLineEdit *user = nullptr;
        QLineEdit *password = nullptr;
        QCheckBox *enabled = nullptr;
        QPushButton *test = nullptr;
        QPushButton *save = nullptr;
    };

    QTabBar *AdvOfficeTabSet1;
    QStackedWidget *nb1;
    QTableWidget *AdvStringGrid1;
    QPushButton *btn1;
    QPushButton *Button1;
    QPushButton *Button2;
    QCheckBox *chk1;
    ConnectionPage lis;
    ConnectionPage pacs;

    void SaveLisSettings();
    void SavePacsSettings();
    bool TestConnection(const ConnectionPage &page);
    bool ClearFlag() const { return m_clear; }

private:
    QWidget *buildConnectionPage(ConnectionPage *page, const char *prefix, const QString &label);
    void AdvOfficeTabSet1Change(int tab);
    void AdvStringGrid1SelectCell(int row, int column);
    void Button1Click();
    void btn1Click();
    void loadConnection(ConnectionPage *page, const QString &bh);
    void saveConnection(const ConnectionPage &page, const QString &bh, const QString &name);

    std::unique_ptr<admindesk::THisInterface> m_his;
    QString m_conName;
    QSqlDatabase con;
    bool m_clear = false;
};
