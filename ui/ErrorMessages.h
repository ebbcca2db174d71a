#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <utility>

namespace lisko {

// What the user was doing when an error came: the first words of its message.
enum class Action {
    OpenPhoto,       // adding a photo to the list
    ShowPhoto,       // showing a photo of the list in the editor
    EditPhoto,       // looking for a photo's sheet or writing
    OpenJob,         // reading a job file
    SaveJob,         // writing a job file
    PrintToFile,     // printing into a PDF file
    PrintToPrinter,  // printing on a printer
    InstallUpdate,   // writing the downloaded setup program or its script
    ReadFile,        // anything else that reads a file
    WriteFile,       // anything else that writes a file
};

// An error that came while the user was doing `action` with `file`. The error itself is nested
// (std::nested_exception) and what() is its text, so that whoever reads only what() reads what
// the error said.
class ActionError : public std::runtime_error {
public:
    ActionError(Action action, QString file, const char* what)
        : std::runtime_error(what), action_(action), file_(std::move(file)) {}
    Action WhatAction() const { return action_; }
    const QString& File() const { return file_; }

private:
    Action action_;
    QString file_;
};

// Runs work; an error it throws goes on as an ActionError with that error nested in it.
template <typename Work>
decltype(auto) While(Action action, const QString& file, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception& error) {
        std::throw_with_nested(ActionError(action, file, error.what()));
    }
}

// The Russian message for an error that came while the user was doing `action` with `file` (or,
// when file is empty, with the file the error names): what failed with which file, why and what
// to do, then the error's own text, which the command-line tool prints, for the details. An error
// of unknown kind gets the first line and its text.
QString ErrorMessage(Action action, const QString& file, const std::exception& cause);

// The message for any error: an ActionError's by its action (the innermost, when they nest), an
// error about a file by what was done with it, and any other error's own text.
QString ErrorMessage(const std::exception& error);

// Why an error happened in a few Russian words ("файл повреждён или обрезан"), or an empty text
// when its kind says nothing more than its own text.
QString FaultReason(const std::exception& error);

}  // namespace lisko
