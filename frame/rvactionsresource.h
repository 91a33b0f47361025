#pragma once

class EditorActions;

// The program's stock editing actions (the editor's action module), made by the program entry
// before the first login and kept until the program ends; null before and after.
extern EditorActions *rvActionsResource;
