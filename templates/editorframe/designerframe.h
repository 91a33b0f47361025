#pragma once

#include "document/elementcommands.h"

#include <QObject>
#include <QString>

class CEmr;
class EditorActions;
class PageEditor;
class PageRuler;
class QAction;
class QComboBox;
class QFontComboBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QWidget;
class TDoc;

// The editing part the template and sub-template designers share: the page editor with its two
// rulers, the menus bound to the editor's stock actions by object name, the five tool bars, the
// font and zoom boxes and the editor's context menu. The host adds its own file commands, saves
// and closes; everything here acts on the editor only.
class DesignerFrame : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool zoomBox = true;            // else a zoom above 100 % is set back to 100 %
        bool protectConversion = false; // style conversion 11 gives the modify and delete protection
                                        // while the protect flag is set and removes both while it is
                                        // clear; a key pressed in protected text clears the flag and
                                        // applies it first
        QString keywordMenuCaption = QStringLiteral("关键字");
        bool alignmentSubmenu = true;   // the context submenu "文本属性(&T)"
        bool stockMenuCommands = true;  // else the stock items of the main menus are inert copies
        bool groupEditor = true;        // the keyword menu's "元素组编辑"
    };

    DesignerFrame(QWidget *host, TDoc &doc, CEmr &emr, const Options &options);

    // Toolbars, rulers and editor, to be laid out by the host below its menu bar.
    QWidget *content() const { return m_content; }
    QMenuBar *menuBar() const { return m_menuBar; }
    PageEditor *editor() const { return m_editor; }
    EditorActions *actions() const { return m_actions; }
    QMenu *fileMenu() const { return m_file; }
    QMenu *insertMenu() const { return m_insert; }
    QMenu *contextMenu() const { return m_context; }
    QToolBar *mainBar() const { return m_mainBar; }

    // The style conversion of the font boxes and the distributed alignment: 4 the chosen font name,
    // 6 the chosen size, 14 character spacing 1, 11 (when the option is on) the protection the
    // protect flag asks for.
    int convertStyle(int styleNo, int code);
    // Set: conversion 11 protects; clear: it unprotects. Commands that protect text set it first.
    bool &protectFlag() { return m_protect; }
    // Writes the body to an RVF file / loads one in place of the body; the stream's reason when
    // a file is refused.
    bool saveRvf(const QString &file);
    bool openRvf(const QString &file, QString *error);
    // Prints through the print dialog.
    void print();
    void setDefaultMargins();
    void pageSetup(const QString &templateNo);
    // The editor's view switches between edit view and preview; the button's caption follows.
    void togglePreview();

    // The font boxes show the caret's text style (after a load).
    void showCaretStyle();
    void chooseFontName(const QString &name);
    void chooseFontSize(const QString &text);
    void chooseZoom(int index);

signals:
    void saveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildContextMenu();
    void styleChanged(int styleNo);
    void zoomChanged();
    QAction *stock(const char *name) const;
    void makeInert(QMenu *menu);

    QWidget *m_host;
    TDoc &m_doc;
    CEmr &m_emr;
    Options m_options;
    ElementCommands m_elements;
    QWidget *m_content;
    QMenuBar *m_menuBar;
    PageEditor *m_editor;
    PageRuler *m_hRuler;
    PageRuler *m_vRuler;
    EditorActions *m_actions;
    QMenu *m_file = nullptr;
    QMenu *m_insert = nullptr;
    QMenu *m_context = nullptr;
    QToolBar *m_mainBar = nullptr;
    QFontComboBox *m_fontBox = nullptr;
    QComboBox *m_sizeBox = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QPushButton *m_previewButton = nullptr;
    QString m_chosenFont;
    int m_chosenSize = 10;
    bool m_syncing = false;
    bool m_protect = false;
};
