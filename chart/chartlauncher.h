#pragma once

struct DocumentContext;
class QWidget;

// Opens the temperature chart and its entry form for the context's current admission from a
// program's main window; without a current patient it says so and opens nothing.
namespace ChartLauncher {

enum class Mode {
    Modal,  // a window of its own, shown modally, data entry off (its owner opens weeks)
    Hosted  // borderless inside a page of the owner; "返回" ends the page
};

void OpenChart(QWidget *window, const DocumentContext &context, Mode mode);
void OpenEntry(QWidget *window, const DocumentContext &context);

} // namespace ChartLauncher
