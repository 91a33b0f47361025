#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class TTWD;

// The temperature chart window "体温单": one week per page, with week list, zoom, print and the
// vital-sign entry form. Hosted, it is a borderless part of its owner's main window and "返回"
// tells the owner through returnRequested() instead of closing. It works on the database, profile and
// hospital name of the context its opener gives.
class Tfm_twd : public QDialog {
    Q_OBJECT
public:
    Tfm_twd(QWidget *owner, const DocumentContext &context, int ruYuanCount, const QString &zhuYuanNo,
            bool hosted = false);
    ~Tfm_twd() override;

    TTWD *renderer() const { return m_renderer.get(); }

    QFrame *Panel1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QLabel *Label1;
    QComboBox *cb_Zhoushu;
    QLabel *Label2;
    QComboBox *cb_per;
    QCheckBox *CheckBox1;
    QPushButton *suiButton4 = nullptr; // none in the older window
    QPushButton *suiButton3 = nullptr; // "返回"; none in the older window
    QScrollArea *ScrollBox1;
    QLabel *Image1;
    QLineEdit *Edit1 = nullptr;        // none in the older window
    QTimer *tmr1 = nullptr;            // none in the older window

public slots:
    void cb_ZhoushuChange();

signals:
    // "返回" in a hosted window: the owner changes its page and frees the window.
    void returnRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void drawChart();
    void fillWeeks(bool selectLast);
    void tmr1Timer();
    void cb_perChange();
    void suiButton1Click();
    void suiButton3Click();
    void scrollBy(int delta);

    DocumentContext m_context;
    QString m_zhuYuanNo;
    int m_ruYuanCount;
    bool m_hosted;
    bool m_older; // nursedesk's older window: modal and maximised, drawn at once at 125 %
    std::unique_ptr<TTWD> m_renderer;
};
