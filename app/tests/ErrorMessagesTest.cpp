// Every error a window user can meet, met for real through the main window: each message says in
// Russian what failed with which file, why and what to do, with the error's own English words
// (what the command-line tool prints) under it for the details.

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "app/Program.h"
#include "app/tests/WindowFixture.h"
#include "app/tests/WindowTestMain.h"
#include "raster/Jpeg.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TestRaster.h"
#include "testsupport/Tmpfs.h"
#include "ui/Application.h"
#include "ui/ErrorMessages.h"

namespace lisko {
namespace {

// The shared fake, with a PDF file in place of the printer that the print dialog sets up.
class FakeDialogs : public test::FakeDialogs {
public:
    // The print button's dialog is answered here by sending the output to a PDF at the path in pdf
    // and returning true. Print stores that path just before its click.
    bool SetUpPrinter(QWidget*, QPrinter& printer, int) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }

    // This is empty until Print sets it. Assigning a fresh FakeDialogs in init clears it between
    // tests.
    QString pdf;
};

// The ways into an error that the window offers.
enum class Fault {
    // Each value has its own case in Bring and exactly one data row in
    // everyWindowErrorIsToldInRussian_data, so adding a fault needs both.
    PngNamedJpg,
    CutShortJpeg,
    MissingPhoto,
    ScratchDiskFull,
    JobIntoMissingFolder,
    JobOverAFolder,
    JobOntoFullDisk,
    JobNotJson,
    JobOfANewerProgram,
    JobValueOutOfRange,
    MissingJob,
    FolderAsJob,
    JobWithAMissingPhoto,
    PdfIntoMissingFolder,
    PrintWithoutWorkingCopy,
    EditorWithoutWorkingCopy,
    StraightenWithoutWorkingCopy,
};

// Encodes a synthetic page from test::PageLike24 at quality 90 and copies the bytes out. The seed
// varies the picture, so init's a.jpg (120 x 160, seed 1) and b.jpg (160 x 120, seed 2) differ.
QByteArray JpegBytes(int width, int height, std::uint32_t seed) {
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(test::PageLike24(width, height, seed), 90);
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()),
                      static_cast<qsizetype>(jpeg.size()));
}

// Real PNG bytes of a 64 x 48 picture, built in memory. PngNamedJpg writes them under a .jpg name,
// so the JPEG decoder is the one that refuses them.
QByteArray PngBytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(64, 48, QImage::Format_RGB888).save(&buffer, "PNG");
    return bytes;
}

// version, rotation and source are spliced into the text as they are, so numbers go in unquoted.
// For example, JobText("1", "9", path) yields "rotation": 9, which is the out-of-range value that
// JobValueOutOfRange expects to be refused.
QByteArray JobText(const QByteArray& version, const QByteArray& rotation, const QString& source) {
    return R"({ "format": "liskoprinter-job", "version": )" + version + R"(,
        "layout": { "rows": 3, "columns": 3, "order": "rows" },
        "photos": [ { "source": ")" +
           source.toUtf8() + R"(", "rotation": )" + rotation + R"(, "type": "bw",
        "brightness": 1, "contrast": 0,
        "crop": { "left": 0, "right": 0, "top": 0, "bottom": 0 } } ] })";
}

}  // namespace
}  // namespace lisko

// QTest::addColumn<Fault> and QFETCH need the enum registered as a metatype. The macro has to
// stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(lisko::Fault)

namespace lisko {

class ErrorMessagesTest : public QObject {
    Q_OBJECT

private:
    // Created once in initTestCase and kept for the whole run. cleanup empties it between tests
    // instead of replacing it, so every test sees the same paths.
    std::unique_ptr<QTemporaryDir> dir_;
    FakeDialogs dialogs_;
    // Held in an optional so init can build a new window on the fresh dialogs_ and cleanup can
    // destroy it before the folder is emptied.
    std::optional<test::WindowFixture> fixture_;

    TForm1& Form() { return fixture_->Windows().form1; }
    QString Path(const QString& name) const { return dir_->filePath(name); }

    // Creates the parent folder first, then writes the whole byte array. A failed open ends only
    // this helper through QVERIFY, and the test fails.
    void Write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Queues one answer for the fake file dialog, then clicks the add button. The paths are
    // absolute and kept in the order given, which is the order the list gets them.
    void Add(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << Path(name);
        dialogs_.answers.push_back(paths);
        QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
    }

    void Save(const QString& name) {
        dialogs_.fileNames.push_back(Path(name));
        QTest::mouseClick(Form().sSpeedButton9, Qt::LeftButton);
    }

    // Also queues a yes for the question about replacing the list. A test that starts on an empty
    // list leaves that answer unused.
    void Open(const QString& name) {
        dialogs_.fileNames.push_back(Path(name));
        dialogs_.yesNo.push_back(true);
        QTest::mouseClick(Form().sSpeedButton10, Qt::LeftButton);
    }

    void Print(const QString& name) {
        dialogs_.pdf = Path(name);
        QTest::mouseClick(Form().sSpeedButton4, Qt::LeftButton);
    }

    // Two photos in the list; the photo messages below are all about b.jpg.
    void AddTwo() {
        Add({"a.jpg", "b.jpg"});
        QCOMPARE(Form().Photos().Count(), 2);
    }

    // Index 1 is b.jpg, because AddTwo adds a.jpg before it.
    QString WorkingCopyOfB() { return Form().Photos().Photo(1).WorkFile; }

    // Brings about one fault through the window's buttons; what it expects to be named in the
    // details comes back.
    QString Bring(Fault fault) {
        switch (fault) {
            case Fault::PngNamedJpg:
                Write("b.jpg", PngBytes());
                Add({"b.jpg"});
                return Path("b.jpg");
            case Fault::CutShortJpeg: {
                // Keeps the first half of a 200 x 300 JPEG, so the decoder runs out of data
                // partway through the picture.
                const QByteArray whole = JpegBytes(200, 300, 2);
                Write("b.jpg", whole.left(whole.size() / 2));
                Add({"b.jpg"});
                return Path("b.jpg");
            }
            case Fault::MissingPhoto:
                // Calls OpenPhotosFromArguments directly with a path that is never written.
                OpenPhotosFromArguments(Form(), {Path("absent.jpg")});
                return Path("absent.jpg");
            case Fault::ScratchDiskFull: {
                // Past the limit a write fails as on a full disk; the source is only read.
                const test::FileSizeLimit limit(1024);
                // An empty result is what the test turns into a QSKIP when the platform gives no
                // file size limit.
                if (!limit.Set()) return {};
                Add({"b.jpg"});
                // The data row expects the working copy "0.jpg" inside the scratch folder to be
                // named, not the source.
                return fixture_->ScratchPath();
            }
            case Fault::JobIntoMissingFolder:
                AddTwo();
                // The folder "missing" is never created, so the save cannot create the file.
                Save("missing/exam.lisko");
                return Path("missing/exam.lisko");
            case Fault::JobOverAFolder:
                AddTwo();
                QDir().mkpath(Path("exam.lisko"));
                Save("exam.lisko");
                return Path("exam.lisko");
            case Fault::JobOntoFullDisk: {
                AddTwo();
                // 64 bytes is less than a job listing two absolute photo paths takes, so the save
                // fails partway through the write.
                const test::FileSizeLimit limit(64);
                if (!limit.Set()) return {};
                Save("exam.lisko");
                return Path("exam.lisko");
            }
            case Fault::JobNotJson:
                Write("exam.lisko", "{ \"format\": ");
                Open("exam.lisko");
                // For the job-reading rows the row's words are just "%1", so this whole string,
                // job path plus reason, is the expected detail.
                return Path("exam.lisko") + ": not a job file: not JSON";
            case Fault::JobOfANewerProgram:
                Write("exam.lisko", JobText("2", "0", Path("b.jpg")));
                Open("exam.lisko");
                return Path("exam.lisko") + ": the job was saved by a newer program";
            case Fault::JobValueOutOfRange:
                Write("exam.lisko", JobText("1", "9", Path("b.jpg")));
                Open("exam.lisko");
                return Path("exam.lisko") +
                       R"(: photo 1: "rotation" must be a whole number from 0 to 3, not 9)";
            case Fault::MissingJob:
                Open("exam.lisko");
                return Path("exam.lisko");
            case Fault::FolderAsJob:
                QDir().mkpath(Path("exam.lisko"));
                Open("exam.lisko");
                return Path("exam.lisko");
            case Fault::JobWithAMissingPhoto:
                // The expected name is the missing photo, not the job, because the job itself
                // opens and only this photo is listed as skipped.
                Write("exam.lisko", JobText("1", "0", Path("gone.jpg")));
                Open("exam.lisko");
                return Path("gone.jpg");
            case Fault::PdfIntoMissingFolder:
                AddTwo();
                Print("missing/sheets.pdf");
                return Path("missing/sheets.pdf");
            case Fault::PrintWithoutWorkingCopy: {
                AddTwo();
                // The working copy is deleted after the photo was added, so printing has to read a
                // file that is gone.
                const QString workFile = WorkingCopyOfB();
                QFile::remove(workFile);
                Print("sheets.pdf");
                return workFile;
            }
            case Fault::EditorWithoutWorkingCopy: {
                AddTwo();
                const QString workFile = WorkingCopyOfB();
                QFile::remove(workFile);
                Form().fileView->clearSelection();
                // Selecting row 1 alone makes the editor show b.jpg from its deleted copy. No
                // click is needed for the message.
                Form().fileView->topLevelItem(1)->setSelected(true);
                return workFile;
            }
            case Fault::StraightenWithoutWorkingCopy: {
                AddTwo();
                // The photo is selected while its copy still exists, and the copy is removed only
                // after that. Removing it first would make the selection raise the editor's error
                // too, and the test expects exactly one message.
                Form().fileView->clearSelection();
                Form().fileView->topLevelItem(1)->setSelected(true);
                const QString workFile = WorkingCopyOfB();
                QFile::remove(workFile);
                Form().sCheckBoxStraighten->click();
                return workFile;
            }
        }
        // A value outside the enum gets an empty result, which the test reads as a skip.
        return {};
    }

private slots:
    void initTestCase() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // Each test starts from the photos a.jpg and b.jpg alone; a fault may write over b.jpg.
    void init() {
        // Both photos are rewritten before every test, because cleanup deletes everything and some
        // faults overwrite b.jpg.
        Write("a.jpg", JpegBytes(120, 160, 1));
        Write("b.jpg", JpegBytes(160, 120, 2));
        // Set to a loopback address on port 1 before each window is built, and removed again in
        // cleanup.
        qputenv("LISKO_UPDATE_URL", "http://127.0.0.1:1");
        // A fresh fake empties the queued answers and the recorded messages of the last test. It
        // is assigned before the fixture is built on it.
        dialogs_ = FakeDialogs();
        fixture_.emplace(dialogs_);
    }

    // The window goes first, then every entry in the folder, including folders such as "missing"
    // or "exam.lisko", so the next test finds only what init writes.
    void cleanup() {
        fixture_.reset();
        qunsetenv("LISKO_UPDATE_URL");
        for (const QFileInfo& entry :
             QDir(dir_->path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.isDir()) {
                QDir(entry.filePath()).removeRecursively();
            } else {
                QFile::remove(entry.filePath());
            }
        }
    }

    // In words, %1 is replaced by what Bring returns. For MissingPhoto that gives "Cannot open
    // file \"<dir>/absent.jpg\": No such file or directory".
    void everyWindowErrorIsToldInRussian_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("lead");   // the message's first lines, in full
        QTest::addColumn<QString>("words");  // of the error's own text, after them

        // These are the reason and advice halves shared by the leads. Each is two lines: what went
        // wrong, then what to do.
        const QString photoNotFound = QStringLiteral(
            "файл или папка не найдены.\nПроверьте, что файл не переименован, не перемещён и не "
            "удалён.");
        const QString diskFull = QStringLiteral(
            "на диске не хватает места.\nОсвободите место на диске или выберите другой диск.");
        const QString folder =
            QStringLiteral("на месте файла находится папка.\nВыберите другое имя файла.");
        const QString damaged = QStringLiteral(
            "файл повреждён или обрезан.\nСкопируйте файл заново с исходного носителя или "
            "выберите другой.");
        const QString format =
            QStringLiteral("формат файла не поддерживается.\nПроверьте, что выбран нужный файл.");

        QTest::newRow("png named .jpg")
            << Fault::PngNamedJpg << "Не удалось открыть снимок «b.jpg»: " + format
            << "JPEG error #" + QString::number(JERR_NO_SOI) +
                   ".\n%1: Not a JPEG file: starts with 0x89 0x50.";
        QTest::newRow("cut-short jpeg")
            << Fault::CutShortJpeg << "Не удалось открыть снимок «b.jpg»: " + damaged
            << "JPEG error #";
        QTest::newRow("missing photo")
            << Fault::MissingPhoto << "Не удалось открыть снимок «absent.jpg»: " + photoNotFound
            << "Cannot open file \"%1\": No such file or directory";
        QTest::newRow("scratch disk full")
            << Fault::ScratchDiskFull << "Не удалось открыть снимок «b.jpg»: " + diskFull
            << "Cannot write the working copy \"%1/0.jpg\": ";
        QTest::newRow("job into a missing folder")
            << Fault::JobIntoMissingFolder
            << "Не удалось сохранить задание «exam.lisko»: " + photoNotFound
            << "%1: cannot save the job: ";
        QTest::newRow("job over a folder")
            << Fault::JobOverAFolder << "Не удалось сохранить задание «exam.lisko»: " + folder
            << "%1: cannot save the job: ";
        QTest::newRow("job onto a full disk")
            << Fault::JobOntoFullDisk << "Не удалось сохранить задание «exam.lisko»: " + diskFull
            << "%1: cannot save the job: ";
        QTest::newRow("job not json")
            << Fault::JobNotJson << "Не удалось открыть задание «exam.lisko»: " + format << "%1";
        QTest::newRow("job of a newer program")
            << Fault::JobOfANewerProgram
            << QStringLiteral(
                   "Не удалось открыть задание «exam.lisko»: файл сохранён более новой "
                   "версией программы.\nОбновите LiskoPrinter.")
            << "%1";
        QTest::newRow("job value out of range")
            << Fault::JobValueOutOfRange << "Не удалось открыть задание «exam.lisko»: " + damaged
            << "%1";
        QTest::newRow("missing job")
            << Fault::MissingJob << "Не удалось открыть задание «exam.lisko»: " + photoNotFound
            << "%1: ";
        QTest::newRow("folder as job")
            << Fault::FolderAsJob << "Не удалось открыть задание «exam.lisko»: " + folder << "%1: ";
        QTest::newRow("job with a missing photo")
            << Fault::JobWithAMissingPhoto << QStringLiteral("Эти снимки задания не открыты:")
            << "%1 — файл не найден";
        QTest::newRow("pdf into a missing folder")
            << Fault::PdfIntoMissingFolder
            << "Не удалось напечатать в файл «sheets.pdf»: " + photoNotFound << "cannot write %1: ";
        QTest::newRow("print without a working copy")
            << Fault::PrintWithoutWorkingCopy
            << "Не удалось напечатать в файл «sheets.pdf»: " + photoNotFound
            << "Cannot open file \"%1\": No such file or directory";
        QTest::newRow("editor without a working copy")
            << Fault::EditorWithoutWorkingCopy
            << QStringLiteral(
                   "Не удалось показать снимок «b.jpg»: файл или папка не найдены.\n"
                   "Удалите снимок из списка и добавьте его снова.")
            << "Cannot open file \"%1\": No such file or directory";
        QTest::newRow("straighten without a working copy")
            << Fault::StraightenWithoutWorkingCopy
            << QStringLiteral(
                   "Не удалось изменить снимок «b.jpg»: файл или папка не найдены.\n"
                   "Удалите снимок из списка и добавьте его снова.")
            << "Cannot open file \"%1\": No such file or directory";
    }

    void everyWindowErrorIsToldInRussian() {
        QFETCH(Fault, fault);
        QFETCH(QString, lead);
        QFETCH(QString, words);
        const QString named = Bring(fault);
        // An empty name comes only from the two full-disk faults, when test::FileSizeLimit::Set
        // fails.
        if (named.isEmpty()) QSKIP("no file size limit can be set here");

        // Exactly one message proves that the fault was reported once and nothing else went wrong
        // on the way.
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
        const test::FakeDialogs::Message& shown = dialogs_.messages.front();
        QVERIFY2(shown.text.startsWith(lead + QLatin1Char('\n')), qPrintable(shown.text));
        // The details begin just after the lead and its newline. With a lead of 40 characters,
        // they start at index 41.
        const QString details = shown.text.mid(lead.size() + 1);
        if (fault == Fault::JobWithAMissingPhoto) {
            // Photos of a job that do not open are listed, one a line, when the rest has opened.
            QCOMPARE(shown.icon, QMessageBox::Warning);
            QCOMPARE(details, words.arg(named));
            return;
        }
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.caption, QString::fromUtf8(ApplicationTitle));
        // The error's own text comes after an empty line, as the standard error box shows it.
        QVERIFY2(details.startsWith(QLatin1Char('\n') + words.arg(named)), qPrintable(details));
    }

    // An error that no test can bring about through the window yet: a decoder of another format
    // refusing a photo with words of its own, and errors without anything known about them.
    void anyErrorGetsItsLead_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");

        // Every import row uses the same action and HEIC path, so the rows differ only in the
        // error thrown.
        const auto inImport = [](const std::exception& error) {
            return ErrorMessage(Action::OpenPhoto, QStringLiteral("/photos/IMG_0001.HEIC"), error);
        };
        // A plain runtime_error carries no kind of fault, so the lead gets no reason. It ends with
        // a period, and the error's text follows after an empty line with a period added.
        QTest::newRow("unknown error of an import")
            << inImport(std::runtime_error("/photos/IMG_0001.HEIC: no image in the container"))
            << QStringLiteral(
                   "Не удалось открыть снимок «IMG_0001.HEIC».\n\n"
                   "/photos/IMG_0001.HEIC: no image in the container.");
        // A RasterError marked Damaged adds the same reason and advice that a JPEG damage row
        // gets.
        QTest::newRow("damage found by another decoder")
            << inImport(RasterError("HEIC: the file ends in the middle of a box",
                                    "/photos/IMG_0001.HEIC", FileFault::Damaged))
            << QStringLiteral(
                   "Не удалось открыть снимок «IMG_0001.HEIC»: файл повреждён или "
                   "обрезан.\nСкопируйте файл заново с исходного носителя или выберите "
                   "другой.\n\nHEIC: the file ends in the middle of a box.");

        // Outside any action, an error about a file is told by what was done with the file.
        QTest::newRow("read outside an action")
            << ErrorMessage(RasterError("Cannot open file \"/tmp/1.jpg\": Permission denied",
                                        "/tmp/1.jpg", FileFault::NoPermission))
            << QStringLiteral(
                   "Не удалось прочитать файл «1.jpg»: нет прав на доступ к файлу.\n"
                   "Проверьте права на файл и его папку или выберите другую папку.\n\n"
                   "Cannot open file \"/tmp/1.jpg\": Permission denied.");
        // An error the program knows nothing about keeps its own text, as the box always showed.
        QTest::newRow("plain error")
            << ErrorMessage(std::logic_error("boom")) << QStringLiteral("boom.");

        // Where one action runs inside another, the inner one knows better what failed.
        QString nested;
        try {
            // While runs the lambda under the given action and file. The exception from the inner
            // ReadFile passes through both, and the message names 3.jpg, not sheets.pdf.
            While(Action::PrintToFile, QStringLiteral("/out/sheets.pdf"), [] {
                While(Action::ReadFile, QStringLiteral("/tmp/TempDir/3.jpg"),
                      [] { throw std::runtime_error("gone"); });
            });
        } catch (const std::exception& error) {
            nested = ErrorMessage(error);
        }
        QTest::newRow("nested actions")
            << nested << QStringLiteral("Не удалось прочитать файл «3.jpg».\n\ngone.");
    }

    void anyErrorGetsItsLead() {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }
};

}  // namespace lisko

int main(int argc, char* argv[]) {
    // RunWindowTest gets a factory for the test object, not an object.
    return lisko::test::RunWindowTest(argc, argv,
                                      [] { return std::make_unique<lisko::ErrorMessagesTest>(); });
}

#include "ErrorMessagesTest.moc"
