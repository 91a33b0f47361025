#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;
struct DocumentContext;

// The dialogs of the libraries above this one that the document services, the element-group
// editor and the sub-template attributes open: the picture editor, the page set-up, the attributes
// of a new template, the element-group designer and the sub-template name chooser. The program sets them once before its first window (ProgramServices);
// an entry left empty means the program has no such dialog, and the command that opens it does
// nothing.
struct DocumentDialogs {
    struct Picture {
        QByteArray data;
        QString format; // "JPEG", "PNG", … as Qt names it
        QString name;   // the picture item's name, e.g. ".JPG"
    };
    // What the page set-up dialog shows and, after OK, what it was left with.
    struct PageChoice {
        QString left, right, top, bottom; // margins in mm, as the boxes show them
        int orientation = 0;              // 0 portrait, 1 landscape
        QString width, height;            // the paper's size in mm
        int paperIndex = -1;              // in the paper list; -1 leaves the list's own choice
        int customId = -1;                // in (paperIndex -1): a stored custom paper to select;
                                          // out: the EMR_CustPageSet id of the chosen entry, 0 for a built-in one
    };

    // The picture as the editor leaves it: the same bytes when nothing changed.
    std::function<Picture(const Picture &picture, QWidget *owner)> editPicture;
    // Shows the page set-up on the choice; true after OK, with the choice as the dialog left it.
    std::function<bool(const DocumentContext &context, PageChoice &choice)> pageSetup;
    // The attribute dialog of a new template; the number of the row it saved, empty when cancelled.
    std::function<QString(QWidget *owner, const DocumentContext &context)> newTemplateAttributes;
    // The element-group designer on the group, modal, working with the caller's context.
    std::function<void(QWidget *owner, const DocumentContext &context, const QString &guid)> groupDesigner;
    // The chooser of a sub-template's name a program puts in place of the ICD-10 look-up: true with
    // the name when one was chosen.
    std::function<bool(QWidget *owner, QString *name)> subTemplateName;

    static void Install(DocumentDialogs dialogs);
    static const DocumentDialogs &installed();
};
