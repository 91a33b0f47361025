/*
 * Connects a preview menu item to one of three commands, or to none, as the given enum value says;
 * the host is the receiver, so the connection ends with it, while the frame must live as long as
 * the item can be triggered.
 */
#include "templates/editorframe/previewmenu.h"

#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "templates/editorframe/designerframe.h"

#include <QAction>

void BindPreviewMenu(QAction *item, DesignerFrame &frame, QWidget *host,
                     ProgramProfile::TemplateForms::PreviewMenu command)
{
    using PreviewMenu = ProgramProfile::TemplateForms::PreviewMenu;
    DesignerFrame *f = &frame;
    switch (command) {
    case PreviewMenu::PagePreview:
        QObject::connect(item, &QAction::triggered, host, [f, host] { PagePrinter::preview(*f->editor(), host); });
        break;
    case PreviewMenu::SwitchView:
        QObject::connect(item, &QAction::triggered, host, [f] { f->editor()->setPreview(!f->editor()->isPreview()); });
        break;
    case PreviewMenu::TogglePreview:
        QObject::connect(item, &QAction::triggered, host, [f] { f->togglePreview(); });
        break;
    case PreviewMenu::Inert:
        // Nothing is connected, so triggering the item has no effect.
        break;
    }
}
