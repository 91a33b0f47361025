#pragma once

class QDateTime;
struct DocumentContext;
class QWidget;

// The discharge time: the input box "出院时间" with its date and time picker. False when cancelled.
bool AskDischargeTime(QWidget *owner, const DocumentContext &context, QDateTime *when);
