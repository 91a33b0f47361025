#pragma once

struct DocumentContext;
class SqlSession;
class QWidget;

// Opens the order window modally for the context's current admission, on the HIS connection his;
// says so when there is no current patient or no HIS link.
void OpenOrderWindow(QWidget *owner, const DocumentContext &context, SqlSession &his);
