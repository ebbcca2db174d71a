/*
 * Drives the editor tab and the apply-to-many dialog of the main window through their real widgets
 * and checks the photo fields, controls, images and cache keys each action leaves. initTestCase
 * writes five 1000 x 1500 JPEG pages once for the whole run. init builds a fresh WindowFixture
 * over a fresh FakeDialogs for each test, and cleanup destroys it. AddPhotos queues paths into
 * dialogs_.answers before clicking the add button. AnswerApply installs the callback that fills in
 * the apply-to-many dialog when the main window opens it. Most tests follow the same order:
 * AddPhotos, then Select, then an action, then checks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include "app/Program.h"
#include "app/tests/WindowFixture.h"
#include "app/tests/WindowTestMain.h"
#include "editor/AndShrinkImage.h"
#include "editor/EditorGeometry.h"
#include "raster/Jpeg.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TestRaster.h"
#include "ui/Application.h"

namespace lisko {

// The editor tab and apply-to-many, driven through the real controls of the main window.
class EditorTest : public QObject {
    Q_OBJECT

private:
    // Shared by every test: the five pages written in initTestCase stay here until the run ends.
    QTemporaryDir photos_;
    test::FakeDialogs dialogs_;
    // Optional, so init can emplace a new fixture and cleanup can reset it; Form() and Photo() are
    // valid only between the two.
    std::optional<test::WindowFixture> fixture_;

    TForm1& Form() { return fixture_->Windows().form1; }
    TLisko& Photo(int i) { return Form().Photos().Photo(i); }

    // Adds photos named p0.jpg ... of a portrait 1000 x 1500 page, so a rendering is 1000 x 1500.
    void AddPhotos(int count) {
        // Only p0 to p4 exist, so a count above five would queue paths to files that are missing.
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << photos_.filePath(QStringLiteral("p%1.jpg").arg(i));
        // The answer is queued before the click, so the file dialog the add button opens can take
        // it; a failed QCOMPARE below returns only from this helper.
        dialogs_.answers.push_back(paths);
        QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
        QCOMPARE(Form().Photos().Count(), count);
    }

    // Clearing first leaves row i as the only selected item; the check shows that selecting a row
    // is what makes it CurrentPhoto.
    void Select(int i) {
        Form().fileView->clearSelection();
        Form().fileView->topLevelItem(i)->setSelected(true);
        QCOMPARE(Form().CurrentPhoto, &Photo(i));
    }

    // The label's picture, crop bands included, which can differ from the cached EditorBitmap.
    QImage Shown() const { return fixture_->Windows().form1.Image1->pixmap().toImage(); }

    // Answers the apply-to-many dialog: ticks the given boxes and picks the scope.
    void AnswerApply(std::initializer_list<QCheckBox * TForm2::*> boxes,
                     QRadioButton* TForm2::*scope, int result = TForm2::Applied) {
        // Captured by value because the lambda runs later, inside the button's click; the result
        // is what the dialog reports back, Applied unless given.
        dialogs_.modal = [boxes, scope, result](QDialog& dialog) {
            auto& form2 = static_cast<TForm2&>(dialog);
            // Each answer first unticks the four parameter boxes, so only the named ones take
            // part; boxes 5 and 6 are left as the dialog set them.
            for (QCheckBox* box :
                 {form2.sCheckBox1, form2.sCheckBox2, form2.sCheckBox3, form2.sCheckBox4}) {
                box->setChecked(false);
            }
            for (auto box : boxes)
                (form2.*box)->setChecked(true);
            (form2.*scope)->setChecked(true);
            return result;
        };
    }

private slots:
    void initTestCase() {
        QVERIFY(photos_.isValid());
        // Seeds 0 to 4 give each page its own content, so the photos differ while keeping the same
        // size.
        for (int i = 0; i < 5; ++i) {
            const std::vector<std::uint8_t> jpeg =
                EncodeJpeg(test::PageLike24(1000, 1500, static_cast<std::uint32_t>(i)), 85);
            QFile file(photos_.filePath(QStringLiteral("p%1.jpg").arg(i)));
            // A failed write ends initTestCase, and no test then runs on missing files.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(jpeg.data()),
                       static_cast<qint64>(jpeg.size()));
        }
    }

    void init() {
        // A fresh FakeDialogs drops any answers, messages and modal callback left over from the
        // previous test.
        dialogs_ = test::FakeDialogs();
        fixture_.emplace(dialogs_);
        Form().show();
        // The user picks photos on the list tab, which brings the editor forward.
        Form().sPageControl2->setCurrentIndex(0);
    }

    void cleanup() { fixture_.reset(); }

    // Defaults with an empty list: no rotation chosen (index -1 of four entries), brightness 0
    // within -20 and up, and a first crop field at 1 with a maximum of 50.
    void controlsBeforeAnyPhoto() {
        QCOMPARE(Form().sComboBox2->currentText(), QStringLiteral("Цветное"));
        QCOMPARE(Form().sComboBox1->currentIndex(), -1);
        QCOMPARE(Form().sComboBox1->count(), 4);
        QCOMPARE(Form().sComboBox1->itemText(2), QStringLiteral("-90 "));
        QCOMPARE(Form().sSpinEdit1->value(), 0);
        QCOMPARE(Form().sSpinEdit3->value(), 1);
        QCOMPARE(Form().sSpinEdit3->maximum(), 50);
        QCOMPARE(Form().sSpinEdit1->minimum(), -20);
        QCOMPARE(Form().sButton1->text(), QStringLiteral("Применить\nко многим..."));
        QCOMPARE(Form().Image1->toolTip(),
                 QStringLiteral("Левая кнопка  - прокрутка, правая - кадрирование"));
        // One row taller than the crop group: the sheet-straightening boxes sit below.
        QCOMPARE(Form().sGroupBox1->geometry(), QRect(8, 0, 209, 89));
        QCOMPARE(Form().sGroupBox2->geometry(), QRect(224, 0, 185, 65));
    }

    // With no photo the label holds a 300 x 400 picture, and a right click there must not make any
    // photo current.
    void noPhotoShowsTheAdvertisementAndIgnoresRightClicks() {
        Form().SelectPhoto(nullptr);
        QCOMPARE(Shown().size(), QSize(300, 400));
        QTest::mouseClick(Form().Image1, Qt::RightButton, {}, QPoint(5, 200));
        QCOMPARE(Form().CurrentPhoto, nullptr);
    }

    void selectingShowsThePhotoWithoutWritingIntoAny() {
        AddPhotos(2);
        // Fields are written straight into the photos; selecting only copies them into the
        // controls, and the checks below show that nothing flows back from the controls.
        Photo(0).Brightness = 3;
        Photo(0).CropTop = 7;
        Photo(1).Contrast = -4;
        Photo(1).Rotation = 3;
        Select(0);
        QCOMPARE(Form().sSpinEdit1->value(), 3);
        QCOMPARE(Form().sSpinEdit5->value(), 7);
        Select(1);
        QCOMPARE(Form().sSpinEdit2->value(), -4);
        // Rotation 3 shows as combo index 3.
        QCOMPARE(Form().sComboBox1->currentIndex(), 3);
        QCOMPARE(Photo(0).Brightness, 3);
        QCOMPARE(Photo(0).CropTop, 7);
        QCOMPARE(Photo(0).Contrast, 0);
        // Photo 1 keeps its imported brightness, which is expected to be 1, rather than taking
        // photo 0's 3.
        QCOMPARE(Photo(1).Brightness, 1);
        QCOMPARE(Photo(1).CropTop, 0);
        QCOMPARE(Shown().size(), QSize(1000, 1500));
    }

    void cropChangeReusesTheRenderingAndBrightnessRendersOnce() {
        AddPhotos(1);
        Select(0);
        // An unchanged cacheKey shows that EditorBitmap was not rendered again.
        const qint64 rendering = Form().EditorBitmap.cacheKey();
        const QImage thumbnail = Photo(0).Thumbnail;
        Form().sSpinEdit4->setValue(20);
        QCOMPARE(Photo(0).CropRight, 20);
        QCOMPARE(Form().EditorBitmap.cacheKey(), rendering);
        // The thumbnail follows the crop from the cached rendering alone.
        QVERIFY(Photo(0).Thumbnail != thumbnail);
        // A right crop of 20 % cuts 200 of 1000 columns, leaving the 800 x 1500 rectangle that is
        // scaled into 200 x 200.
        QCOMPARE(Photo(0).Thumbnail,
                 StretchAndCombine(Form().EditorBitmap, QRect(0, 0, 800, 1500), 200, 200));

        // With the first image type chosen, a brightness change must render once more: the key
        // changes, and the bottom crop that follows keeps the new key.
        Form().sComboBox2->setCurrentIndex(0);
        Form().sSpinEdit1->setValue(5);
        QCOMPARE(Photo(0).Brightness, 5);
        QVERIFY(Form().EditorBitmap.cacheKey() != rendering);
        const qint64 rerendered = Form().EditorBitmap.cacheKey();
        Form().sSpinEdit6->setValue(3);
        QCOMPARE(Form().EditorBitmap.cacheKey(), rerendered);
    }

    void bandsCoverWhatTheCropCuts() {
        AddPhotos(1);
        Select(0);
        // A left crop of 10 % covers columns 0 to 99 and a right crop of 20 % covers 800 to 999;
        // each band is white with black at its inner column (99 and 800), while column 400 shows
        // the rendering.
        Form().sSpinEdit3->setValue(10);
        Form().sSpinEdit4->setValue(20);
        const QImage shown = Shown();
        QCOMPARE(shown.pixel(50, 700), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(99, 700), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(800, 700), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(900, 700), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(400, 700), Form().EditorBitmap.pixel(400, 700));
        // The cached rendering itself stays clean.
        QCOMPARE(Form().EditorBitmap.pixel(50, 700), Photo(0).Render(false).pixel(50, 700));
    }

    // The picture is shown at 1000 x 1500 pixels, so a click at x = 100 is 10 % from the left; a
    // bottom click at y = 1400 is 100 of 1500 pixels, 6.67 %, which truncates to 6; at y = 1490 it
    // is 0.67 %, which gives 0; at x = 999 it is 0.1 %, which gives 0; and (30, 30) is as near the
    // left as the top, so neither edge is cropped.
    void rightClickCropsTheNearestEdge_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QList<int>>("crops");  // left, right, top, bottom
        QTest::newRow("left") << QPoint(100, 700) << QList<int>{10, 0, 0, 0};
        QTest::newRow("tie") << QPoint(30, 30) << QList<int>{0, 0, 0, 0};
        QTest::newRow("right") << QPoint(999, 700) << QList<int>{0, 0, 0, 0};
        QTest::newRow("bottom near edge") << QPoint(500, 1490) << QList<int>{0, 0, 0, 0};
        QTest::newRow("bottom") << QPoint(500, 1400) << QList<int>{0, 0, 0, 6};
    }

    void rightClickCropsTheNearestEdge() {
        QFETCH(QPoint, at);
        QFETCH(QList<int>, crops);
        AddPhotos(1);
        Select(0);
        Form().resize(1600, 1800);  // room to click anywhere in the picture
        QTest::mouseClick(Form().Image1, Qt::RightButton, {}, at);
        TLisko& p = Photo(0);
        // The spin boxes must show the same left and bottom values that the photo took.
        QCOMPARE((QList<int>{p.CropLeft, p.CropRight, p.CropTop, p.CropBottom}), crops);
        QCOMPARE(Form().sSpinEdit3->value(), crops[0]);
        QCOMPARE(Form().sSpinEdit6->value(), crops[3]);
    }

    // A second right-click soon after the first reaches the picture as a double click.
    void quickSecondRightClickCropsToo() {
        AddPhotos(1);
        Select(0);
        Form().resize(1600, 1800);
        QTest::mouseClick(Form().Image1, Qt::RightButton, {}, QPoint(100, 700));
        const QPoint bottom(500, 1400);
        // Sent straight to the label as a double click, so no event pairing can turn it into two
        // presses; it must crop the bottom to 6 and keep the earlier left crop of 10.
        QMouseEvent second(QEvent::MouseButtonDblClick, bottom, Form().Image1->mapToGlobal(bottom),
                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form().Image1, &second);
        TLisko& p = Photo(0);
        QCOMPARE((QList<int>{p.CropLeft, p.CropRight, p.CropTop, p.CropBottom}),
                 (QList<int>{10, 0, 0, 6}));
        QCOMPARE(Form().sSpinEdit6->value(), 6);
    }

    void leftPressOnlySetsTheDragOrigin() {
        AddPhotos(1);
        Select(0);
        // (200, 300) is near no edge: the press and release only start and end a scroll, and no
        // crop changes.
        QTest::mousePress(Form().Image1, Qt::LeftButton, {}, QPoint(200, 300));
        QTest::mouseRelease(Form().Image1, Qt::LeftButton, {}, QPoint(200, 300));
        QCOMPARE(Photo(0).CropLeft, 0);
        QCOMPARE(Photo(0).CropTop, 0);
    }

    void draggingScrollsThePicture() {
        AddPhotos(1);
        Select(0);
        QScrollBar* horizontal = Form().sScrollBox1->horizontalScrollBar();
        QScrollBar* vertical = Form().sScrollBox1->verticalScrollBar();
        // The picture must be wider than the viewport by more than 50 pixels, or the scroll
        // checked below could not be reached.
        QVERIFY(horizontal->maximum() > 100);
        QTest::mousePress(Form().Image1, Qt::LeftButton, {}, QPoint(200, 300));
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 260),
                         Form().Image1->mapToGlobal(QPointF(150, 260)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form().Image1, &move);
        // A drag of 50 to the left and 40 up scrolls the view 50 right and 40 down, following the
        // pointer's travel.
        QCOMPARE(horizontal->value(), 50);
        QCOMPARE(vertical->value(), 40);
    }

    // A crop edge dragged with the left button changes only the screen's picture, with the
    // percentage beside the pointer, until the release; then its field takes the value once, as if
    // typed: the same crop, thumbnail and preview as typing it, and nothing rendered anew, since a
    // crop reuses the editor's rendering.
    void edgeDragWritesItsFieldOnceAsTypingDoes() {
        AddPhotos(1);
        Select(0);
        Form().resize(1600, 1800);  // the preview page and the picture, whole
        // A left crop of 5 % puts the band's edge at x = 50, so the press at x = 51 lands on it
        // and starts an edge drag.
        Form().sSpinEdit3->setValue(5);
        const qint64 rendering = Form().EditorBitmap.cacheKey();
        const QImage thumbnail = Photo(0).Thumbnail;
        const qint64 preview = Form().Image2->pixmap().cacheKey();
        QSignalSpy typed(Form().sSpinEdit3, &QSpinBox::valueChanged);
        QLabel* percentage = Form().sLabelCropEdge;
        QVERIFY(!percentage->isVisible());

        QTest::mousePress(Form().Image1, Qt::LeftButton, {}, QPoint(51, 700));
        QVERIFY(percentage->isVisible());
        QCOMPARE(percentage->text(), QStringLiteral("слева 5 %"));
        // Overshooting to 140 and coming back to 121 shows that only the last position counts: 121
        // of 1000 is 12.1 %, shown as 12.
        for (const int x : {80, 140, 121}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 720),
                             Form().Image1->mapToGlobal(QPointF(x, 720)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Form().Image1, &move);
        }
        QCOMPARE(percentage->text(), QStringLiteral("слева 12 %"));
        // The band shows where the edge is going; the photo and all made from it wait.
        QCOMPARE(Shown().pixel(119, 700), qRgb(0, 0, 0));
        QCOMPARE(Shown().pixel(100, 700), qRgb(255, 255, 255));
        QCOMPARE(Photo(0).CropLeft, 5);
        QCOMPARE(typed.count(), 0);
        QCOMPARE(Photo(0).Thumbnail, thumbnail);
        QCOMPARE(Form().Image2->pixmap().cacheKey(), preview);
        // Scroll at 0 shows that the edge drag did not also scroll the picture.
        QCOMPARE(Form().sScrollBox1->horizontalScrollBar()->value(), 0);

        QTest::mouseRelease(Form().Image1, Qt::LeftButton, {}, QPoint(121, 720));
        QVERIFY(!percentage->isVisible());
        QCOMPARE(typed.count(), 1);
        QCOMPARE(Photo(0).CropLeft, 12);
        QCOMPARE(Form().sSpinEdit3->value(), 12);
        // The release wrote the field, yet the cached rendering is the same object, as with any
        // crop change.
        QCOMPARE(Form().EditorBitmap.cacheKey(), rendering);
        QVERIFY(Form().Image2->pixmap().cacheKey() != preview);
        const QImage dragged = Photo(0).Thumbnail;
        const QImage draggedPage = Form().Image2->pixmap().toImage();
        QImage bands = Form().EditorBitmap.copy();
        // The screen must equal the cached rendering with the overlay drawn from the photo's crop
        // amounts, pixel for pixel in the label's format.
        DrawCropOverlay(bands, CropAmounts(Photo(0), bands.width(), bands.height()));
        QCOMPARE(Shown(), bands.convertToFormat(Shown().format()));

        // Typed in, the value gives the very same.
        Form().sSpinEdit3->setValue(5);
        Form().sSpinEdit3->setValue(12);
        QCOMPARE(Photo(0).Thumbnail, dragged);
        QCOMPARE(Form().Image2->pixmap().toImage(), draggedPage);

        // A drag that ends where it started writes nothing.
        typed.clear();
        QTest::mousePress(Form().Image1, Qt::LeftButton, {}, QPoint(121, 700));
        QTest::mouseRelease(Form().Image1, Qt::LeftButton, {}, QPoint(121, 700));
        QCOMPARE(typed.count(), 0);
        QCOMPARE(Photo(0).CropLeft, 12);
    }

    // Over a crop edge the cursor shows the way it moves; elsewhere, that the picture scrolls.
    void cursorShowsTheEdgeUnderThePointer_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("shape");
        // With left and top crops of 10 %, the band edges sit near x = 100 and y = 150; points a
        // few pixels off still count as on the edge, and so do the picture's own right and bottom
        // borders where there is no crop.
        QTest::newRow("left band's edge") << QPoint(102, 700) << int{Qt::SizeHorCursor};
        QTest::newRow("picture's right edge") << QPoint(997, 700) << int{Qt::SizeHorCursor};
        QTest::newRow("top band's edge") << QPoint(500, 148) << int{Qt::SizeVerCursor};
        QTest::newRow("picture's bottom edge") << QPoint(500, 1499) << int{Qt::SizeVerCursor};
        QTest::newRow("middle") << QPoint(500, 700) << int{Qt::SizeAllCursor};
        QTest::newRow("inside the left band") << QPoint(50, 700) << int{Qt::SizeAllCursor};
    }

    void cursorShowsTheEdgeUnderThePointer() {
        QFETCH(QPoint, at);
        QFETCH(int, shape);
        AddPhotos(1);
        Select(0);
        Form().sSpinEdit3->setValue(10);
        Form().sSpinEdit5->setValue(10);
        // A move with no button pressed is a plain hover; hovering back over the middle shows the
        // cursor returning to the scroll shape.
        const auto hover = [this](QPoint point) {
            QMouseEvent move(QEvent::MouseMove, QPointF(point),
                             Form().Image1->mapToGlobal(QPointF(point)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(Form().Image1, &move);
        };
        hover(at);
        QCOMPARE(static_cast<int>(Form().Image1->cursor().shape()), shape);
        hover(QPoint(500, 700));
        QCOMPARE(Form().Image1->cursor().shape(), Qt::SizeAllCursor);
    }

    void opposingCropsOfFiftyAreRefused() {
        AddPhotos(1);
        Select(0);
        Form().sSpinEdit3->setValue(50);
        QCOMPARE(Photo(0).CropLeft, 50);
        // Left and right at 50 % each would leave nothing, so the right crop is refused and its
        // field goes back to 0; the rendering keeps 500 of 1000 columns.
        Form().sSpinEdit4->setValue(50);
        QCOMPARE(Photo(0).CropRight, 0);
        QCOMPARE(Form().sSpinEdit4->value(), 0);
        QCOMPARE(Photo(0).Render(true).width(), 500);
    }

    void removedPhotoNeverMatchesTheCache() {
        AddPhotos(1);
        Select(0);
        const QString work = Photo(0).WorkFile;
        // Removing the current photo drops the cached rendering along with it.
        QTest::mouseClick(Form().sSpeedButton2, Qt::LeftButton);
        QVERIFY(Form().EditorBitmap.isNull());
        // The next photo gets the freed name and the same parameters.
        AddPhotos(1);
        // Importing p0 again reuses the freed working-file name with the same settings, and the
        // editor must still show a rendering equal to a fresh one.
        QCOMPARE(Photo(0).WorkFile, work);
        Select(0);
        QCOMPARE(Form().EditorBitmap, Photo(0).Render(false));
    }

    // A photo whose working copy is gone cannot be rendered: each try says so, and the editor
    // never takes the previous photo's picture for it.
    void failedRenderingNeverServesAnotherPhoto() {
        AddPhotos(2);
        Select(0);
        const QImage first = Form().EditorBitmap;
        // With photo 1's working copy deleted, selecting it must report one error while it still
        // becomes current.
        QVERIFY(QFile::remove(Photo(1).WorkFile));
        const QImage thumbnail = Photo(1).Thumbnail;
        Form().fileView->clearSelection();
        Form().fileView->topLevelItem(1)->setSelected(true);
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
        QCOMPARE(Form().CurrentPhoto, &Photo(1));
        // A crop change renders again, fails again, and leaves the thumbnail alone.
        Form().sSpinEdit4->setValue(20);
        QCOMPARE(dialogs_.messages.size(), std::size_t{2});
        QCOMPARE(Photo(1).Thumbnail, thumbnail);
        // The first photo is still shown right after.
        Select(0);
        // Going back to photo 0 shows its own earlier rendering and adds no message.
        QCOMPARE(Form().EditorBitmap, first);
        QCOMPARE(dialogs_.messages.size(), std::size_t{2});
    }

    void listTabBringsTheEditorForward() {
        // Choosing the second list tab turns the preview to index 1; going back to the first tab
        // returns the preview to 0 even after index 2 was picked in between.
        Form().sPageControl2->setCurrentIndex(1);
        QCOMPARE(Form().sPageControl1->currentIndex(), 1);  // the preview shows the partner page
        Form().sPageControl1->setCurrentIndex(2);
        Form().sPageControl2->setCurrentIndex(0);
        QCOMPARE(Form().sPageControl1->currentIndex(), 0);
    }

    // Scope 1 is every photo, 2 the odd ones counted from 1 (indices 0, 2 and 4), and 3 the even
    // ones (indices 1 and 3).
    void applyToManyScopes_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("all") << 1 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("odd") << 2 << QList<int>{0, 2, 4};
        QTest::newRow("even") << 3 << QList<int>{1, 3};
    }

    void applyToManyScopes() {
        QFETCH(int, scope);
        QFETCH(QList<int>, changed);
        AddPhotos(5);
        Select(2);
        Form().sSpinEdit1->setValue(7);
        Form().sSpinEdit2->setValue(-3);
        Form().sSpinEdit5->setValue(12);
        QRadioButton* TForm2::*button = scope == 1   ? &TForm2::sRadioButton1
                                        : scope == 2 ? &TForm2::sRadioButton2
                                                     : &TForm2::sRadioButton3;
        AnswerApply({&TForm2::sCheckBox2}, button);
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        for (int i = 0; i < 5; ++i) {
            // Photo 2 got the values through the editor, so it has them whatever the scope.
            const bool expected = changed.contains(i) || i == 2;
            QCOMPARE(Photo(i).Brightness == 7 && Photo(i).Contrast == -3, expected);
            // Crops were not chosen: only the current photo has one.
            QCOMPARE(Photo(i).CropTop, i == 2 ? 12 : 0);
        }
        // After the run the bar rests at 0, with a maximum of 4 for the five photos.
        QCOMPARE(Form().sProgressBar1->value(), 0);
        QCOMPARE(Form().sProgressBar1->maximum(), 4);
    }

    void dialogStartsFromItsDefaultsEveryTime() {
        AddPhotos(1);
        Select(0);
        std::vector<std::array<bool, 7>> seen;
        // The callback records the boxes as the dialog opens, changes several of them, then
        // cancels; the second opening must not show those changes.
        dialogs_.modal = [&seen](QDialog& dialog) {
            auto& form2 = static_cast<TForm2&>(dialog);
            seen.push_back({form2.sCheckBox1->isChecked(), form2.sCheckBox2->isChecked(),
                            form2.sCheckBox3->isChecked(), form2.sCheckBox4->isChecked(),
                            form2.sCheckBox5->isChecked(), form2.sCheckBox6->isChecked(),
                            form2.sRadioButton1->isChecked()});
            form2.sCheckBox3->setChecked(true);
            form2.sCheckBox5->setChecked(true);
            form2.sCheckBox6->setChecked(true);
            form2.sRadioButton3->setChecked(true);
            return TForm2::Cancelled;
        };
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        QCOMPARE(seen.size(), std::size_t{2});
        // Box 2 ticked and the first scope chosen, with every other box clear.
        const std::array<bool, 7> defaults{false, true, false, false, false, false, true};
        QCOMPARE(seen[0], defaults);
        QCOMPARE(seen[1], defaults);
        QCOMPARE(fixture_->Windows().form2.windowTitle(), QStringLiteral("Применить ко многим..."));
    }

    void withoutFlagsThumbnailsAreRenderedAgain() {
        AddPhotos(2);
        Select(0);
        // The right crop makes the editor draw photo 0's thumbnail from its cached rendering.
        Form().sSpinEdit4->setValue(30);  // the editor draws photo 0's thumbnail itself
        const QImage drawn = Photo(0).Thumbnail;
        Photo(1).Brightness = 4;
        // With no box ticked and every photo in scope, no parameter is copied: photo 1 keeps
        // brightness 4, but each thumbnail is rendered again.
        AnswerApply({}, &TForm2::sRadioButton1);
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        QCOMPARE(Photo(1).Brightness, 4);
        QVERIFY(Photo(0).Thumbnail != drawn);
        // It is the thumbnail a rendering with crop makes.
        const QImage applied = Photo(0).Thumbnail;
        // A render with crop leaves the thumbnail equal to the one the apply produced, so the two
        // paths agree.
        Photo(0).Render(true);
        QCOMPARE(Photo(0).Thumbnail, applied);
    }

    void onePhotoWithTheEvenScopeChangesNothing() {
        AddPhotos(1);
        Select(0);
        Form().sSpinEdit1->setValue(9);
        // The only photo is odd, so the even scope picks none and its brightness 9 stays.
        AnswerApply({&TForm2::sCheckBox1, &TForm2::sCheckBox2}, &TForm2::sRadioButton3);
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        // Idle at 0: a range of 0..0 would be Qt's endless busy animation.
        QVERIFY(Form().sProgressBar1->maximum() > Form().sProgressBar1->minimum());
        QCOMPARE(Form().sProgressBar1->value(), 0);
        QCOMPARE(Photo(0).Brightness, 9);
    }

    // The dialog is a separate window owned by the main window, with a fixed size of 245 x 357.
    void applyToManyIsAChildOfTheMainWindow() {
        TForm2& form2 = fixture_->Windows().form2;
        const Qt::WindowFlags flags = form2.windowFlags();
        QCOMPARE(form2.parentWidget(), &Form());
        QVERIFY(form2.isWindow());
        // 309 pixels high, and two rows more for the sheet-straightening and writing-crop choices.
        QCOMPARE(form2.size(), QSize(245, 309 + 48));
        QCOMPARE(form2.minimumSize(), form2.maximumSize());
        AddPhotos(1);
        Select(0);
        // Shown, it sits centred on the main window, whose child it stays.
        QPoint centre;
        // The callback shows the dialog only long enough to read its frame centre and returns 2,
        // so nothing is applied.
        dialogs_.modal = [&centre](QDialog& dialog) {
            dialog.show();
            centre = dialog.frameGeometry().center();
            dialog.hide();
            return 2;
        };
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        QCOMPARE(dialogs_.modalCount, 1);
        // A centre within 2 pixels of the main window's, with flags and parent unchanged after
        // showing.
        QVERIFY((centre - Form().frameGeometry().center()).manhattanLength() <= 2);
        QCOMPARE(form2.windowFlags(), flags);
        QCOMPARE(form2.parentWidget(), &Form());
    }

    // A working copy that went away or turned to garbage after the import: the editor and
    // apply to many report it by name, and every other photo and its working copy stay whole.
    void damagedWorkingCopyIsReportedByName_data() {
        QTest::addColumn<bool>("garbage");
        QTest::addColumn<bool>("applyToMany");
        QTest::newRow("deleted, editor") << false << false;
        QTest::newRow("garbage, editor") << true << false;
        QTest::newRow("deleted, apply to many") << false << true;
        QTest::newRow("garbage, apply to many") << true << true;
    }

    void damagedWorkingCopyIsReportedByName() {
        QFETCH(bool, garbage);
        QFETCH(bool, applyToMany);
        AddPhotos(3);
        Select(0);
        const QString damaged = Photo(1).WorkFile;
        // Raw bytes of a file, or empty when it cannot be opened, so a deleted file and a damaged
        // file can both be compared.
        const auto bytes = [](const QString& name) {
            QFile file(name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray first = bytes(Photo(0).WorkFile);
        const QByteArray last = bytes(Photo(2).WorkFile);
        const QImage lastThumbnail = Photo(2).Thumbnail;
        if (garbage) {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a photo any more");
        } else {
            QVERIFY(QFile::remove(damaged));
        }

        // Apply to many covers all three photos in list order with brightness 4; the editor path
        // instead fails when row 1 is selected and rendered.
        if (applyToMany) {
            Form().sSpinEdit1->setValue(4);
            AnswerApply({&TForm2::sCheckBox2}, &TForm2::sRadioButton1);
            QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        } else {
            Form().fileView->clearSelection();
            Form().fileView->topLevelItem(1)->setSelected(true);
        }

        // Either way there must be exactly one Critical message, and its text must contain the
        // damaged working copy's path.
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
        QVERIFY2(dialogs_.messages.front().text.contains(damaged),
                 qPrintable(dialogs_.messages.front().text));
        QCOMPARE(dialogs_.messages.front().icon, QMessageBox::Critical);
        QCOMPARE(Form().Photos().Count(), 3);
        QCOMPARE(bytes(Photo(0).WorkFile), first);
        QCOMPARE(bytes(Photo(2).WorkFile), last);
        // Apply to many ends at the damaged photo: the one after it is not touched.
        QCOMPARE(Photo(2).Thumbnail, lastThumbnail);
        // The program goes on with the whole photos.
        Select(2);
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
        QCOMPARE(Shown().size(), QSize(1000, 1500));
    }

    // With the list selection cleared there is no current photo: the button shows one message and
    // never opens the dialog.
    void withoutACurrentPhotoItSaysWhy() {
        AddPhotos(1);
        Form().fileView->clearSelection();
        QCOMPARE(Form().CurrentPhoto, nullptr);
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        QCOMPARE(dialogs_.modalCount, 0);
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
    }

    // Several photos are worked on at once: each ends with what a rendering of its own
    // parameters gives, and a photo the user changes while it is under way keeps that change.
    void photosAreAppliedAtOnceAndEachAsItsOwn() {
        // The raster thread count is set to 3 for this test only, through a scope object.
        const test::RasterThreadsScope threads(3);
        AddPhotos(5);
        Select(0);
        Form().sSpinEdit1->setValue(5);
        Form().sSpinEdit5->setValue(8);
        AnswerApply({&TForm2::sCheckBox2, &TForm2::sCheckBox3}, &TForm2::sRadioButton1);
        // Photos 0 to 2 start together; while the window waits for photo 0, the user crops
        // photo 2.
        QTimer::singleShot(0, &Form(), [this] { Photo(2).CropLeft = 20; });
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);

        QVERIFY(dialogs_.messages.empty());
        for (int i = 0; i < 5; ++i) {
            // Photo 2 changed during the run, so neither brightness 5 nor top crop 8 lands on it;
            // it keeps brightness 1, top crop 0 and the user's left crop of 20.
            QCOMPARE(Photo(i).Brightness, i == 2 ? 1 : 5);
            QCOMPARE(Photo(i).CropTop, i == 2 ? 0 : 8);
            if (i == 2) continue;
            const QImage applied = Photo(i).Thumbnail;
            // For every other photo, a fresh render with crop must give the same thumbnail the
            // parallel run left.
            Photo(i).Render(true);
            QCOMPARE(Photo(i).Thumbnail, applied);
        }
        QCOMPARE(Photo(2).CropLeft, 20);
    }

    void photosRemovedWhileApplyingAreNotTouched() {
        AddPhotos(5);
        Select(0);
        Form().sSpinEdit1->setValue(6);
        AnswerApply({&TForm2::sCheckBox2}, &TForm2::sRadioButton1);
        // While the loop processes events, the user removes photos 3 and 4.
        QTimer::singleShot(0, &Form(), [this] {
            Form().fileView->clearSelection();
            Form().fileView->topLevelItem(3)->setSelected(true);
            Form().fileView->topLevelItem(4)->setSelected(true);
            Form().RemoveSelectedClick();
        });
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);
        QCOMPARE(Form().Photos().Count(), 3);
        // Removing marked the photo that took the first removed place, which became current.
        QVERIFY(dialogs_.messages.empty());
    }
};

}  // namespace lisko

// Hands RunWindowTest a factory that makes an EditorTest object; the test object is built by that
// call.
int main(int argc, char* argv[]) {
    return lisko::test::RunWindowTest(argc, argv,
                                      [] { return std::make_unique<lisko::EditorTest>(); });
}

#include "EditorTest.moc"
