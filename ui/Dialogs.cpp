/*
 * Supplies the program's dialogs (file choosers, message boxes, yes-or-no questions and printer
 * setup) through a replaceable Dialogs object. CurrentDialogs returns the one a ScopedDialogs has
 * installed, or else SystemDialogs, which shows real Qt dialogs. ScopedDialogs saves the previous
 * choice and restores it when destroyed, so scopes nest. Error boxes also go through
 * CurrentDialogs, so a replacement receives them with their closing period already added.
 */
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "ui/Application.h"
#include "ui/ErrorMessages.h"

namespace lisko {

namespace {

// Made on first use and kept for the rest of the program.
SystemDialogs& System() {
    static SystemDialogs dialogs;
    return dialogs;
}

// Null until a ScopedDialogs installs a replacement.
Dialogs* current = nullptr;

}  // namespace

QStringList SystemDialogs::OpenFiles(QWidget* parent, const OpenFilesRequest& request) {
    QFileDialog dialog(parent, request.title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(request.nameFilters);
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    dialog.setOption(QFileDialog::ReadOnly);
    // The choices read as their names ("*.jpg, *.jpeg", "*.*"), not as their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    // Cancelling gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

void SystemDialogs::ShowMessage(QWidget* parent, const QString& caption, const QString& text,
                                QMessageBox::Icon icon) {
    // The program's texts break lines with a lone CR, as the desktop's message boxes always
    // understood; a Qt label breaks lines at LF only.
    QString lines = text;
    // CRLF is replaced first, so "a\r\nb" gives one break, "a\nb", not two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, caption, lines, QMessageBox::Ok, parent);
    box.exec();
}

int SystemDialogs::RunModal(QDialog& dialog) {
    return dialog.exec();
}

bool SystemDialogs::SetUpPrinter(QWidget* parent, QPrinter& printer, int pageCount) {
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    // The range is preset to all pages 1..pageCount, and setMinMax keeps the dialog's choices
    // within it.
    printer.setFromTo(1, pageCount);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pageCount);
    // Printing to a file (PDF) is offered beside the printers: without printers it is the one way
    // to print at all.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

namespace {

QString ChooseFileName(QWidget* parent, const FileNameRequest& request,
                       QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    // Opening needs an existing file; saving takes any name, with defaultSuffix added when none is
    // typed.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.selected.isEmpty()) dialog.selectFile(request.selected);
    dialog.setSizeGripEnabled(true);
    // Cancel or an empty selection gives an empty string; otherwise only the first selected file
    // is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

QString SystemDialogs::OpenFileName(QWidget* parent, const FileNameRequest& request) {
    return ChooseFileName(parent, request, QFileDialog::AcceptOpen);
}

QString SystemDialogs::SaveFileName(QWidget* parent, const FileNameRequest& request) {
    return ChooseFileName(parent, request, QFileDialog::AcceptSave);
}

bool SystemDialogs::Ask(QWidget* parent, const QString& caption, const QString& question) {
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is the default, so pressing Enter declines.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Dialogs& CurrentDialogs() {
    return current ? *current : System();
}

// Scopes must end in reverse order of creation, as each destructor restores the pointer its
// constructor saw.
ScopedDialogs::ScopedDialogs(Dialogs& dialogs) : previous_(current) {
    current = &dialogs;
}

ScopedDialogs::~ScopedDialogs() {
    current = previous_;
}

QString ErrorBoxText(const QString& message) {
    // A period is added when the last character's code is above '.', as after a letter or digit;
    // an empty message, or one ending in '.', '!' or a space, stays as is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

void ShowStandardError(QWidget* parent, const QString& message) {
    // The caption is always the application's title.
    CurrentDialogs().ShowMessage(parent, QString::fromUtf8(ApplicationTitle), ErrorBoxText(message),
                                 QMessageBox::Critical);
}

void ShowStandardError(QWidget* parent, const std::exception& error) {
    ShowStandardError(parent, ErrorMessage(error));
}

}  // namespace lisko
