#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

struct DocumentContext;
struct ProgramProfile;
class CEmr;
class DesignerFrame;
class PageEditor;
class QAction;
class QMenuBar;
class TDoc;

// "模板设计": the content of one record template (mode 0) with the page-number style of the
// records made from it; modes 1 and 2 design a stored page header or footer.
class TFm_MbXj : public QDialog {
    Q_OBJECT
public:
    // What a program adds to each designer (admindesk its outlines): made once the menus are built,
    // owned by the designer and freed with it, told of every save.
    class Extension {
    public:
        virtual ~Extension() = default;
        // After a save: whether the template (its body and page numbers) or the header or footer
        // was stored.
        virtual void Saved(bool stored) = 0;
    };
    struct Hooks {
        std::function<std::unique_ptr<Extension>(TFm_MbXj &designer)> makeExtension;
    };
    static Hooks &hooks();

    TFm_MbXj(QWidget *owner, const DocumentContext &context, int mode, const QString &key);
    ~TFm_MbXj() override;

    PageEditor *editor() const;
    QMenuBar *menuBar() const;
    // 0 a template, 1 a header, 2 a footer; the template's gsbh or the header's or footer's code.
    int mode() const { return m_mode; }
    const QString &key() const { return m_key; }
    // The flag by which style conversion 11 protects (set) or unprotects (clear) the selection.
    bool &protectFlag();
    int PageNumberStyle() const { return m_pageStyle; }
    bool PageNumbersOn() const { return m_pageNumbers; }

    void Save();

    // Closing asks first while the template holds unsaved changes.
    void reject() override;

private:
    void buildMenus();
    void FormCreate();
    void pageItemClicked(QAction *clicked);
    void pageFlagClicked();
    void setPageStyle(int style);
    void saveAsDataGroup();
    void saveAsTemplate();
    void openRvf();
    void saveRvf();
    void paintPage(class QPainter *painter, int pageNo, const QRectF &rect, bool before);

    const ProgramProfile &m_profile;
    const int m_mode;
    const QString m_key;
    std::unique_ptr<TDoc> m_doc;
    std::unique_ptr<CEmr> m_emr;
    DesignerFrame *m_frame = nullptr;
    std::unique_ptr<Extension> m_extension;
    QAction *m_pageFlag = nullptr;   // "是否显示页数"
    QAction *m_pageAll = nullptr;    // "<共 页 第 页>"
    QAction *m_pageOnly = nullptr;   // "< 第 页>"
    bool m_pageNumbers = false;
    int m_pageStyle = 0;
};
