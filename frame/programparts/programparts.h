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
};
