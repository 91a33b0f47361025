#pragma once

#include "core/profile/programprofile.h"

class DesignerFrame;
class QAction;
class QWidget;

// Gives a designer's "打印预览" item the command its program's copy has.
void BindPreviewMenu(QAction *item, DesignerFrame &frame, QWidget *host,
                     ProgramProfile::TemplateForms::PreviewMenu command);
