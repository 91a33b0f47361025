#pragma once

#include "core/datamodule/documentcontext.h"
#include "templates/online/webtemplatesettings.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class TWebMbManger;
class WebTemplateModel;
struct WSTemplate;

// "网上模板下载": the templates the on-line service publishes, by department kind, business domain and
// name; each row downloads its file into "WebTemp" and imports it into the on-line templates, or
// previews it read-only.
class Tfm_WebMbManger : public QDialog {
    Q_OBJECT
public:
    // "在线模板" of template management: without a service address it says so and opens nothing.
    static void Open(QWidget *owner, const DocumentContext &context);

    Tfm_WebMbManger(QWidget *owner, const DocumentContext &context,
                    const WebTemplateSettings &settings = WebTemplateSettings::read());
    ~Tfm_WebMbManger() override;

    TWebMbManger &Client() const { return *m_client; }
    void ShowList();
    // The grid buttons of a row (from 0).
    void DownloadClick(int row);
    void PreviewClick(int row);
    void PreviewFile(const QString &localPath);

private:
    void buildForm();
    void FormCreate();
    // The row's file, downloaded first when it is not there yet; empty when there is none or it is
    // no readable template file (such a file is removed, so that the next press fetches it again).
    QString fileOf(int row);

    DocumentContext m_context;
    std::unique_ptr<TWebMbManger> m_client;
    WebTemplateModel *m_model;

    QListWidget *lst_kb;
    QComboBox *cb_ywy;
    QLineEdit *AdvEdit1;
    QPushButton *suiButton1;
    QTableView *advstrngrd1;
};
