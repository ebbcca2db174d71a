#include <gtest/gtest.h>

#include <string>

#include <ostream>

#include "editor/EditorModel.h"
#include "editor/SheetHandles.h"

namespace lisko {
namespace {

struct MappingCase {
    const char* name;
    double zoom;
    QPoint shown;
    QPoint pixel;
    QPointF point;
};

class PictureMappingAt : public ::testing::TestWithParam<MappingCase> {};

// A 100 x 60 picture. At 1:1, today's only zoom, a shown point is its own pixel and a corner goes
// to that pixel's centre; at other zooms the pixel is the one the shown point lies on. A corner
// never leaves the picture.
TEST_P(PictureMappingAt, FindsThePicturePixel) {
    const MappingCase& c = GetParam();
    const PictureMapping mapping(QSize(100, 60), c.zoom);
    EXPECT_EQ(mapping.PixelAt(c.shown), c.pixel);
    EXPECT_EQ(mapping.PointAt(c.shown), c.point);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, PictureMappingAt,
    ::testing::Values(MappingCase{"OneToOne", 1.0, {37, 59}, {37, 59}, {37.5, 59.5}},
                      MappingCase{"OneToOneOrigin", 1.0, {0, 0}, {0, 0}, {0.5, 0.5}},
                      MappingCase{"OneToOneLeftOfThePicture", 1.0, {-3, 10}, {-3, 10}, {0, 10.5}},
                      MappingCase{"OneToOneBelowThePicture", 1.0, {99, 75}, {99, 75}, {99.5, 60}},
                      MappingCase{"Double", 2.0, {5, 7}, {2, 3}, {2.75, 3.75}},
                      MappingCase{"Half", 0.5, {3, 4}, {6, 8}, {7, 9}},
                      MappingCase{"DoubleLeftOfThePicture", 2.0, {-1, 0}, {-1, 0}, {0, 0.25}}),
    [](const auto& row) { return std::string(row.param.name); });

TLiskoData Photo() {
    TLiskoData photo;
    photo.WorkFile = QStringLiteral("/scratch/1.jpg");
    photo.Straighten = true;
    photo.SheetCorners = SheetQuad{QPointF(1, 1), QPointF(9, 1), QPointF(9, 9), QPointF(1, 9)};
    return photo;
}

TEST(EditorControls, WriteEachSettingIntoItsField) {
    // Each control's value goes into its own field, and back.
    ControlValues values{};
    for (const auto& [setting, value] : {std::pair{Setting::Type, 1},
                                         {Setting::Rotation, 3},
                                         {Setting::Brightness, -7},
                                         {Setting::Contrast, 12},
                                         {Setting::CropLeft, 10},
                                         {Setting::CropRight, 20},
                                         {Setting::CropTop, 30},
                                         {Setting::CropBottom, 40}}) {
        values[static_cast<std::size_t>(setting)] = value;
    }
    const std::optional<TLiskoData> changed = WithControls(Photo(), values);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->ImageType, 1);
    EXPECT_EQ(changed->Rotation, 3);
    EXPECT_EQ(changed->Brightness, -7);
    EXPECT_EQ(changed->Contrast, 12);
    EXPECT_EQ(changed->CropLeft, 10);
    EXPECT_EQ(changed->CropRight, 20);
    EXPECT_EQ(changed->CropTop, 30);
    EXPECT_EQ(changed->CropBottom, 40);
    EXPECT_EQ(ControlsOf(*changed), values);
    // What the controls do not show stays.
    EXPECT_EQ(changed->WorkFile, Photo().WorkFile);
    EXPECT_EQ(changed->SheetCorners, Photo().SheetCorners);
    EXPECT_TRUE(changed->Straighten);
}

struct CropCase {
    const char* name;
    int left, right, top, bottom;
    bool accepted;
};

class EditorCrops : public ::testing::TestWithParam<CropCase> {};

// Two crops of one axis that leave nothing are refused and the photo stays as it was.
TEST_P(EditorCrops, AreRefusedWhenNothingWouldBeLeft) {
    const CropCase& c = GetParam();
    ControlValues values{};
    values[static_cast<std::size_t>(Setting::CropLeft)] = c.left;
    values[static_cast<std::size_t>(Setting::CropRight)] = c.right;
    values[static_cast<std::size_t>(Setting::CropTop)] = c.top;
    values[static_cast<std::size_t>(Setting::CropBottom)] = c.bottom;
    EXPECT_EQ(WithControls(Photo(), values).has_value(), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Axes, EditorCrops,
                         ::testing::Values(CropCase{"Leaves", 50, 49, 49, 50, true},
                                           CropCase{"Horizontal", 50, 50, 0, 0, false},
                                           CropCase{"Vertical", 0, 0, 50, 50, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(EditorRightClick, CropsTheNearestEdgeAndNothingOnATie) {
    TLiskoData photo = Photo();
    CropAtClick(photo, {950, 700}, {1000, 1500});
    EXPECT_EQ(photo.CropRight, 5);
    const TLiskoData before = photo;
    CropAtClick(photo, {500, 500}, {1000, 1000});  // the centre: all edges equally near
    EXPECT_EQ(photo, before);
}

TEST(EditorCropBands, KeepTheMiddle) {
    TLiskoData photo;
    photo.CropLeft = 10;
    photo.CropRight = 20;
    photo.CropTop = 5;
    photo.CropBottom = 0;
    EXPECT_EQ(KeptRect(photo, {1000, 1500}), QRect(100, 75, 700, 1425));
    EXPECT_EQ(KeptRect(TLiskoData(), {1000, 1500}), QRect(0, 0, 1000, 1500));
}

struct EdgeDragCase {
    const char* name;
    double zoom;
    int left, right, top, bottom;  // the photo's crops before the drag
    QPoint press;                  // on the shown picture
    std::optional<Edge> edge;      // the edge the press grabs
    QPoint to;                     // where the pointer is dragged
    int percent;                   // the crop the drag ends at
};

class CropEdgeDragOn : public ::testing::TestWithParam<EdgeDragCase> {};

// A 1000 x 1500 picture. A press within reach of a band's inner edge, or of the picture's edge on
// a side without crop, grabs the nearest one; the drag snaps to the whole percent nearest the
// pointer, kept within the field's range and short of the opposite crop. The photo keeps its crop
// until the release hands the new one back.
TEST_P(CropEdgeDragOn, GrabsSnapsAndClamps) {
    const EdgeDragCase& c = GetParam();
    TLiskoData photo;
    photo.CropLeft = c.left;
    photo.CropRight = c.right;
    photo.CropTop = c.top;
    photo.CropBottom = c.bottom;
    const TLiskoData before = photo;
    const PictureMapping mapping(QSize(1000, 1500), c.zoom);
    EXPECT_EQ(CropEdgeAt(photo, mapping, c.press), c.edge);

    CropEdgeDrag drag;
    ASSERT_EQ(drag.Grab(photo, mapping, c.press), c.edge.has_value());
    if (!c.edge) {
        EXPECT_FALSE(drag.MoveTo(photo, mapping, c.to));
        EXPECT_EQ(drag.Shown(photo), before);
        return;
    }
    EXPECT_EQ(drag.Dragged().edge, *c.edge);
    EXPECT_EQ(drag.Dragged().percent, photo.*Describe(CropSetting(*c.edge)).field);
    EXPECT_EQ(drag.MoveTo(photo, mapping, c.to),
              c.percent != photo.*Describe(CropSetting(*c.edge)).field);
    TLiskoData shown = before;
    ApplyEdgeCrop(shown, EdgeCrop{*c.edge, c.percent});
    EXPECT_EQ(drag.Shown(photo), shown);
    EXPECT_EQ(photo, before);
    const EdgeCrop released = drag.Release();
    EXPECT_EQ(released.edge, *c.edge);
    EXPECT_EQ(released.percent, c.percent);
    EXPECT_FALSE(drag.Dragging());
    EXPECT_EQ(drag.Shown(photo), before);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CropEdgeDragOn,
    ::testing::Values(
        EdgeDragCase{"LeftWithoutCrop", 1, 0, 0, 0, 0, {2, 700}, Edge::Left, {120, 700}, 12},
        EdgeDragCase{"LeftBand", 1, 10, 0, 0, 0, {103, 700}, Edge::Left, {250, 700}, 25},
        EdgeDragCase{"RightWithoutCrop", 1, 0, 0, 0, 0, {996, 700}, Edge::Right, {900, 700}, 10},
        EdgeDragCase{"RightBand", 1, 0, 20, 0, 0, {797, 700}, Edge::Right, {640, 700}, 36},
        EdgeDragCase{"TopWithoutCrop", 1, 0, 0, 0, 0, {500, 1}, Edge::Top, {500, 151}, 10},
        EdgeDragCase{"TopBand", 1, 0, 0, 7, 0, {500, 110}, Edge::Top, {500, 20}, 1},
        EdgeDragCase{"BottomWithoutCrop", 1, 0, 0, 0, 0, {10, 1497}, Edge::Bottom, {10, 1320}, 12},
        EdgeDragCase{"BottomBand", 1, 0, 0, 0, 6, {500, 1412}, Edge::Bottom, {500, 1200}, 20},
        EdgeDragCase{"BackToWhereItWas", 1, 10, 0, 0, 0, {100, 700}, Edge::Left, {101, 900}, 10},
        // The reach is in screen pixels: 6 of them are 24 picture pixels at 25 %, 1.5 at 400 %.
        EdgeDragCase{"QuarterWithinReach", 0.25, 10, 0, 0, 0, {30, 100}, Edge::Left, {60, 100}, 24},
        EdgeDragCase{"QuarterOutOfReach", 0.25, 10, 0, 0, 0, {32, 100}, {}, {60, 100}, 0},
        EdgeDragCase{"HalfRightBand", 0.5, 0, 10, 0, 0, {447, 300}, Edge::Right, {400, 300}, 20},
        EdgeDragCase{
            "FourTimesWithinReach", 4, 0, 0, 0, 0, {3994, 2000}, Edge::Right, {3600, 2000}, 10},
        EdgeDragCase{"FourTimesOutOfReach", 4, 10, 0, 0, 0, {407, 2000}, {}, {600, 2000}, 0},
        // Clamped to the field's range, and short of the opposite crop.
        EdgeDragCase{"AtTheLargestCrop", 1, 0, 0, 0, 0, {2, 700}, Edge::Left, {900, 700}, 50},
        EdgeDragCase{"OutOfThePicture", 1, 10, 0, 0, 0, {101, 700}, Edge::Left, {-40, 700}, 0},
        EdgeDragCase{
            "BottomOutOfThePicture", 1, 0, 0, 0, 6, {500, 1410}, Edge::Bottom, {500, 1800}, 0},
        EdgeDragCase{"PastTheOppositeBand", 1, 0, 50, 0, 0, {2, 700}, Edge::Left, {800, 700}, 49},
        EdgeDragCase{
            "TopPastTheBottomBand", 1, 0, 0, 10, 30, {500, 148}, Edge::Top, {500, 1400}, 50},
        EdgeDragCase{
            "RightPastTheLeftBand", 1, 40, 0, 0, 0, {998, 700}, Edge::Right, {100, 700}, 50},
        // Away from every edge, or beyond the end of a side band's edge, nothing is grabbed; at a
        // corner the nearer edge is.
        EdgeDragCase{"Middle", 1, 10, 10, 10, 10, {500, 700}, {}, {600, 700}, 0},
        EdgeDragCase{
            "InTheTopBandBesideTheLeftEdge", 1, 10, 0, 20, 0, {101, 100}, {}, {300, 100}, 0},
        EdgeDragCase{"CornerNearerTheTop", 1, 10, 0, 10, 0, {102, 149}, Edge::Top, {102, 300}, 20}),
    [](const auto& row) { return std::string(row.param.name); });

class SheetDrag : public ::testing::TestWithParam<Turn> {};

// The corners shown on the turned picture go back unchanged when nothing moved, and a dragged
// corner comes back to the photo's pixels through the same turn.
TEST_P(SheetDrag, HandsTheCornersBackInTheWorkingCopysPixels) {
    const QSize working(120, 90);
    TLiskoData photo = Photo();
    photo.Rotation = static_cast<std::int32_t>(GetParam());
    photo.SheetCorners =
        SheetQuad{QPointF(10, 12), QPointF(100, 8), QPointF(110, 80), QPointF(6, 70)};

    SheetHandleDrag drag;
    drag.Show(photo, working);
    EXPECT_EQ(drag.Corners(), TurnQuad(*photo.SheetCorners, GetParam(), working));
    EXPECT_FALSE(drag.Grab(QPointF(-100, -100)));
    drag.MoveTo(QPointF(50, 50));  // nothing grabbed: nothing moves
    EXPECT_EQ(drag.Release(photo, working), *photo.SheetCorners);

    drag.Show(photo, working);
    const QPointF third = drag.Corners()[2];
    ASSERT_TRUE(drag.Grab(third + QPointF(3, -4)));
    EXPECT_TRUE(drag.Dragging());
    drag.MoveTo(third + QPointF(-5, -6));
    SheetQuad moved = *photo.SheetCorners;
    moved[2] = UnturnPoint(third + QPointF(-5, -6), GetParam(), working);
    EXPECT_EQ(drag.Release(photo, working), moved);
    EXPECT_FALSE(drag.Dragging());
}

INSTANTIATE_TEST_SUITE_P(Turns, SheetDrag,
                         ::testing::Values(Turn::None, Turn::Clockwise, Turn::Anticlockwise,
                                           Turn::HalfTurn));

struct FitCase {
    const char* name;
    QSize picture;
    QSize box;
    QSize shown;
};

class FittedPicture : public ::testing::TestWithParam<FitCase> {};

// Fitted, the whole picture is shown inside the box and fills it along one side; a picture a
// pixel wide or high keeps that pixel, and a small one grows no further than the largest step.
TEST_P(FittedPicture, FillsTheBoxAlongOneSide) {
    const FitCase& c = GetParam();
    const double zoom = FitZoom(c.picture, c.box);
    const QSize shown = ShownSize(c.picture, zoom);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.width(), c.box.width());
    EXPECT_LE(shown.height(), c.box.height());
    // Every shown pixel, the last ones included, maps into the picture.
    const PictureMapping mapping(c.picture, zoom);
    const QPoint last = mapping.PixelAt({shown.width() - 1, shown.height() - 1});
    EXPECT_TRUE(QRect(QPoint(0, 0), c.picture).contains(last)) << last.x() << ", " << last.y();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FittedPicture,
    ::testing::Values(FitCase{"Portrait", {1125, 1500}, {512, 624}, {468, 624}},
                      FitCase{"Landscape", {1500, 1125}, {512, 624}, {512, 384}},
                      FitCase{"OnePixelWide", {1, 2000}, {512, 624}, {1, 624}},
                      FitCase{"OnePixelHigh", {2000, 1}, {512, 624}, {512, 1}},
                      FitCase{"ExactlyTheBox", {512, 624}, {512, 624}, {512, 624}},
                      FitCase{"SmallGrowsToTheLargestStep", {10, 10}, {512, 624}, {40, 40}}),
    [](const auto& row) { return std::string(row.param.name); });

struct StepCase {
    const char* name;
    double shown;
    int in;
    int out;
};

class ZoomSteps : public ::testing::TestWithParam<StepCase> {};

// From a step the next one is taken; from a fitted zoom between steps, the steps on either side;
// the ends stay put.
TEST_P(ZoomSteps, GoToTheNeighbouringStep) {
    const StepCase& c = GetParam();
    EXPECT_EQ(EditorZoom::StepIn(c.shown), (EditorZoom{.percent = c.in}));
    EXPECT_EQ(EditorZoom::StepOut(c.shown), (EditorZoom{.percent = c.out}));
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomSteps,
                         ::testing::Values(StepCase{"OneToOne", 1.0, 125, 75},
                                           StepCase{"Fitted", 0.416, 50, 33},
                                           StepCase{"HairBelowAStep", 0.4999, 67, 33},
                                           StepCase{"Smallest", 0.25, 33, 25},
                                           StepCase{"BelowTheSmallest", 0.1, 25, 25},
                                           StepCase{"Largest", 4.0, 400, 300}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(EditorZoomText, ReadsBackWhatItWroteAndOneToOneForAnythingElse) {
    for (const EditorZoom zoom : {EditorZoom{.fit = true}, EditorZoom{.percent = 25},
                                  EditorZoom{.percent = 100}, EditorZoom{.percent = 400}}) {
        EXPECT_EQ(EditorZoom::FromText(zoom.ToText()), zoom) << zoom.ToText().toStdString();
    }
    for (const char* text : {"", "37", "1000", "-100", "Fit", "100 %"})
        EXPECT_EQ(EditorZoom::FromText(QString::fromLatin1(text)), EditorZoom{}) << text;
}

}  // namespace
}  // namespace lisko
