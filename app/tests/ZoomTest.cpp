/*
 * Checks the editor's zoom by driving the main window through its own buttons, key presses, wheel
 * events and raw mouse events on the picture label. Each test gets a fresh window fixture, and the
 * JPEG files written once in initTestCase are shared by every test. Most editing tests load two
 * identical photos. The first is edited at the row's zoom. The shown point is then mapped back to
 * a picture pixel with PictureMapping, the same edit is made on the twin at 100 %, and crops,
 * thumbnails and renders must match. ZoomTo, Send, Drag and EdgePoint convert between percents,
 * shown-picture coordinates and picture pixels.
 */
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineF>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <cmath>
#include <optional>

#include "app/Program.h"
#include "app/tests/WindowFixture.h"
#include "app/tests/WindowTestMain.h"
#include "editor/EditorModel.h"
#include "editor/SheetHandles.h"
#include "photo/Sheet.h"
#include "raster/Jpeg.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/SheetPhotos.h"
#include "testsupport/TestRaster.h"

namespace lisko {

// The editor's zoom and its keys, driven through the real controls of the main window: whatever
// the zoom, a point of the shown picture acts on the picture pixel it shows, and nothing the
// program makes from a photo changes.
class ZoomTest : public QObject {
    Q_OBJECT

private:
    // Holds the generated photos for the whole run, so every test reads the same files from one
    // place.
    QTemporaryDir photos_;
    // AddPhotos pushes a list of paths into its answers before clicking the add button.
    // Reassigning it in init gives each test an empty queue.
    test::FakeDialogs dialogs_;
    // Optional so that init can build a new fixture and cleanup can destroy it, giving each test
    // its own windows.
    std::optional<test::WindowFixture> fixture_;

    TForm1& Form() { return fixture_->Windows().form1; }
    TLisko& Photo(int i) { return Form().Photos().Photo(i); }
    // Size of the pixmap Image1 currently shows, in widget pixels. At 50 % a 1000 x 1500 bitmap
    // shows as 500 x 750.
    QSize Shown() { return Form().Image1->pixmap().size(); }

    // All names go into one dialog answer, so a single click adds them all.
    void AddPhotos(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << photos_.filePath(name);
        dialogs_.answers.push_back(paths);
        QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
        // The count is compared with the names just added, so this only holds when the list was
        // empty before. A failing QCOMPARE returns from this helper only.
        QCOMPARE(Form().Photos().Count(), static_cast<int>(names.size()));
    }

    void Select(int i) {
        // Clearing first leaves exactly one selected item, so the selection alone decides which
        // photo becomes current. The check compares the pointer, not the content.
        Form().fileView->clearSelection();
        Form().fileView->topLevelItem(i)->setSelected(true);
        QCOMPARE(Form().CurrentPhoto, &Photo(i));
    }

    // Sets a zoom the way the user does: "По размеру", or from 1:1 step by step.
    void ZoomTo(int percent) {
        if (percent == 0) {
            QTest::mouseClick(Form().sButtonZoomFit, Qt::LeftButton);
            QVERIFY(Form().Zoom().fit);
            return;
        }
        // Stepping starts from 1:1 so the path to the target is known: 150 is reached as 100, 125,
        // 150, and 75 as 100, 75. A target that no step lands on changes the zoom until the steps
        // stop at their limit, and the QVERIFY2 below then fails.
        QTest::mouseClick(Form().sButtonZoom100, Qt::LeftButton);
        QToolButton* step = percent > 100 ? Form().sButtonZoomIn : Form().sButtonZoomOut;
        while (Form().Zoom().percent != percent) {
            const int before = Form().Zoom().percent;
            QTest::mouseClick(step, Qt::LeftButton);
            QVERIFY2(Form().Zoom().percent != before, "the step never reached the zoom");
        }
        // The label formats the percent with a space before the sign, e.g. "150 %".
        QCOMPARE(Form().sLabelZoom->text(), QStringLiteral("%1 %").arg(percent));
    }

    // Mouse events straight to the picture: at a large zoom most of it lies outside the window.
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at) {
        // The local point is given in Image1's own coordinates and the global point is derived
        // from it. sendEvent delivers the event synchronously and skips hit testing, so points
        // scrolled outside the viewport still reach the picture.
        QMouseEvent event(type, QPointF(at), Form().Image1->mapToGlobal(QPointF(at)), button,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(Form().Image1, &event);
    }
    void RightClick(QPoint at) {
        // Qt reports the pressed button in both fields on press, but the held-buttons state is
        // empty on release.
        Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
        Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
    }
    void Drag(QPoint from, QPoint to) {
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
        // A move event has no triggering button, only the held ones. There is one move, so the
        // handler sees the pointer jump straight to the end point.
        Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    }

    static QList<int> Crops(const TLisko& p) {
        // Order is left, right, top, bottom. Twins are compared as whole lists in this order.
        return {p.CropLeft, p.CropRight, p.CropTop, p.CropBottom};
    }

    static void SaveJpeg(const TFastDIB& raster, const QString& path) {
        // Both twins are written from the same raster with the same quality, so they decode alike
        // and any later difference comes from the edits.
        const std::vector<std::uint8_t> jpeg = EncodeJpeg(raster, 85);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<qint64>(jpeg.size()));
    }

    // The zooms of the tables: 0 stands for "По размеру".
    static constexpr std::array kTableZooms{25, 50, 67, 100, 150, 400, 0};

    // The row tag joins the point name and the zoom, e.g. "left at 25 %", with "%%" giving a
    // literal percent sign.
    static void AddZoomRows(const char* point, const QPointF& share) {
        for (const int percent : kTableZooms) {
            QTest::addRow("%s at %d %%", point, percent) << percent << share;
        }
    }

    // The crop field of each edge, as the window names them.
    QSpinBox* Field(Edge edge) {
        // The array order must follow the underlying values of Edge, because the cast below
        // indexes it directly.
        const std::array fields{Form().sSpinEdit3, Form().sSpinEdit4, Form().sSpinEdit5,
                                Form().sSpinEdit6};
        return fields[static_cast<std::size_t>(edge)];
    }

    // A point of the shown picture on a crop edge of the current photo: on the band's inner edge,
    // or just inside the picture's own edge where that side has no crop.
    QPoint EdgePoint(Edge edge) {
        // KeptRect is in EditorBitmap pixels, and each coordinate is scaled by the shown zoom and
        // rounded. With kept left 10, width 980 and zoom 0.5, Right gives lround(990 * 0.5) - 1 =
        // 494 and the middle x gives lround(500 * 0.5) = 250. The -1 on right and bottom steps
        // back from one past the last kept pixel onto it.
        const double zoom = Form().ShownZoom();
        const QRect kept = KeptRect(*Form().CurrentPhoto, Form().EditorBitmap.size());
        const auto at = [zoom](int pixels) { return static_cast<int>(std::lround(pixels * zoom)); };
        const int middleX = at(kept.left() + kept.width() / 2);
        const int middleY = at(kept.top() + kept.height() / 2);
        switch (edge) {
            case Edge::Left:
                return {at(kept.left()), middleY};
            case Edge::Right:
                return {at(kept.left() + kept.width()) - 1, middleY};
            case Edge::Top:
                return {middleX, at(kept.top())};
            case Edge::Bottom:
                return {middleX, at(kept.top() + kept.height()) - 1};
        }
        // Reached only for an Edge value outside the four cases, giving the origin.
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY(photos_.isValid());
        // Twins: one is changed at a zoom, the other at 1:1.
        for (const char* name : {"twin_a.jpg", "twin_b.jpg"})
            SaveJpeg(test::PageLike24(1000, 1500, 7), photos_.filePath(QString::fromLatin1(name)));
        // Landscape swaps the portrait dimensions. tall and wide are one pixel thick to test fit
        // at extreme aspect ratios.
        SaveJpeg(test::PageLike24(1500, 1000, 8),
                 photos_.filePath(QStringLiteral("landscape.jpg")));
        SaveJpeg(test::PageLike24(1, 2000, 9), photos_.filePath(QStringLiteral("tall.jpg")));
        SaveJpeg(test::PageLike24(2000, 1, 10), photos_.filePath(QStringLiteral("wide.jpg")));
        // Only the plain_desk scene is used, written twice as twins. Without it no sheet files
        // exist and the sheet test fails in AddPhotos.
        for (const test::SheetScene& scene : test::SheetScenes()) {
            if (scene.name == QStringLiteral("plain_desk")) {
                test::SaveSheetPhoto(scene, photos_.filePath(QStringLiteral("sheet_a.jpg")));
                test::SaveSheetPhoto(scene, photos_.filePath(QStringLiteral("sheet_b.jpg")));
            }
        }
    }

    void init() {
        // Reset before emplace so the new fixture is built with a fresh, empty dialog queue.
        dialogs_ = test::FakeDialogs();
        fixture_.emplace(dialogs_);
        Form().show();
        // Puts sPageControl2 on its first page so every test starts from the same page.
        Form().sPageControl2->setCurrentIndex(0);
    }

    // The zoom is kept in the run's store: the next test starts at the default again.
    void cleanup() {
        // Clicked while the window still exists, so the 1:1 choice is stored before the fixture is
        // destroyed.
        Form().Zoom100Click();
        fixture_.reset();
    }

    void oneToOneIsTheDefaultAndTheRowLeavesTheLayoutAlone() {
        // The default-constructed zoom is also what Ctrl+1 gives in the keys test.
        QCOMPARE(Form().Zoom(), EditorZoom{});
        QCOMPARE(Form().sLabelZoom->text(), QStringLiteral("100 %"));
        QCOMPARE(Form().sScrollBox1->y(), 89);
        // The row sits between the crop group and the scroll box, clear of the other controls.
        for (QWidget* control : {static_cast<QWidget*>(Form().sButtonZoomFit),
                                 static_cast<QWidget*>(Form().sButtonNextPhoto),
                                 static_cast<QWidget*>(Form().sLabelZoom)}) {
            // Each control must lie below the crop group, above the scroll box, right of
            // sGroupBox1 and left of the scroll box's right edge.
            QVERIFY(control->geometry().top() >= Form().sGroupBox2->geometry().bottom());
            QVERIFY(control->geometry().bottom() < Form().sScrollBox1->y());
            QVERIFY(control->geometry().left() > Form().sGroupBox1->geometry().right());
            QVERIFY(control->geometry().right() < Form().sScrollBox1->geometry().right());
        }
    }

    // A right click at a zoom crops as a right click at 1:1 on the pixel it shows; the rendering
    // and the thumbnail are those the same crop gives at 1:1.
    void rightClickActsOnTheShownPixel_data() {
        // Each share is a fraction of the shown size, so one row lands on the same picture spot at
        // every zoom. Rows are named after the side each point lies nearest.
        QTest::addColumn<int>("percent");
        QTest::addColumn<QPointF>("share");  // of the shown picture
        AddZoomRows("left", {0.1, 0.5});
        AddZoomRows("bottom", {0.45, 0.93});
        AddZoomRows("right", {0.77, 0.6});
        AddZoomRows("top", {0.5, 0.02});
    }

    void rightClickActsOnTheShownPixel() {
        QFETCH(int, percent);
        QFETCH(QPointF, share);
        AddPhotos({QStringLiteral("twin_a.jpg"), QStringLiteral("twin_b.jpg")});
        Select(0);
        ZoomTo(percent);
        const QSize shown = Shown();
        // For "fit", ShownZoom is the computed factor, not the stored 0, so the shown size follows
        // from it.
        QCOMPARE(shown, ShownSize(Form().EditorBitmap.size(), Form().ShownZoom()));
        // Truncated toward zero: with a 500 x 750 picture and share (0.1, 0.5) the click lands at
        // (50, 375).
        const QPoint at(static_cast<int>(shown.width() * share.x()),
                        static_cast<int>(shown.height() * share.y()));
        RightClick(at);
        const QPoint pixel =
            PictureMapping(Form().EditorBitmap.size(), Form().ShownZoom()).PixelAt(at);
        // Fails when the click changed no crop at all, which would let the twin comparison pass
        // trivially.
        QVERIFY2(Crops(Photo(0)) != (QList<int>{0, 0, 0, 0}), "the click cropped nothing");
        QCOMPARE(Form().sSpinEdit3->value(), Photo(0).CropLeft);
        QCOMPARE(Form().sSpinEdit6->value(), Photo(0).CropBottom);
        // The editor bitmap must equal a fresh render of the edited photo, with no leftover from
        // the zoomed display.
        QCOMPARE(Form().EditorBitmap, Photo(0).Render(false));

        // At 1:1 a shown point is its own picture pixel, so the pixel found above can be clicked
        // on the twin as it is.
        ZoomTo(100);
        Select(1);
        RightClick(pixel);
        QCOMPARE(Crops(Photo(0)), Crops(Photo(1)));
        QCOMPARE(Photo(0).Thumbnail, Photo(1).Thumbnail);
        QCOMPARE(Photo(0).Render(false), Photo(1).Render(false));
    }

    // A crop edge dragged at a zoom sets the crop that dragging it to the pixel the pointer shows
    // sets at 1:1, from the band's edge or, without a crop, the picture's own; nothing scrolls.
    void edgeDragActsOnTheShownPixel_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("crop");       // the photo's crop on that side before the drag
        QTest::addColumn<QPointF>("share");  // of the shown picture, where the edge goes
        // Left and bottom start with a crop, so the drag grabs the band's inner edge. Right and
        // top start uncropped, so it grabs the picture's own edge.
        const struct {
            const char* name;
            Edge edge;
            int crop;
            QPointF share;
        } edges[] = {{"left band", Edge::Left, 10, {0.23, 0.4}},
                     {"right edge", Edge::Right, 0, {0.71, 0.55}},
                     {"top edge", Edge::Top, 0, {0.3, 0.17}},
                     {"bottom band", Edge::Bottom, 6, {0.6, 0.88}}};
        for (const auto& row : edges) {
            for (const int percent : kTableZooms) {
                QTest::addRow("%s at %d %%", row.name, percent)
                    << percent << static_cast<int>(row.edge) << row.crop << row.share;
            }
        }
    }

    void edgeDragActsOnTheShownPixel() {
        QFETCH(int, percent);
        QFETCH(int, edge);
        QFETCH(int, crop);
        QFETCH(QPointF, share);
        const auto side = static_cast<Edge>(edge);
        AddPhotos({QStringLiteral("twin_a.jpg"), QStringLiteral("twin_b.jpg")});
        // Each twin is selected before its field is set, because the field edits the current
        // photo, so both start with equal crops.
        for (const int i : {0, 1}) {
            Select(i);
            Field(side)->setValue(crop);
        }
        Select(0);
        ZoomTo(percent);
        const QSize shown = Shown();
        const QPoint to(static_cast<int>(shown.width() * share.x()),
                        static_cast<int>(shown.height() * share.y()));
        QScrollBar* horizontal = Form().sScrollBox1->horizontalScrollBar();
        QScrollBar* vertical = Form().sScrollBox1->verticalScrollBar();
        // The drag is on an edge, so it must crop without panning. The scroll position is recorded
        // to check that afterwards.
        const QPoint scrolled(horizontal->value(), vertical->value());
        Drag(EdgePoint(side), to);
        QCOMPARE(QPoint(horizontal->value(), vertical->value()), scrolled);
        // Describe returns a pointer to the crop member for that side, and applying it to Photo(0)
        // reads that side's crop.
        const int field = Photo(0).*Describe(CropSetting(side)).field;
        QVERIFY2(field != crop, "the drag cropped nothing");
        QCOMPARE(Field(side)->value(), field);
        QCOMPARE(Form().EditorBitmap, Photo(0).Render(false));

        const QPoint pixel =
            PictureMapping(Form().EditorBitmap.size(), Form().ShownZoom()).PixelAt(to);
        ZoomTo(100);
        Select(1);
        Drag(EdgePoint(side), pixel);
        QCOMPARE(Crops(Photo(0)), Crops(Photo(1)));
        QCOMPARE(Photo(0).Thumbnail, Photo(1).Thumbnail);
        // The twins must also agree in the Render(true) form, not only in the form the editor
        // shows.
        QCOMPARE(Photo(0).Render(true), Photo(1).Render(true));
    }

    // A sheet corner dragged at a zoom lands on the picture point the pointer shows.
    void sheetHandleDragLandsOnTheShownPoint_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("corner");
        // Only corners 0 and 2 are dragged, and 200 % replaces the fit-free zooms of kTableZooms
        // here.
        for (const int corner : {0, 2}) {
            for (const int percent : {25, 50, 100, 200, 400, 0})
                QTest::addRow("corner %d at %d %%", corner, percent) << percent << corner;
        }
    }

    void sheetHandleDragLandsOnTheShownPoint() {
        QFETCH(int, percent);
        QFETCH(int, corner);
        AddPhotos({QStringLiteral("sheet_a.jpg")});
        Select(0);
        Form().sCheckBoxStraighten->click();
        // Ticking straighten must yield detected sheet corners, or there is no handle to drag.
        QVERIFY(Photo(0).SheetCorners);
        ZoomTo(percent);
        const double zoom = Form().ShownZoom();
        const SheetQuad old = *Photo(0).SheetCorners;
        const QSize working = Photo(0).WorkingSize();
        // Corners are stored in working coordinates. TurnQuad maps them into the shown
        // orientation, and scaling by zoom then gives the shown point, with toPoint rounding.
        const SheetQuad shownCorners = TurnQuad(old, Photo(0).TurnOf(), working);
        const QPoint from = (shownCorners[static_cast<std::size_t>(corner)] * zoom).toPoint();
        // A fixed shown offset means a different picture distance per zoom: at 25 % it is (-48,
        // 36) picture units.
        const QPoint to = from + QPoint(-12, 9);
        QScrollBar* vertical = Form().sScrollBox1->verticalScrollBar();
        const int scrolled = vertical->value();
        Drag(from, to);

        // The expected drop reverses the display path: shown point to picture point, then turned
        // back into working coordinates. A 0.01 tolerance absorbs floating-point error.
        const QPointF expected =
            UnturnPoint(PictureMapping(Form().EditorBitmap.size(), zoom).PointAt(to),
                        Photo(0).TurnOf(), working);
        const SheetQuad now = *Photo(0).SheetCorners;
        for (std::size_t i = 0; i < 4; ++i) {
            if (static_cast<int>(i) == corner) {
                QVERIFY2(
                    QLineF(now[i], expected).length() < 0.01,
                    qPrintable(QStringLiteral("corner at %1, %2").arg(now[i].x()).arg(now[i].y())));
            } else {
                // The other three corners must not move at all.
                QCOMPARE(now[i], old[i]);
            }
        }
        QCOMPARE(vertical->value(), scrolled);
    }

    // Away from the handles a left drag scrolls by the pointer's way on the screen at any zoom.
    void leftDragScrollsAtEveryZoom_data() {
        QTest::addColumn<int>("percent");
        // Only zooms that leave vertical scroll room over 100 are used, because the expected
        // scroll of 60 needs it.
        for (const int percent : {67, 100, 200, 400})
            QTest::addRow("%d %%", percent) << percent;
    }

    void leftDragScrollsAtEveryZoom() {
        QFETCH(int, percent);
        AddPhotos({QStringLiteral("twin_a.jpg")});
        Select(0);
        ZoomTo(percent);
        QScrollBar* horizontal = Form().sScrollBox1->horizontalScrollBar();
        QScrollBar* vertical = Form().sScrollBox1->verticalScrollBar();
        // Starting at zero makes the expected scroll values absolute.
        horizontal->setValue(0);
        vertical->setValue(0);
        QVERIFY(vertical->maximum() > 100);
        // The pointer moves by (-50, -60) screen pixels, and the view must scroll by (50, 60)
        // whatever the zoom.
        Drag(QPoint(200, 300), QPoint(150, 240));
        QCOMPARE(vertical->value(), 60);
        // When the picture fits the width there is no horizontal range, so the value stays 0.
        QCOMPARE(horizontal->value(), horizontal->maximum() > 0 ? 50 : 0);
        QCOMPARE(Crops(Photo(0)), (QList<int>{0, 0, 0, 0}));
    }

    // "По размеру" shows the whole picture in the box, filling it along one side, and follows the
    // box when the window is resized.
    void fitShowsTheWholePicture_data() {
        QTest::addColumn<QString>("photo");
        QTest::newRow("portrait") << QStringLiteral("twin_a.jpg");
        QTest::newRow("landscape") << QStringLiteral("landscape.jpg");
        QTest::newRow("1 x 2000") << QStringLiteral("tall.jpg");
        QTest::newRow("2000 x 1") << QStringLiteral("wide.jpg");
    }

    void fitShowsTheWholePicture() {
        QFETCH(QString, photo);
        AddPhotos({photo});
        Select(0);
        QTest::mouseClick(Form().sButtonZoomFit, Qt::LeftButton);
        // Each size is applied in turn, so fit has to follow every resize, not just the first
        // layout.
        for (const QSize window : {QSize(983, 761), QSize(1200, 900), QSize(900, 640)}) {
            Form().resize(window);
            const QSize box = Form().sScrollBox1->viewport()->size();
            const QSize shown = Shown();
            QVERIFY2(shown.width() <= box.width() && shown.height() <= box.height(),
                     qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(box.width())
                                    .arg(box.height())));
            // At least one side fills the viewport exactly, so the picture is as large as fitting
            // allows.
            QVERIFY(shown.width() == box.width() || shown.height() == box.height());
            QCOMPARE(Form().sScrollBox1->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(Form().sScrollBox1->verticalScrollBar()->maximum(), 0);
            // The label shows the effective factor rounded: a factor of 0.456 reads "46 %".
            QCOMPARE(Form().sLabelZoom->text(),
                     QStringLiteral("%1 %").arg(std::lround(Form().ShownZoom() * 100)));
        }
        QCOMPARE(Form().EditorBitmap, Photo(0).Render(false));
    }

    // Ctrl and the wheel step the zoom and keep the picture point under the pointer.
    void ctrlWheelZoomsAboutThePointer() {
        AddPhotos({QStringLiteral("twin_a.jpg")});
        Select(0);
        QWidget* viewport = Form().sScrollBox1->viewport();
        QScrollBar* horizontal = Form().sScrollBox1->horizontalScrollBar();
        QScrollBar* vertical = Form().sScrollBox1->verticalScrollBar();
        // At 1:1 the picture point under the pointer is the scroll offset plus the pointer, (320,
        // 450).
        horizontal->setValue(120);
        vertical->setValue(300);
        const QPoint at(200, 150);
        const QPointF picturePoint(120 + 200, 300 + 150);
        // 120 is one standard wheel notch. The zoom goes 125, 150 and back to 125 as the sign
        // flips.
        for (const auto& [delta, percent] : {std::pair{120, 125}, {120, 150}, {-120, 125}}) {
            QWheelEvent wheel(QPointF(at), viewport->mapToGlobal(QPointF(at)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            QCOMPARE(Form().Zoom().percent, percent);
            const double zoom = percent / 100.0;
            // The picture point under the pointer is (scroll + pointer) / zoom. At 150 %, x needs
            // a scroll near 320 * 1.5 - 200 = 280. One pixel is allowed because scroll values are
            // whole numbers.
            QVERIFY(std::abs((horizontal->value() + at.x()) / zoom - picturePoint.x()) <= 1);
            QVERIFY(std::abs((vertical->value() + at.y()) / zoom - picturePoint.y()) <= 1);
        }
    }

    // The choice is kept for the next start.
    void theZoomIsKeptForTheNextStart() {
        QTest::mouseClick(Form().sButtonZoomFit, Qt::LeftButton);
        // Closing and reopening the windows within the same fixture shows that the choice survives
        // a restart, both for fit and for a percent.
        fixture_->CloseWindows();
        fixture_->OpenWindows();
        QVERIFY(Form().Zoom().fit);
        ZoomTo(200);
        fixture_->CloseWindows();
        fixture_->OpenWindows();
        QCOMPARE(Form().Zoom(), (EditorZoom{.percent = 200}));
        QCOMPARE(Form().sLabelZoom->text(), QStringLiteral("200 %"));
    }

    // The keys work from the photo list; each button names them in its tooltip.
    void keysWorkFromThePhotoList() {
        AddPhotos({QStringLiteral("twin_a.jpg"), QStringLiteral("twin_b.jpg"),
                   QStringLiteral("landscape.jpg")});
        Select(0);
        QTreeWidget* list = Form().fileView;
        // Key clicks go to the widget with focus, so the window must be active before the list can
        // take focus.
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        list->setFocus();
        QVERIFY(list->hasFocus());

        QTest::keyClick(list, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(Form().Zoom().fit);
        QTest::keyClick(list, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(Form().Zoom(), EditorZoom{});
        QTest::keyClick(list, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(Form().Zoom().percent, 125);
        // Two zoom-out steps from 125 go through 100 to 75.
        QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(Form().Zoom().percent, 75);

        // Alt+Right and Page Down both move to the next photo, and Alt+Left and Page Up to the
        // previous one.
        QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(Form().CurrentPhoto, &Photo(1));
        QTest::keyClick(list, Qt::Key_PageDown);
        QCOMPARE(Form().CurrentPhoto, &Photo(2));
        QTest::keyClick(list, Qt::Key_PageDown);  // the last one stays
        QCOMPARE(Form().CurrentPhoto, &Photo(2));
        QTest::keyClick(list, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(Form().CurrentPhoto, &Photo(1));
        QTest::keyClick(list, Qt::Key_PageUp);
        QCOMPARE(Form().CurrentPhoto, &Photo(0));
        // Moving by keys leaves exactly one photo selected.
        QCOMPARE(list->selectedItems().size(), 1);
        // The zoom stays with the next photo.
        QCOMPARE(Shown(), ShownSize(Form().EditorBitmap.size(), 0.75));

        // With the editor hidden behind another tab, the list keeps its own keys.
        Form().sPageControl1->setCurrentIndex(1);
        // Index 1 of sPageControl1 hides the editor, so Alt+Right no longer changes the current
        // photo.
        QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(Form().CurrentPhoto, &Photo(0));

        // Key names read as the window shows them, in Russian.
        const auto key = [](auto combination) {
            // NativeText gives the key names as the running locale shows them to the user.
            return QKeySequence(combination).toString(QKeySequence::NativeText);
        };
        const QList<std::pair<QToolButton*, QString>> tooltips = {
            {Form().sButtonZoomFit, key(Qt::CTRL | Qt::Key_0)},
            {Form().sButtonZoom100, key(Qt::CTRL | Qt::Key_1)},
            {Form().sButtonZoomIn, key(Qt::CTRL | Qt::Key_Equal)},
            {Form().sButtonZoomIn, QStringLiteral("Ctrl + колесо мыши")},
            {Form().sButtonZoomOut, key(Qt::CTRL | Qt::Key_Minus)},
            {Form().sButtonPrevPhoto, key(Qt::ALT | Qt::Key_Left)},
            {Form().sButtonPrevPhoto, QStringLiteral("Page Up")},
            {Form().sButtonNextPhoto, key(Qt::ALT | Qt::Key_Right)},
            {Form().sButtonNextPhoto, QStringLiteral("Page Down")},
        };
        // Each pair checks one substring, so a button listed twice must name both of its
        // alternatives.
        for (const auto& [button, keys] : tooltips)
            QVERIFY2(button->toolTip().contains(keys), qPrintable(button->toolTip()));
    }
};

}  // namespace lisko

int main(int argc, char* argv[]) {
    return lisko::test::RunWindowTest(argc, argv,
                                      [] { return std::make_unique<lisko::ZoomTest>(); });
}

#include "ZoomTest.moc"
