#pragma once

#include <QFrame>
#include <QPoint>
#include <QSize>
#include <QString>

class ElementCommands;
class PageEditor;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TDoc;

// "ShowSelTab", the option panel of the record and nursing editors: a frame over the host that
// offers the entries of the option element ("固定选项" or "有备选项") under the caret, as a check
// list or as a single-choice list, and writes the choice into the element. A left press on the
// editor (not read-only) places it 20 px below the press and shows it for the element pressed on;
// a press on anything else hides it, and so does a press of another button.
class OptionPanel : public QFrame {
    Q_OBJECT
public:
    // What differs between the hosts.
    struct Look {
        // The panel is at least this large.
        QSize leastSize;
        // Object names of the check-list page and of the single-choice page.
        QString checkPage;
        QString singlePage;
        // The bar's buttons as narrow as their captions, without spacing.
        bool compact = false;
        // The panel stays inside the host, and dragging its bar moves it.
        bool movable = false;
    };

    // host: the panel's parent, an ancestor of the editor.
    OptionPanel(QWidget *host, PageEditor &editor, TDoc &doc, ElementCommands &elements, const Look &look);

    // Shows the panel for the element under the caret of the body, hides it when that is no option
    // element; nothing outside the body.
    void ShowOptionPanel();
    // Moves the panel's top left corner to `at` of the host (inside the host when movable).
    void Place(const QPoint &at);

    // The buttons' handlers.
    void submitClick();
    void SelAllClick();
    void SelNoneClick();
    void editClick();
    void cancelClick();

    // The controls.
    QFrame *AdvPanel1;
    QStackedWidget *Notebook1;
    QListWidget *Mut;
    QListWidget *Sing;
    QPushButton *SelAll;
    QPushButton *SelNone;
    QPushButton *submit;
    QPushButton *edit;
    QPushButton *cancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(const Look &look);
    void pressed(Qt::MouseButton button, const QPoint &at);
    void hideToEditor();

    PageEditor &m_editor;
    TDoc &m_doc;
    ElementCommands &m_elements;
    bool m_movable;
    QPoint m_dragStart;
};
