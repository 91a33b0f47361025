/*
 * Asks which pages to print and reports the answer as a Choice. A responder, if set, answers in
 * place of the system dialog; otherwise the dialog is preset, run and translated.
 */
#include "editor/record/recordprintdialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
RecordPrintDialog::Responder &responder()
{
    // One instance for the whole process, created on first use, so a responder set once serves all
    // later calls to ask.
    static RecordPrintDialog::Responder r;
    return r;
}
} // namespace

void RecordPrintDialog::setResponder(Responder r)
{
    responder() = std::move(r);
}

RecordPrintDialog::Choice RecordPrintDialog::ask(QWidget *parent, QPrinter &printer, int minPage, int maxPage, int from,
                                                 int to, Range preset)
{
    // The responder receives neither the parent nor the preset range.
    if (responder())
        return responder()(printer, minPage, maxPage, from, to);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection
                      | QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintToFile);
    // Page numbers start at 1, so a 0 passed in is raised to 1.
    dialog.setMinMax(qMax(1, minPage), qMax(1, maxPage));
    dialog.setFromTo(qMax(1, from), qMax(1, to));
    dialog.setPrintRange(preset == Range::PageNumbers ? QAbstractPrintDialog::PageRange
                                                      : QAbstractPrintDialog::AllPages);
    Choice choice;
    // On cancel the Choice goes back just as it was constructed.
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    choice.accepted = true;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection:
    // The current page is reported as a selection, so callers cannot tell the two apart.
    case QAbstractPrintDialog::CurrentPage:
        choice.range = Range::Selection;
        break;
    case QAbstractPrintDialog::PageRange:
        choice.range = Range::PageNumbers;
        // The dialog works on this printer, so the entered pages are read from it; for the other
        // ranges from and to stay untouched.
        choice.from = printer.fromPage();
        choice.to = printer.toPage();
        break;
    case QAbstractPrintDialog::AllPages:
        choice.range = Range::AllPages;
        break;
    }
    return choice;
}
