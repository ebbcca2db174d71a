/*
 * Turns an exception into the Russian text of the standard error box. ErrorMessage(error) unwraps
 * an ActionError to reach the innermost nested cause, or falls back to the file a raster or write
 * error names. ErrorMessage(action, file, cause) then builds the text from two switch tables, one
 * per Action and one per FileFault: first the action's lead, then the fault's reason, then one
 * line of advice, where the action's advice replaces the fault's. The error's own text comes after
 * a blank line. FaultReason gives only the fault's reason, for callers that build their own text.
 */
#include "ui/ErrorMessages.h"

#include <QFileInfo>
#include <string>

#include "pages/JobFile.h"
#include "photo/SaveFile.h"
#include "raster/FastDIB.h"
#include "raster/Jpeg.h"
#include "ui/Dialogs.h"

namespace lisko {

namespace {

// The lead's %1 is filled with the file name through QString::arg; advice, when set, is used
// instead of any advice the fault offers.
struct ActionWords {
    const char* lead;    // %1 is the file's name
    const char* advice;  // in place of the fault's, or null
};

// Every Action enumerator has a case, so the final return is reached only for a value outside the
// enum, and then the lead is just the file name.
ActionWords WordsOf(Action action) {
    switch (action) {
        case Action::OpenPhoto:
            return {"Не удалось открыть снимок «%1»", nullptr};
        case Action::ShowPhoto:
            // What fails here is the photo's working copy, which the user never chose: adding the
            // photo again makes a new one.
            return {"Не удалось показать снимок «%1»",
                    "Удалите снимок из списка и добавьте его снова."};
        // Shares ShowPhoto's advice, so a fault's own advice never shows for an edit either.
        case Action::EditPhoto:
            return {"Не удалось изменить снимок «%1»",
                    "Удалите снимок из списка и добавьте его снова."};
        case Action::OpenJob:
            return {"Не удалось открыть задание «%1»", nullptr};
        case Action::SaveJob:
            return {"Не удалось сохранить задание «%1»", nullptr};
        case Action::PrintToFile:
            return {"Не удалось напечатать в файл «%1»", nullptr};
        case Action::PrintToPrinter:
            return {"Не удалось напечатать на принтере «%1»", nullptr};
        case Action::InstallUpdate:
            return {"Не удалось сохранить обновление в файл «%1»", nullptr};
        case Action::ReadFile:
            return {"Не удалось прочитать файл «%1»", nullptr};
        case Action::WriteFile:
            return {"Не удалось записать файл «%1»", nullptr};
    }
    return {"%1", nullptr};
}

// The reason goes after a colon on the lead line; the advice is used only when the action gives
// none.
struct FaultWords {
    const char* reason;  // null when the error's own text says all there is
    const char* advice;
};

// Other has neither reason nor advice, so its message is the lead, a full stop and the details.
FaultWords WordsOf(FileFault fault) {
    switch (fault) {
        case FileFault::Other:
            return {nullptr, nullptr};
        case FileFault::NotFound:
            return {"файл или папка не найдены",
                    "Проверьте, что файл не переименован, не перемещён и не удалён."};
        case FileFault::NoPermission:
            return {"нет прав на доступ к файлу",
                    "Проверьте права на файл и его папку или выберите другую папку."};
        case FileFault::ReadOnly:
            return {"диск доступен только для чтения", "Выберите папку на другом диске."};
        case FileFault::DiskFull:
            return {"на диске не хватает места",
                    "Освободите место на диске или выберите другой диск."};
        case FileFault::NotAFile:
            return {"на месте файла находится папка", "Выберите другое имя файла."};
        case FileFault::Damaged:
            return {"файл повреждён или обрезан",
                    "Скопируйте файл заново с исходного носителя или выберите другой."};
        case FileFault::UnknownFormat:
            return {"формат файла не поддерживается", "Проверьте, что выбран нужный файл."};
        case FileFault::TooLarge:
            return {"снимок слишком велик",
                    "Уменьшите снимок в другой программе и добавьте его снова."};
        case FileFault::TooNew:
            return {"файл сохранён более новой версией программы", "Обновите LiskoPrinter."};
    }
    return {nullptr, nullptr};
}

// The first type that matches decides the fault; an exception of any other type, job errors
// outside JobFileError included, counts as Other.
FileFault FaultOf(const std::exception& error) {
    if (const auto* raster = dynamic_cast<const RasterError*>(&error)) return raster->Fault();
    if (const auto* write = dynamic_cast<const WriteError*>(&error)) return write->Fault();
    if (const auto* job = dynamic_cast<const JobFileError*>(&error)) return job->Fault();
    return FileFault::Other;
}

// The file an error names, and whether it failed reading or writing it; no file for the others.
struct FileOfError {
    // Empty when the error names no file; the callers test this, not the action.
    QString file;
    // An empty result keeps this default, which no caller reads without a file.
    Action action = Action::ReadFile;
};

// Only raster errors (read from the string() of their path) and write errors carry a file; a
// JobFileError gets a fault from FaultOf but no file here.
FileOfError FileOf(const std::exception& error) {
    if (const auto* raster = dynamic_cast<const RasterError*>(&error))
        return {QString::fromStdString(raster->File().string()), Action::ReadFile};
    if (const auto* write = dynamic_cast<const WriteError*>(&error))
        return {write->FileName(), Action::WriteFile};
    return {};
}

// The error's own text as the standard error box shows it, and for a decoder's error a line naming
// the file with the decoder's words, which its number alone does not say.
QString Details(const std::exception& error) {
    // ErrorBoxText adds the full stop the box uses, so the details end the way a plain error box
    // ends.
    QString text = ErrorBoxText(QString::fromUtf8(error.what()));
    // JpegFileAndWords returns an empty string for any error that is not a decoder's, and then the
    // details stay on one line.
    if (const std::string where = JpegFileAndWords(error); !where.empty())
        text += QLatin1Char('\n') + ErrorBoxText(QString::fromStdString(where));
    return text;
}

}  // namespace

// Worked example: InstallUpdate, an empty file, and a WriteError whose fault is NotFound for
// ".../missing/" plus the setup file. The file name comes from FileOf. The lead, a colon, "файл
// или папка не найдены" and a full stop form the first line. The second line is NotFound's advice,
// because InstallUpdate has none. After a blank line come the details, which start with the step's
// name.
QString ErrorMessage(Action action, const QString& file, const std::exception& cause) {
    const ActionWords doing = WordsOf(action);
    const FaultWords fault = WordsOf(FaultOf(cause));
    // A file passed in wins over the one the cause names. fileName() drops the directory. When
    // both are empty, the quotes hold nothing.
    const QString name = QFileInfo(file.isEmpty() ? FileOf(cause).file : file).fileName();
    QString text = QString::fromUtf8(doing.lead).arg(name);
    if (fault.reason) text += QStringLiteral(": ") + QString::fromUtf8(fault.reason);
    text += QLatin1Char('.');
    // The action's advice comes first, so ShowPhoto and EditPhoto always say the same thing
    // whatever the fault.
    if (const char* advice = doing.advice ? doing.advice : fault.advice)
        text += QLatin1Char('\n') + QString::fromUtf8(advice);
    // The blank line keeps the user's text apart from the error's own words.
    return text + QStringLiteral("\n\n") + Details(cause);
}

QString ErrorMessage(const std::exception& error) {
    // While throws ActionError through std::throw_with_nested, so the object also derives from
    // std::nested_exception; this cross-cast finds that part.
    if (const auto* action = dynamic_cast<const ActionError*>(&error)) {
        const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
        if (nested && nested->nested_ptr()) {
            try {
                // Rethrowing the stored cause is the only way to learn its dynamic type.
                std::rethrow_exception(nested->nested_ptr());
            } catch (const ActionError& inner) {
                // An ActionError inside another means work nested in work; recursion lets the
                // innermost action and file decide the message.
                return ErrorMessage(inner);
            } catch (const std::exception& cause) {
                // A cause that is not an ActionError is worded by the outer action. A non-std
                // cause falls through to the checks below.
                return ErrorMessage(action->WhatAction(), action->File(), cause);
            } catch (...) {
            }
        }
    }
    // With no usable nesting, a raster or write error is still worded by its own file as ReadFile
    // or WriteFile.
    if (const FileOfError named = FileOf(error); !named.file.isEmpty())
        return ErrorMessage(named.action, named.file, error);
    // Any other error shows only its own text, plus a decoder's line when there is one.
    return Details(error);
}

// Uses the same table as ErrorMessage, so the reason reads the same in both places.
QString FaultReason(const std::exception& error) {
    const FaultWords words = WordsOf(FaultOf(error));
    return words.reason ? QString::fromUtf8(words.reason) : QString();
}

}  // namespace lisko
