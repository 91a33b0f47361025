#pragma once

#include "frame/programservices.h"

// The parts of ProgramServices that several programs plug in alike, made in one place.
class ProgramParts {
public:
    // The dialogs every program's document services open: the picture editor, the page set-up and
    // the attributes of a new template (no element-group designer).
    static DocumentDialogs Dialogs();
    // The element-group designer that a double click in the group list opens.
    static void AddGroupDesigner(DocumentDialogs &dialogs);
    // Element-group editing of the programs that design groups: the designer that a double click in
    // the group list opens, and the command "元素组编辑".
    static void AddGroupEditing(ProgramServices &services);
    // The command "模板管理", behind the right when one is named.
    static ProgramServices::Command TemplateManagement(const QString &right = QString());
};
