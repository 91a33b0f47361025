#pragma once

class PageEditor;
class QPrinter;
class QWidget;

// Prints the pages of a page editor through a QPrinter (a real printer or a PDF file):
// each page at its own paper size, with the editor's page-paint hooks called for every page.
class PagePrinter
{
public:
    // Prints pages `from` to `to` (from 1, clamped to the document), `copies` times, collated.
    // False when the printer cannot be started.
    static bool print(PageEditor &editor, QPrinter &printer, int from, int to, int copies = 1);
    static bool printAll(PageEditor &editor, QPrinter &printer);
    // The print preview window, modal.
    static void preview(PageEditor &editor, QWidget *parent = nullptr);
    // Sets the printer's paper to the document's page.
    static void preparePrinter(PageEditor &editor, QPrinter &printer);
};
