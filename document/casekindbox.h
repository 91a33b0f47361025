// The choice of a typical case's kind, as the typical-case panel and the import/export dialog
// show it: the group box "rglx" with "个人模板", "专科模板" and "网上模板" (rglx0 … rglx2, ids 0 … 2
// of `group`), the first checked.
#pragma once

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QWidget;

struct CaseKindBox {
    QGroupBox *box;
    QRadioButton *personal;
    QRadioButton *department;
    QRadioButton *web;
    QButtonGroup *group;
};

CaseKindBox MakeCaseKindBox(QWidget *parent);
