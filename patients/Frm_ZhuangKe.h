#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// "病人转科": the other departments and their users; OK moves the admission to the chosen pair.
class Tfm_ZhuangKe : public QDialog {
    Q_OBJECT
public:
    // writesLog false: nursedesk's transfer, which keeps no operation log.
    Tfm_ZhuangKe(QWidget *owner, const DocumentContext &context, const QString &zhuYuanNo, const QString &ruYuanCount,
                 bool writesLog = true);

    QLabel *lbl_title;
    QTableWidget *DBGrid1;  // 目标科室
    QTableWidget *DBGrid2;  // 科室医生
    QPushButton *btn_ok;
    QPushButton *btn_cancel;

private:
    void loadDepartments();
    void loadUsers();
    void okClick();

    const DocumentContext m_context;
    QString m_zhuYuanNo;
    QString m_ruYuanCount;
    bool m_writesLog;
};
