#pragma once

struct DocumentContext;
class QString;
class QWidget;

// The ICD-10 picker as the registration opens it; false when nothing was taken.
bool PickDiagnosis(QWidget *owner, const DocumentContext &context, QString *name);
