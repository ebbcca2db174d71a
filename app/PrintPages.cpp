/*
 * Prints pages produced by a PageComposer after the user sets up a printer. An empty list gets a
 * message, and nothing more. The chosen range and copy count are read from the printer, and each
 * copy is sent as a job of its own. The work runs inside While, with an action that distinguishes
 * PDF file output from a real printer.
 */
#include "app/PrintPages.h"

#include <QPrinter>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/ErrorMessages.h"

namespace lisko {

void PrintPages(QWidget* parent, int pageCount, const PageComposer& compose) {
    // With zero pages, or a negative count, the function returns before any printer dialog opens.
    if (pageCount < 1) {
        CurrentDialogs().ShowMessage(parent, QString::fromUtf8(ApplicationTitle),
                                     QStringLiteral("Список снимков пуст, печатать нечего. "
                                                    "Сначала добавьте файлы."),
                                     QMessageBox::Information);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A false result, as on cancel, ends here without printing.
    if (!CurrentDialogs().SetUpPrinter(parent, printer, pageCount)) return;
    // The range is read right after the dialog, before the orientation and copy count are changed
    // below.
    const PageRange range = ChosenRange(printer, pageCount);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(PrintJobTitle());
    const int copies = printer.copyCount();
    if (copies < 1) return;
    // Each copy is a job of its own; the printer must not multiply them again.
    printer.setCopyCount(1);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        While(Action::PrintToFile, printer.outputFileName(),
              [&] { PrintCopiesToFile(printer, range, copies, compose); });
        return;
    }
    While(Action::PrintToPrinter, printer.printerName(),
          [&] { PrintCopies(printer, range, copies, compose); });
}

}  // namespace lisko
