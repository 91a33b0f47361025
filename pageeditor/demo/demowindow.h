#pragma once

#include <QMainWindow>

class EditorActions;
class PageEditor;
class QComboBox;
class QLabel;

// The demo's main window: the page editor with the editor forms' tool bars and menus.
class DemoWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DemoWindow(QWidget *parent = nullptr);
    PageEditor *editor() const { return m_editor; }

private:
    void buildToolBars();
    void buildMenus();
    void updateStatus();
    void showTextStyle(int styleNo);
    void paintPageNumber(QPainter *painter, int pageNo, const QRectF &pageRect, bool before);

    PageEditor *m_editor;
    EditorActions *m_actions;
    QComboBox *m_font;
    QComboBox *m_size;
    QComboBox *m_zoom;
    QLabel *m_status;
};
