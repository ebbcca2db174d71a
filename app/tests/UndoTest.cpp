/*
 * Checks the main window's undo and redo by making real changes through its spin boxes, combo
 * boxes, check boxes, buttons and mouse, then clicking the undo and redo buttons or pressing their
 * keys. Make turns each Change value into the widget action that produces it. Now snapshots every
 * photo's settings and thumbnail together with the editor and preview pixmaps, and Same compares
 * two snapshots exactly. Offers checks that each button is enabled only when it has a step, and
 * that its tool tip names that step and the shortcuts. Each test gets a fresh window from a
 * WindowFixture in init, on photos written once in initTestCase.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "app/tests/WindowFixture.h"
#include "app/tests/WindowTestMain.h"
#include "editor/Unit2.h"
#include "photo/Sheet.h"
#include "raster/Jpeg.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/SheetPhotos.h"
#include "testsupport/TestRaster.h"

namespace lisko {

// The kinds of change the window can take back, each made as the user makes it.
enum class Change {
    // Each value maps to one action in Make and to the step text expected in
    // eachChangeIsUndoneAndRedone_data.
    Type,
    Rotation,
    Brightness,
    Contrast,
    CropLeft,
    CropRight,
    CropTop,
    CropBottom,
    RightClickCrop,
    Straighten,
    SheetCorners,
    Auto,
    ApplyToMany,
    Rows,
    Columns,
    Order,
};

}  // namespace lisko

// Registers Change for QTest data columns and QFETCH; the macro has to sit outside any namespace,
// hence the closing and reopening around it.
Q_DECLARE_METATYPE(lisko::Change)

namespace lisko {

// Undo and redo, driven through the real controls, buttons and keys of the main window: a step
// taken back shows exactly what the window showed before it, and made again what it showed after.
class UndoTest : public QObject {
    Q_OBJECT

private:
    // What the window shows of its photos: every photo's settings and thumbnail, the editor's
    // picture and the preview page.
    struct Shown {
        // One entry per photo, in list order, taken from each TLisko.
        std::vector<TLiskoData> settings;
        std::vector<QImage> thumbnails;
        // The editor label's pixmap, Image1.
        QImage editor;
        // The preview label's pixmap, Image2.
        QImage preview;
    };

    QTemporaryDir photos_;
    test::FakeDialogs dialogs_;
    std::optional<test::WindowFixture> fixture_;

    TForm1& Form() { return fixture_->Windows().form1; }
    TLisko& Photo(int i) { return Form().Photos().Photo(i); }
    QToolButton* UndoButton() { return Form().sSpeedButton11; }
    QToolButton* RedoButton() { return Form().sSpeedButton12; }

    // The names are taken as they are within the temporary folder, and the count afterwards must
    // equal the number given.
    void AddPhotos(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << photos_.filePath(name);
        dialogs_.answers.push_back(paths);
        QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
        QCOMPARE(Form().Photos().Count(), static_cast<int>(names.size()));
    }

    // Clearing first leaves one row selected; the check confirms it became the current photo.
    void Select(int i) {
        Form().fileView->clearSelection();
        Form().fileView->topLevelItem(i)->setSelected(true);
        QCOMPARE(Form().CurrentPhoto, &Photo(i));
    }

    // Reads the state the user can see, to be compared before and after a change.
    Shown Now() {
        Shown shown;
        for (int i = 0; i < Form().Photos().Count(); ++i) {
            shown.settings.push_back(Photo(i));
            shown.thumbnails.push_back(Photo(i).Thumbnail);
        }
        shown.editor = Form().Image1->pixmap().toImage();
        shown.preview = Form().Image2->pixmap().toImage();
        return shown;
    }

    // Compares byte for byte, naming what differs.
    static void Same(const Shown& actual, const Shown& expected) {
        // Photo counts must match before the per-photo checks index both sides.
        QCOMPARE(actual.settings.size(), expected.settings.size());
        for (std::size_t i = 0; i < actual.settings.size(); ++i) {
            // The failure message names the photo index.
            QVERIFY2(actual.settings[i] == expected.settings[i],
                     qPrintable(QStringLiteral("settings of photo %1").arg(i)));
            QCOMPARE(actual.thumbnails[i], expected.thumbnails[i]);
        }
        QCOMPARE(actual.editor, expected.editor);
        QCOMPARE(actual.preview, expected.preview);
    }

    // The platform's own way of writing a shortcut, as the window's tool tips use it.
    static QString KeyText(QKeySequence key) { return key.toString(QKeySequence::NativeText); }
    // With step "яркость 4" and Ctrl+Z written "Ctrl+Z", this gives "Отменить: яркость 4
    // (Ctrl+Z)"; an empty step drops the colon part.
    static QString UndoTip(const QString& step) {
        return QStringLiteral("Отменить") +
               (step.isEmpty() ? QString() : QStringLiteral(": ") + step) + QStringLiteral(" (") +
               KeyText(QKeySequence(Qt::CTRL | Qt::Key_Z)) + QLatin1Char(')');
    }
    // Lists both redo shortcuts, Ctrl+Shift+Z and then Ctrl+Y.
    static QString RedoTip(const QString& step) {
        return QStringLiteral("Повторить") +
               (step.isEmpty() ? QString() : QStringLiteral(": ") + step) + QStringLiteral(" (") +
               KeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) + QStringLiteral(", ") +
               KeyText(QKeySequence(Qt::CTRL | Qt::Key_Y)) + QLatin1Char(')');
    }

    // The buttons: enabled with the step they would take, disabled with none.
    void Offers(const QString& undo, const QString& redo) {
        // An empty step means the button must be disabled, and its tip must carry only the name
        // and keys.
        QCOMPARE(UndoButton()->isEnabled(), !undo.isEmpty());
        QCOMPARE(UndoButton()->toolTip(), UndoTip(undo));
        QCOMPARE(RedoButton()->isEnabled(), !redo.isEmpty());
        QCOMPARE(RedoButton()->toolTip(), RedoTip(redo));
    }

    // Mouse events straight to the editor's picture.
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at) {
        // Sent straight to Image1 and handled before the call returns, with the global position
        // taken from the label.
        QMouseEvent event(type, QPointF(at), Form().Image1->mapToGlobal(QPointF(at)), button,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(Form().Image1, &event);
    }

    void AnswerApply() {
        // The fake answer to the apply dialog checks three boxes and the first radio button, then
        // returns Applied as an int.
        dialogs_.modal = [](QDialog& dialog) {
            auto& form2 = static_cast<TForm2&>(dialog);
            form2.sCheckBox1->setChecked(true);
            form2.sCheckBox2->setChecked(true);
            form2.sCheckBox3->setChecked(true);
            form2.sRadioButton1->setChecked(true);
            return static_cast<int>(TForm2::Applied);
        };
    }

    void Make(Change change) {
        switch (change) {
            case Change::Type:  // a photo comes in black and white
                Form().sComboBox2->setCurrentIndex(0);
                break;
            case Change::Rotation:
                Form().sComboBox1->setCurrentIndex(1);
                break;
            case Change::Brightness:
                Form().sSpinEdit1->setValue(4);
                break;
            case Change::Contrast:
                Form().sSpinEdit2->setValue(-6);
                break;
            case Change::CropLeft:
                Form().sSpinEdit3->setValue(5);
                break;
            case Change::CropRight:
                Form().sSpinEdit4->setValue(12);
                break;
            case Change::CropTop:
                Form().sSpinEdit5->setValue(3);
                break;
            case Change::CropBottom:
                Form().sSpinEdit6->setValue(50);
                break;
            case Change::RightClickCrop:
                // Press and release at (900, 700) on a.jpg, 1000 pixels wide; the data row expects
                // this to read as a right crop of 10 %.
                Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {900, 700});
                Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {900, 700});
                break;
            case Change::Straighten:
                Form().sCheckBoxStraighten->click();
                break;
            case Change::SheetCorners: {
                // Corner 0 as stored is used directly as the press point on the picture.
                const SheetQuad corners = *Form().CurrentPhoto->SheetCorners;
                const QPoint from = corners[0].toPoint();
                Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
                // Two moves with the left button held carry the corner 12 left and 9 down.
                Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + QPoint(-6, 4));
                Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + QPoint(-12, 9));
                Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
                     from + QPoint(-12, 9));
                break;
            }
            case Change::Auto:  // straightens the sheet and crops to its writing off the thread
                QTest::mouseClick(Form().sButtonAuto, Qt::LeftButton);
                // QTRY_VERIFY keeps processing events until the button is enabled again, marking
                // that the background work has finished, or fails after its timeout.
                QTRY_VERIFY(Form().sButtonAuto->isEnabled());
                break;
            case Change::ApplyToMany:
                // The answer must be set before the click that opens the dialog.
                AnswerApply();
                QTest::mouseClick(Form().sButton1, Qt::LeftButton);
                break;
            case Change::Rows:
                Form().sSpinEdit7->setValue(2);
                break;
            case Change::Columns:
                Form().sSpinEdit8->setValue(4);
                break;
            case Change::Order:
                Form().sComboBox3->setCurrentIndex(1);
                break;
        }
    }

    static void SaveJpeg(const TFastDIB& raster, const QString& path) {
        // Writes the encoded bytes as they are; a failed open fails the test at this point.
        const std::vector<std::uint8_t> jpeg = EncodeJpeg(raster, 85);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()));
    }

private slots:
    void initTestCase() {
        QVERIFY(photos_.isValid());
        // Two 1000 by 1500 pages that differ only in their last argument.
        SaveJpeg(test::PageLike24(1000, 1500, 3), photos_.filePath(QStringLiteral("a.jpg")));
        SaveJpeg(test::PageLike24(1000, 1500, 4), photos_.filePath(QStringLiteral("b.jpg")));
        for (int i = 0; i < 20; ++i) {
            SaveJpeg(
                test::PageLike24(300, 400, static_cast<std::uint32_t>(10 + i)),
                photos_.filePath(QStringLiteral("many%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        }
        // Only the plain_desk scene is written, as sheet.jpg, the third name in sorted order.
        for (const test::SheetScene& scene : test::SheetScenes()) {
            if (scene.name == QStringLiteral("plain_desk"))
                test::SaveSheetPhoto(scene, photos_.filePath(QStringLiteral("sheet.jpg")));
        }
    }

    void init() {
        dialogs_ = test::FakeDialogs();
        fixture_.emplace(dialogs_);
        Form().show();
        Form().sPageControl2->setCurrentIndex(0);
    }

    void cleanup() { fixture_.reset(); }

    // The two buttons stand beside the job buttons, and offer nothing before a change.
    void buttonsStandBesideTheJobButtons() {
        // Both buttons must sit in the top-right corner widget of sPageControl1.
        const QWidget* corner = Form().sPageControl1->cornerWidget(Qt::TopRightCorner);
        QCOMPARE(UndoButton()->parentWidget(), corner);
        QCOMPARE(RedoButton()->parentWidget(), corner);
        // Left to right: sSpeedButton10, then undo, then redo.
        QVERIFY(UndoButton()->x() > Form().sSpeedButton10->x());
        QVERIFY(RedoButton()->x() > UndoButton()->x());
        QCOMPARE(UndoButton()->text(), QStringLiteral("Отменить"));
        QCOMPARE(RedoButton()->text(), QStringLiteral("Повторить"));
        QVERIFY(!UndoButton()->icon().isNull());
        QVERIFY(!RedoButton()->icon().isNull());
        // A fresh window has no history, so both buttons are disabled.
        Offers({}, {});
    }

    // Each kind of change is one step: taken back, the window shows what it showed before, to the
    // byte; made again, what it showed after; the buttons name the step.
    void eachChangeIsUndoneAndRedone_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("step");
        QTest::newRow("type") << Change::Type << QStringLiteral("тип «Цветное»");
        QTest::newRow("rotation") << Change::Rotation << QStringLiteral("поворот «+90»");
        QTest::newRow("brightness") << Change::Brightness << QStringLiteral("яркость 4");
        QTest::newRow("contrast") << Change::Contrast << QStringLiteral("контраст -6");
        QTest::newRow("crop left") << Change::CropLeft << QStringLiteral("подрезка слева 5 %");
        QTest::newRow("crop right") << Change::CropRight << QStringLiteral("подрезка справа 12 %");
        QTest::newRow("crop top") << Change::CropTop << QStringLiteral("подрезка сверху 3 %");
        QTest::newRow("crop bottom") << Change::CropBottom << QStringLiteral("подрезка снизу 50 %");
        QTest::newRow("right click")
            << Change::RightClickCrop << QStringLiteral("подрезка справа 10 %");
        QTest::newRow("straighten") << Change::Straighten << QStringLiteral("выравнивание листа");
        QTest::newRow("sheet corners") << Change::SheetCorners << QStringLiteral("углы листа");
        QTest::newRow("auto") << Change::Auto << QStringLiteral("«Авто»");
        QTest::newRow("apply to many")
            << Change::ApplyToMany << QStringLiteral("применение ко многим");
        QTest::newRow("rows") << Change::Rows << QStringLiteral("строки 2");
        QTest::newRow("columns") << Change::Columns << QStringLiteral("столбцы 4");
        QTest::newRow("order") << Change::Order << QStringLiteral("порядок «В столбик»");
    }

    void eachChangeIsUndoneAndRedone() {
        QFETCH(Change, change);
        QFETCH(QString, step);
        // Sorted by path, sheet.jpg is photo 2, after a.jpg and b.jpg.
        AddPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("sheet.jpg")});
        // Changes to the sheet are made on sheet.jpg, the others on a.jpg.
        const bool sheet = change == Change::Straighten || change == Change::SheetCorners ||
                           change == Change::Auto;
        Select(sheet ? 2 : 0);
        QString below;  // the step the change is made on top of
        // Corners can only be dragged once straightening is on, so that step comes first and sits
        // below.
        if (change == Change::SheetCorners) {
            Make(Change::Straighten);
            QVERIFY(Photo(2).Straighten);
            below = QStringLiteral("выравнивание листа");
        }
        // A crop step is put under the apply, so undo must stop at the apply and leave the crop in
        // place.
        if (change == Change::ApplyToMany) {
            Make(Change::CropTop);
            below = QStringLiteral("подрезка сверху 3 %");
        }
        // Before the change only the step below, if any, is offered, and nothing to redo.
        Offers(below, {});
        const Shown before = Now();

        Make(change);
        const Shown after = Now();
        // Guards against a change that did nothing, which would make the undo checks pass
        // trivially.
        QVERIFY2(after.settings != before.settings || after.preview != before.preview,
                 "the change changed nothing");
        Offers(step, {});

        // Two rounds show that a redone step can be undone again to the same state.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(UndoButton(), Qt::LeftButton);
            Same(Now(), before);
            Offers(below, step);
            QTest::mouseClick(RedoButton(), Qt::LeftButton);
            Same(Now(), after);
            Offers(step, {});
        }
    }

    // One apply to many over twenty photos is one step: taken back, all twenty have their own
    // settings and thumbnails again; made again, the applied ones.
    void applyToManyOverTwentyPhotosIsOneStep() {
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << QStringLiteral("many%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        AddPhotos(names);
        // Each photo its own settings, the first one's to be applied.
        for (int i = 19; i >= 0; --i) {
            Select(i);
            Form().sSpinEdit2->setValue(i - 10);
            Form().sSpinEdit4->setValue(i);
        }
        // Brightness 7 on photo 0 becomes the step just under the apply.
        Form().sSpinEdit1->setValue(7);
        const Shown before = Now();
        Make(Change::ApplyToMany);
        const Shown after = Now();
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(Photo(i).Contrast, -10);
            QCOMPARE(Photo(i).Brightness, 7);
            // Every photo now carries photo 0's contrast -10, brightness 7 and right crop 0.
            QCOMPARE(Photo(i).CropRight, 0);
            // Photo 0 already had these settings, so only the others' thumbnails must change.
            if (i > 0) QVERIFY(after.thumbnails[i] != before.thumbnails[i]);
        }
        Offers(QStringLiteral("применение ко многим"), {});

        QTest::mouseClick(UndoButton(), Qt::LeftButton);
        Same(Now(), before);
        // After the single undo, the brightness step is on top and the whole apply waits to be
        // redone.
        Offers(QStringLiteral("яркость 7"), QStringLiteral("применение ко многим"));
        QTest::mouseClick(RedoButton(), Qt::LeftButton);
        Same(Now(), after);
    }

    // A step of a removed photo is passed over without a trace; the others stay.
    void stepsOfARemovedPhotoAreDropped() {
        AddPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        Select(1);
        // The history now runs: b left crop 5, a brightness + 2, b top crop 7.
        Form().sSpinEdit3->setValue(5);
        Select(0);
        const int brightness = Photo(0).Brightness;
        Form().sSpinEdit1->setValue(brightness + 2);
        const QString step = QStringLiteral("яркость %1").arg(brightness + 2);
        Select(1);
        Form().sSpinEdit5->setValue(7);
        Offers(QStringLiteral("подрезка сверху 7 %"), {});

        QTest::mouseClick(Form().sSpeedButton1, Qt::LeftButton);  // removes the marked b.jpg
        QCOMPARE(Form().Photos().Count(), 1);
        // Removing b.jpg drops both its steps; a's brightness step is now on top.
        Offers(step, {});
        QTest::keyClick(Form().fileView, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Photo(0).Brightness, brightness);
        // b's left crop step went too, so nothing is left to undo.
        Offers({}, step);
        // Called directly, since the button is disabled; with an empty history it changes nothing.
        Form().UndoClick();  // nothing left to take back
        QCOMPARE(Photo(0).Brightness, brightness);
        Form().RedoClick();
        QCOMPARE(Photo(0).Brightness, brightness + 2);
        Offers(step, {});
    }

    // Clearing the list and opening a job start a history of their own.
    void clearingTheListOrOpeningAJobClearsTheHistory_data() {
        QTest::addColumn<bool>("openJob");
        QTest::newRow("clear list") << false;
        QTest::newRow("open job") << true;
    }

    void clearingTheListOrOpeningAJobClearsTheHistory() {
        QFETCH(bool, openJob);
        AddPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        const QString job = photos_.filePath(QStringLiteral("undo.lisko"));
        dialogs_.fileNames.push_back(job);
        // Saves the job to the queued file name, so it can be opened again below.
        QTest::mouseClick(Form().sSpeedButton9, Qt::LeftButton);
        QVERIFY(QFile::exists(job));
        Select(0);
        Form().sSpinEdit3->setValue(5);
        Form().sSpinEdit8->setValue(2);
        // Undoing the columns step leaves one step to undo and one to redo.
        QTest::mouseClick(UndoButton(), Qt::LeftButton);
        Offers(QStringLiteral("подрезка слева 5 %"), QStringLiteral("столбцы 2"));

        if (openJob) {
            dialogs_.fileNames.push_back(job);
            // Answers yes to the question the window asks when opening a job.
            dialogs_.yesNo.push_back(true);
            QTest::mouseClick(Form().sSpeedButton10, Qt::LeftButton);
            QCOMPARE(Form().Photos().Count(), 2);
        } else {
            QTest::mouseClick(Form().sSpeedButton2, Qt::LeftButton);
            QCOMPARE(Form().Photos().Count(), 0);
        }
        // Both paths drop the whole history, redo included.
        Offers({}, {});
        QTest::keyClick(Form().fileView, Qt::Key_Y, Qt::ControlModifier);
        // Ctrl+Y finds nothing to redo, so columns stay at 3, the value before the undone step.
        QCOMPARE(Form().sSpinEdit8->value(), 3);
    }

    // The keys work from the photo list, and from a spin box, which would otherwise take them for
    // its own text.
    void keysWorkWhereverTheFocusIs_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("photo list") << QStringLiteral("fileView");
        QTest::newRow("crop spin box") << QStringLiteral("sSpinEdit3");
        QTest::newRow("rows spin box") << QStringLiteral("sSpinEdit7");
    }

    void keysWorkWhereverTheFocusIs() {
        QFETCH(QString, focus);
        AddPhotos({QStringLiteral("a.jpg")});
        Select(0);
        Form().sSpinEdit3->setValue(5);
        // The rows box is on page 1 of sPageControl2, the crop box on page 0; the right page is
        // shown so the box can take focus.
        Form().sPageControl2->setCurrentIndex(focus == QStringLiteral("sSpinEdit7") ? 1 : 0);
        // Key events only reach a focused widget once the window is active.
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        // Looked up by object name from the data row.
        auto* widget = Form().findChild<QWidget*>(focus);
        QVERIFY(widget);
        widget->setFocus();
        QVERIFY(widget->hasFocus());

        // Ctrl+Z, Ctrl+Shift+Z, Ctrl+Z, Ctrl+Y must reach the window, not the spin box's text
        // editing.
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Photo(0).CropLeft, 0);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Photo(0).CropLeft, 5);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Photo(0).CropLeft, 0);
        QTest::keyClick(widget, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Photo(0).CropLeft, 5);
        // Redo also puts the value back into the spin box.
        QCOMPARE(Form().sSpinEdit3->value(), 5);
        Offers(QStringLiteral("подрезка слева 5 %"), {});
    }

    // Steps typed into one spin box, with the keys or its arrows, make one step until the box is
    // left; a change made by the program (another photo shown) makes none.
    void typingIntoABoxIsOneStep() {
        AddPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        // Set directly, so photo 1's crop changes without any step.
        Photo(1).CropLeft = 10;
        Select(1);
        // Showing each photo sets the spin box from the program, which must not record a step.
        Select(0);
        QCOMPARE(Form().sSpinEdit3->value(), 0);
        Offers({}, {});

        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        QSpinBox* box = Form().sSpinEdit3;
        box->setFocus();
        // Three Up presses take 0 to 3 as one step.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(Photo(0).CropLeft, 3);
        Offers(QStringLiteral("подрезка слева 3 %"), {});
        // Ctrl+A selects the text so typing "15" replaces it; the same step now reads 15.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("15"));
        QCOMPARE(Photo(0).CropLeft, 15);
        Offers(QStringLiteral("подрезка слева 15 %"), {});

        // Leaving the box ends the step.
        Form().fileView->setFocus();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(Photo(0).CropLeft, 16);
        // The first undo takes back only the step after refocusing, 16 to 15; the second takes the
        // whole typed run, 15 to 0.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Photo(0).CropLeft, 15);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Photo(0).CropLeft, 0);
        // Redo offers the run of typing whose result was 15, the last step undone.
        Offers({}, QStringLiteral("подрезка слева 15 %"));
    }
};

}  // namespace lisko

// Runs the test object made by the factory through RunWindowTest.
int main(int argc, char* argv[]) {
    return lisko::test::RunWindowTest(argc, argv,
                                      [] { return std::make_unique<lisko::UndoTest>(); });
}

#include "UndoTest.moc"
