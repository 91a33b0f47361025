#pragma once

#include "document/services/cemr.h"

#include <QDialog>
#include <functional>
#include <memory>

class EditorActions;
class PageEditor;
class PageRuler;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QToolBar;
class TDoc;

// "元素组设计": composes the text of an element group and marks keywords in it. The page itself is
// never stored; what lasts are the keywords the keyword dialogs store.
class TFm_GroupSJ : public QDialog {
    Q_OBJECT
public:
    TFm_GroupSJ(QWidget *owner, const DocumentContext &context, const QString &guid);
    ~TFm_GroupSJ() override;

    QString Guid() const { return m_guid; }
    PageEditor *Editor() const { return SRichViewEdit1; }
    EditorActions *Actions() const { return m_actions; }
    QPrinter *Printer() const { return m_printer.get(); }
    CEmr &Emr() { return m_emr; }

    void ModeButtonClick();
    void OkButtonClick();

    QMenuBar *MainMenu1;
    QMenu *PopupMenu1;
    PageEditor *SRichViewEdit1;
    PageRuler *SRulerH;
    PageRuler *SRulerV;
    QComboBox *cmbFont;
    QComboBox *cmbFontSize;
    QPushButton *btnMode;
    QPushButton *Button1;

protected:
    // Closing by the frame, Escape or "退出" comes here.
    void reject() override;

private:
    void setUpEditor();
    void buildToolBars(QWidget *host, class QVBoxLayout *layout);
    void buildMenus();
    void buildPopup();
    QAction *stock(const char *name) const;
    QAction *command(QMenu *menu, const char *name, const QString &caption, std::function<void()> run = {});
    QToolBar *toolBar(QWidget *host, const QString &title, const QStringList &actions);
    void styleChanged(int styleNo);
    void fontChosen();
    void sizeChosen();
    bool mayClose();

    QString m_guid;
    std::unique_ptr<TDoc> m_doc;
    CEmr m_emr;
    EditorActions *m_actions = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_updatingFonts = false;
};
