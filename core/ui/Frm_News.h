#pragma once

#include <QDialog>
#include <QUrl>

class QCheckBox;
class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

// "病历资讯": the supplier's news page in a window of its own, outside the main window. The page
// is shown as plain rich text (no scripts); its links open in the system browser. Its address is
// the setting [IsAutoShowEmrInfo] NewsUrl of "ConfigEMR.ini".
class Tfm_emrinfo : public QDialog {
    Q_OBJECT
public:
    // Starts loading the news page. The window has no parent; it goes when owner goes.
    explicit Tfm_emrinfo(QWidget *owner = nullptr);

    // [IsAutoShowEmrInfo] IsAuto; missing means true.
    static bool IsAuto();
    // [IsAutoShowEmrInfo] NewsUrl; empty when the deployment set none.
    static QUrl NewsAddress();

    // After the main window is shown: with the local database file, IsAuto on and an address set, a new window on
    // top with its check box, shown without waiting; otherwise none. The caller keeps it.
    static Tfm_emrinfo *ShowAutomatically(int conKind, QWidget *owner);
    // The information button: the kept window, made first when there is none, modally and without
    // its check box.
    static void ShowOnDemand(Tfm_emrinfo *&kept, QWidget *owner);

    QTextBrowser *WebBrowser1;
    QCheckBox *CheckBox;

private:
    void Navigate(const QUrl &address);
    void pageArrived(QNetworkReply *reply);
    void CheckBoxClick(bool checked);

    QNetworkAccessManager *m_network = nullptr;
};
