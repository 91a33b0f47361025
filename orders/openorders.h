#pragma once

class QWidget;

// Opens the order window modally for the data module's current patient; says so when there is no
// current patient or no HIS link.
void OpenOrderWindow(QWidget *owner);
