/*
 * Drives the main window's sheet straightening through its real widgets, with each test getting a
 * fresh window from a WindowFixture and fake dialogs. initTestCase writes the scene photos once
 * into a temporary folder shared by all tests. init builds a new fixture and cleanup destroys it.
 * AddPhotos queues the file paths as the fake file dialog's answer before clicking the add button.
 * The tests then click the two straightening check boxes, send mouse presses, moves and releases
 * to the editor picture, and compare the photo's stored corners, crop, thumbnail and the shown
 * pixmap.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include "app/Program.h"
#include "app/tests/WindowFixture.h"
#include "app/tests/WindowTestMain.h"
#include "editor/EditorModel.h"
#include "editor/SheetHandles.h"
#include "editor/Unit2.h"
#include "photo/Sheet.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/SheetPhotos.h"

namespace lisko {

// Straightening the photographed sheet in the editor: the check boxes, the corner handles and
// apply-to-many, driven through the real controls of the main window.
class SheetEditorTest : public QObject {
    Q_OBJECT

private:
    // Holds the scene photos written in initTestCase; it outlives every per-test fixture.
    QTemporaryDir photos_;
    // Reset in init before the fixture is built on it; answers are queued here and messages shown
    // by the window are recorded here.
    test::FakeDialogs dialogs_;
    // Optional so each test gets its own window: init emplaces it and cleanup resets it.
    std::optional<test::WindowFixture> fixture_;

    TForm1& Form() { return fixture_->Windows().form1; }
    TLisko& Photo(int i) { return Form().Photos().Photo(i); }
    // Reads back the pixmap currently set on the editor label, handles and all.
    QImage Shown() const { return fixture_->Windows().form1.Image1->pixmap().toImage(); }

    // The list sorts by path: a_, b_, c_ keep the scenes in this order.
    static QString FileName(const QString& scene) {
        // Only the names in kScenes work here: "wood_desk_perspective" has place 1, so the letter
        // is 'b' and the file is "b_wood_desk_perspective.jpg".
        const qsizetype place = kScenes.indexOf(scene);
        return QStringLiteral("%1_%2.jpg").arg(QLatin1Char("abc"[place])).arg(scene);
    }
    // The order here fixes each scene's prefix letter, and so its row in the sorted list.
    inline static const QStringList kScenes = {QStringLiteral("plain_desk"),
                                               QStringLiteral("wood_desk_perspective"),
                                               QStringLiteral("empty_desk")};

    // Checks afterwards that the list holds exactly as many photos as scenes were asked for.
    void AddPhotos(const QStringList& scenes) {
        QStringList paths;
        for (const QString& scene : scenes)
            paths << photos_.filePath(FileName(scene));
        // The paths go in as one answer, queued before the click that opens the file dialog.
        dialogs_.answers.push_back(paths);
        QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
        QCOMPARE(Form().Photos().Count(), static_cast<int>(scenes.size()));
    }

    // Clearing first leaves exactly one row selected, and the check confirms the selection made
    // that photo current.
    void Select(int i) {
        Form().fileView->clearSelection();
        Form().fileView->topLevelItem(i)->setSelected(true);
        QCOMPARE(Form().CurrentPhoto, &Photo(i));
    }

    // The corners as the editor shows them, on the turned picture.
    SheetQuad ShownCorners(const TLisko& photo) {
        // Stored corners are in the working copy's pixels; TurnQuad maps them onto the picture as
        // turned for display, where the mouse acts.
        return TurnQuad(*photo.SheetCorners, photo.TurnOf(), photo.WorkingSize());
    }

    // Press, one move, release: the move is built by hand so that it carries the held left button
    // in its buttons.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Form().Image1, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Form().Image1->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form().Image1, &move);
        QTest::mouseRelease(Form().Image1, Qt::LeftButton, {}, to);
    }

private slots:
    void initTestCase() {
        QVERIFY(photos_.isValid());
        // Writes only the scenes listed in kScenes, under the names FileName gives them.
        for (const test::SheetScene& scene : test::SheetScenes()) {
            if (kScenes.contains(scene.name))
                test::SaveSheetPhoto(scene, photos_.filePath(FileName(scene.name)));
        }
    }

    void init() {
        // A fresh FakeDialogs comes first, since the new fixture is built on dialogs_.
        dialogs_ = test::FakeDialogs();
        fixture_.emplace(dialogs_);
        Form().show();
        // Every test starts on page 0 of sPageControl2.
        Form().sPageControl2->setCurrentIndex(0);
    }

    void cleanup() { fixture_.reset(); }

    void turningOnFindsTheSheetAndShowsItsHandles() {
        AddPhotos({QStringLiteral("plain_desk")});
        Select(0);
        QVERIFY(!Form().sCheckBoxStraighten->isChecked());
        QVERIFY(!Form().sCheckBoxStraightView->isEnabled());
        // Kept to show the click redraws the thumbnail.
        const QImage before = Photo(0).Thumbnail;

        Form().sCheckBoxStraighten->click();
        QVERIFY(Photo(0).Straighten);
        QVERIFY(Photo(0).SheetCorners);
        QVERIFY(Form().sCheckBoxStraightView->isEnabled());
        QVERIFY(Photo(0).Thumbnail != before);
        // The whole unstraightened photo, with a handle drawn over each corner.
        const QImage shown = Shown();
        // With only the first box on, the editor shows the whole working copy, not the
        // straightened sheet.
        QCOMPARE(shown.size(), Photo(0).WorkingSize());
        const QImage clean = Form().EditorBitmap;
        for (const QPointF& corner : ShownCorners(Photo(0))) {
            // A point one handle radius right of each corner, on the handle's ring; EditorBitmap
            // lacks the handles, so a drawn handle makes the pixels differ.
            const QPoint ring = (corner + QPointF(kHandleRadius, 0)).toPoint();
            QVERIFY2(shown.pixel(ring) != clean.pixel(ring), "no handle drawn at a corner");
        }

        // The second box shows what prints: the straightened sheet.
        Form().sCheckBoxStraightView->click();
        // The shown picture takes the size the four corners straighten to.
        QCOMPARE(Shown().size(), StraightenedSize(*Photo(0).SheetCorners));

        const QImage straightened = Photo(0).Thumbnail;
        Form().sCheckBoxStraighten->click();
        QVERIFY(!Photo(0).Straighten);
        // Turning off keeps the found corners, so turning on again need not search anew.
        QVERIFY2(Photo(0).SheetCorners.has_value(), "the corners stay for the next time");
        QCOMPARE(Shown().size(), Photo(0).WorkingSize());
        QVERIFY(Photo(0).Thumbnail != straightened);
    }

    void withoutASheetItSaysSoAndTheBoxGoesBackOff() {
        AddPhotos({QStringLiteral("empty_desk")});
        Select(0);
        Form().sCheckBoxStraighten->click();
        QVERIFY(!Form().sCheckBoxStraighten->isChecked());
        QVERIFY(!Photo(0).Straighten);
        QVERIFY(!Photo(0).SheetCorners);
        // Exactly one message: the failed search is reported once.
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
        QCOMPARE(dialogs_.messages[0].caption, QStringLiteral("Выровнять лист"));
        QVERIFY(dialogs_.messages[0].text.contains(QStringLiteral("не найден")));
    }

    // The landscape photo is shown turned clockwise; the corner moves in the working copy's
    // pixels all the same.
    void draggingAHandleMovesThatCorner_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("corner");
        QTest::newRow("portrait, top-left") << QStringLiteral("plain_desk") << 0;
        // Corner 2 on the photo shown turned, so the drag must be mapped back through the turn.
        QTest::newRow("turned, bottom-right") << QStringLiteral("wood_desk_perspective") << 2;
    }

    void draggingAHandleMovesThatCorner() {
        QFETCH(QString, scene);
        QFETCH(int, corner);
        AddPhotos({scene});
        Select(0);
        Form().sCheckBoxStraighten->click();
        const SheetQuad old = *Photo(0).SheetCorners;
        const QImage thumbnail = Photo(0).Thumbnail;
        // The handle's position on screen, where the drag starts.
        const QPointF from = ShownCorners(Photo(0))[static_cast<std::size_t>(corner)];
        const QPoint to = (from + QPointF(-30, 25)).toPoint();
        // The scroll position is noted to show the handle drag did not scroll.
        QScrollBar* horizontal = Form().sScrollBox1->horizontalScrollBar();
        const int scrolled = horizontal->value();

        Drag(from.toPoint(), to);
        const SheetQuad now = *Photo(0).SheetCorners;
        for (std::size_t i = 0; i < 4; ++i) {
            if (static_cast<int>(i) == corner) {
                // The release pixel's centre, (0.5, 0.5) past its top-left, mapped back into
                // working-copy pixels; the corner must land within 0.01 of it.
                const QPointF expected = UnturnPoint(QPointF(to) + QPointF(0.5, 0.5),
                                                     Photo(0).TurnOf(), Photo(0).WorkingSize());
                QVERIFY(QLineF(now[i], expected).length() < 0.01);
            } else {
                // The other three corners stay exactly where they were.
                QCOMPARE(now[i], old[i]);
            }
        }
        QCOMPARE(horizontal->value(), scrolled);
        // Moving a corner redraws the thumbnail.
        QVERIFY(Photo(0).Thumbnail != thumbnail);
    }

    void leftDragAwayFromTheHandlesStillScrolls() {
        AddPhotos({QStringLiteral("plain_desk")});
        Select(0);
        Form().sCheckBoxStraighten->click();
        const SheetQuad old = *Photo(0).SheetCorners;
        QScrollBar* vertical = Form().sScrollBox1->verticalScrollBar();
        // Needs more than 100 pixels of scroll range so the 60-pixel drag is not clipped.
        QVERIFY(vertical->maximum() > 100);
        // Dragging 60 pixels up, from y 800 to 740, moves the vertical scroll bar from 0 to 60.
        Drag(QPoint(600, 800), QPoint(600, 740));
        QCOMPARE(vertical->value(), 60);
        // A drag started away from every handle leaves the corners alone.
        QCOMPARE(*Photo(0).SheetCorners, old);
    }

    // While the handles are shown the picture has no crop bands and the left button is theirs; with
    // "Результат" the bands are back and their edges drag again.
    void handlesLeaveNoCropEdgeToDrag() {
        AddPhotos({QStringLiteral("plain_desk")});
        Select(0);
        // A 10 % left crop, whose edge would lie at a tenth of the width.
        Form().sSpinEdit3->setValue(10);
        Form().sCheckBoxStraighten->click();
        const QSize shown = Shown().size();
        // Where the 10 % crop edge would be drawn on the unstraightened picture.
        const QPoint edge(shown.width() / 10, shown.height() / 2);
        // A move with no button held, so only the cursor shape reacts.
        const auto hover = [this](QPoint at) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at),
                             Form().Image1->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(Form().Image1, &move);
        };
        hover(edge);
        // The drag cursor, not the horizontal-resize cursor of a crop edge.
        QCOMPARE(Form().Image1->cursor().shape(), Qt::SizeAllCursor);
        Drag(edge, edge + QPoint(60, 0));
        // The crop and its spin box are untouched by the drag.
        QCOMPARE(Photo(0).CropLeft, 10);
        QCOMPARE(Form().sSpinEdit3->value(), 10);

        Form().sCheckBoxStraightView->click();
        // The left edge of the kept band on the straightened picture, half way down.
        const QPoint band(KeptRect(Photo(0), Form().EditorBitmap.size()).left(),
                          Shown().height() / 2);
        hover(band);
        QCOMPARE(Form().Image1->cursor().shape(), Qt::SizeHorCursor);
        // Dropping the edge at a fifth of the width gives a 20 % left crop.
        Drag(band, QPoint(Shown().width() / 5, band.y()));
        QCOMPARE(Photo(0).CropLeft, 20);
        QCOMPARE(Form().sSpinEdit3->value(), 20);
    }

    void aCornerDraggedAcrossTheSheetIsRefused() {
        AddPhotos({QStringLiteral("plain_desk")});
        Select(0);
        Form().sCheckBoxStraighten->click();
        const SheetQuad old = *Photo(0).SheetCorners;
        // The top-left corner taken past the bottom-right one: the edges would cross.
        const SheetQuad shown = ShownCorners(Photo(0));
        // Corner 0 taken to 5 pixels short of corner 2, both in shown coordinates.
        Drag(shown[0].toPoint(), (shown[2] + QPointF(-5, -5)).toPoint());
        // The move is refused: corners unchanged and one message shown.
        QCOMPARE(*Photo(0).SheetCorners, old);
        QCOMPARE(dialogs_.messages.size(), std::size_t{1});
        QVERIFY(dialogs_.messages[0].text.contains(QStringLiteral("Углы оставлены прежними")));
    }

    void applyToManyStraightensEachPhotoAlongItsOwnSheet() {
        AddPhotos({QStringLiteral("plain_desk"), QStringLiteral("wood_desk_perspective"),
                   QStringLiteral("empty_desk")});
        Select(0);
        // Photo 0, the current one, is straightened; its settings are what gets applied.
        Form().sCheckBoxStraighten->click();
        // The fake answer to the apply dialog sets two of its boxes and returns Applied.
        dialogs_.modal = [](QDialog& dialog) {
            auto& form2 = static_cast<TForm2&>(dialog);
            form2.sCheckBox2->setChecked(false);
            form2.sCheckBox5->setChecked(true);
            return TForm2::Applied;
        };
        // sButton1 opens the dialog the answer above handles.
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);

        QVERIFY(Photo(1).Straighten);
        QVERIFY(Photo(1).SheetCorners);
        // Photo 1 gets corners of its own, not a copy of photo 0's.
        QVERIFY(*Photo(1).SheetCorners != *Photo(0).SheetCorners);
        // Photo 2 has no sheet to find, so it stays unstraightened with no corners.
        QVERIFY2(!Photo(2).Straighten, "no sheet on the empty desk");
        QVERIFY(!Photo(2).SheetCorners);
    }
};

}  // namespace lisko

// Runs the test object made by the factory through RunWindowTest.
int main(int argc, char* argv[]) {
    return lisko::test::RunWindowTest(argc, argv,
                                      [] { return std::make_unique<lisko::SheetEditorTest>(); });
}
#include "SheetEditorTest.moc"
