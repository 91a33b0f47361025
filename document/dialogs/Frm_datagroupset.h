#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

// "存为数据组" ("设置为数据组" in admindesk): picks one enabled data group.
class Tfm_datagroupset : public QDialog {
    Q_OBJECT
public:
    Tfm_datagroupset(QWidget *owner, const DocumentContext &context);

    void FillList(const QString &filter);

    // The chosen group, after OK.
    QString UID;
    QString DataGroupID;
    QString DataGroupName;

    QLineEdit *AdvEdit1;
    QPushButton *suiButton7;
    QTableWidget *DBGrid1;
    QPushButton *btn_ok;
    QPushButton *btn_close;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void okClick();

    DocumentContext m_context;
    bool m_full;  // the five columns and filtering on Enter
};
