#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The print dialog of the record page: page range, from and to. Tests answer it through the
// responder (and point the printer at a PDF file), so prints run headless.
class RecordPrintDialog {
public:
    enum class Range { AllPages, Selection, PageNumbers };
    struct Choice {
        bool accepted = false;
        Range range = Range::AllPages;
        int from = 1;
        int to = 1;
    };
    using Responder = std::function<Choice(QPrinter &printer, int minPage, int maxPage, int from, int to)>;

    static Choice ask(QWidget *parent, QPrinter &printer, int minPage, int maxPage, int from, int to,
                      Range preset = Range::AllPages);
    // Replaces the dialog; an empty responder restores it.
    static void setResponder(Responder responder);
};
