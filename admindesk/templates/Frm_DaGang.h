#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QTextBrowser;
class TDataBase;

namespace admindesk {

// "大纲显示": the template's name and its stored outline rows, one bulleted paragraph each, or
// "没有定义". Without a template key (a header or footer) it shows no name and "没有定义".
class Tfm_DaGang : public QDialog {
    Q_OBJECT
public:
    Tfm_DaGang(QWidget *owner, const QString &templateKey, TDataBase &db);

private:
    QLabel *Label1 = nullptr;
    QTextBrowser *RichView1 = nullptr;
};

}
