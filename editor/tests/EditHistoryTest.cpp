#include <gtest/gtest.h>

#include <string>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

#include "editor/EditHistory.h"
#include "raster/Jpeg.h"
#include "testsupport/TestRaster.h"

namespace lisko {
namespace {

struct NameCase {
    const char* name;
    void (*change)(TLiskoData& photo);
    const char* expected;
};

class ChangeNames : public ::testing::TestWithParam<NameCase> {};

// A change is named after the one setting it changed, with its new value as the window shows it.
TEST_P(ChangeNames, NameTheSettingAndItsValue) {
    TLiskoData before;
    before.WorkFile = QStringLiteral("/scratch/1.jpg");
    TLiskoData after = before;
    GetParam().change(after);
    EXPECT_EQ(SettingsChangeName(before, after).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ChangeNames,
    ::testing::Values(
        NameCase{"Type", [](TLiskoData& p) { p.ImageType = 1; }, "тип «Ч/Б»"},
        NameCase{"Rotation", [](TLiskoData& p) { p.Rotation = 2; }, "поворот «-90»"},
        NameCase{"RotationOutOfTheList", [](TLiskoData& p) { p.Rotation = 7; }, "поворот «7»"},
        NameCase{"Brightness", [](TLiskoData& p) { p.Brightness = -3; }, "яркость -3"},
        NameCase{"Contrast", [](TLiskoData& p) { p.Contrast = 12; }, "контраст 12"},
        NameCase{"CropLeft", [](TLiskoData& p) { p.CropLeft = 5; }, "подрезка слева 5 %"},
        NameCase{"CropRight", [](TLiskoData& p) { p.CropRight = 50; }, "подрезка справа 50 %"},
        NameCase{"CropTop", [](TLiskoData& p) { p.CropTop = 1; }, "подрезка сверху 1 %"},
        NameCase{"CropBottom", [](TLiskoData& p) { p.CropBottom = 49; }, "подрезка снизу 49 %"},
        NameCase{"Straighten",
                 [](TLiskoData& p) {
                     p.Straighten = true;
                     p.SheetCorners =
                         SheetQuad{QPointF(1, 1), QPointF(9, 1), QPointF(9, 9), QPointF(1, 9)};
                 },
                 "выравнивание листа"},
        NameCase{"Corners",
                 [](TLiskoData& p) {
                     p.SheetCorners =
                         SheetQuad{QPointF(1, 1), QPointF(9, 1), QPointF(9, 9), QPointF(1, 9)};
                 },
                 "углы листа"},
        NameCase{"CornersAndACrop",
                 [](TLiskoData& p) {
                     p.CropTop = 4;
                     p.SheetCorners =
                         SheetQuad{QPointF(1, 1), QPointF(9, 1), QPointF(9, 9), QPointF(1, 9)};
                 },
                 "настройки снимка"},
        NameCase{"TwoCrops",
                 [](TLiskoData& p) {
                     p.CropLeft = 5;
                     p.CropRight = 5;
                 },
                 "настройки снимка"}),
    [](const auto& row) { return std::string(row.param.name); });

// Three small photos on a list, and a history of their changes.
class History : public ::testing::Test {
protected:
    static constexpr int kPhotos = 3;

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (int i = 0; i < kPhotos; ++i) {
            const QString path = dir_.filePath(QStringLiteral("p%1.jpg").arg(i));
            const std::vector<std::uint8_t> jpeg =
                EncodeJpeg(test::PageLike24(40, 60, static_cast<std::uint32_t>(i)), 85);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(jpeg.data()),
                       static_cast<qint64>(jpeg.size()));
            file.close();
            list_.Insert(i, path, std::make_unique<TLisko>(path, dir_.path()));
        }
    }

    TLisko& Photo(int i) { return list_.Photo(i); }
    std::vector<PhotoState> States() { return StatesOf(list_, {&Photo(0), &Photo(1), &Photo(2)}); }

    // Changes a photo's crop and thumbnail as the editor would, and records it as one step.
    void CropLeft(int i, int percent, std::optional<MergeKey> merge = std::nullopt) {
        const std::vector<PhotoState> before = StatesOf(list_, {&Photo(i)});
        Photo(i).CropLeft = percent;
        Photo(i).RenderThumbnail();
        history_.Push(std::make_unique<SettingsStep>(
            SettingsChangeName(before.front().settings, Photo(i)), list_, before, Redraw(), merge));
    }

    SettingsStep::Redraw Redraw() {
        return [this](const std::vector<TLisko*>& photos) { redrawn_.push_back(photos); };
    }

    QTemporaryDir dir_;
    PhotoList list_;
    EditHistory history_;
    std::vector<std::vector<TLisko*>> redrawn_;
};

// A step of several photos takes them all back, settings and thumbnails, and makes them again;
// each time the photos put back are redrawn once, after the stack has moved.
TEST_F(History, UndoAndRedoPutBackSettingsAndThumbnails) {
    const std::vector<PhotoState> before = States();
    for (int i = 0; i < kPhotos; ++i) {
        Photo(i).Brightness = 5;
        Photo(i).CropTop = 10 + i;
        Photo(i).RenderThumbnail();
    }
    const std::vector<PhotoState> after = States();
    ASSERT_NE(before, after);
    history_.Push(std::make_unique<SettingsStep>(QStringLiteral("применение ко многим"), list_,
                                                 before, Redraw()));
    EXPECT_TRUE(redrawn_.empty());  // pushing a made change draws nothing
    EXPECT_EQ(history_.UndoName(), QStringLiteral("применение ко многим"));
    EXPECT_EQ(history_.RedoName(), std::nullopt);

    history_.Undo();
    EXPECT_EQ(States(), before);
    ASSERT_EQ(redrawn_.size(), 1U);
    EXPECT_EQ(redrawn_.back(), (std::vector<TLisko*>{&Photo(0), &Photo(1), &Photo(2)}));
    EXPECT_EQ(history_.UndoName(), std::nullopt);
    EXPECT_EQ(history_.RedoName(), QStringLiteral("применение ко многим"));

    history_.Redo();
    EXPECT_EQ(States(), after);
    EXPECT_EQ(redrawn_.size(), 2U);
}

// Photos keep their ids for as long as the list lives; a removed photo's id is never given again.
TEST_F(History, AStepNeverReachesAPhotoAddedAfterItsOwnWasRemoved) {
    const PhotoId first = list_.Entry(0).id;
    CropLeft(0, 5);
    list_.Remove(0);
    const QString path = dir_.filePath(QStringLiteral("p0.jpg"));
    list_.Insert(0, path, std::make_unique<TLisko>(path, dir_.path()));
    EXPECT_NE(list_.Entry(0).id, first);
    EXPECT_EQ(list_.PhotoWithId(first), nullptr);

    EXPECT_EQ(history_.UndoName(), std::nullopt);
    history_.Undo();
    EXPECT_EQ(Photo(0).CropLeft, 0);
    EXPECT_TRUE(redrawn_.empty());
    EXPECT_EQ(history_.Stack().count(), 0);  // the dead step was dropped on the way
}

// Steps of removed photos are passed over: the names skip them, and undo takes back the next live
// step, dropping the dead ones on the way; a step of several photos puts back those still there.
TEST_F(History, StepsOfRemovedPhotosArePassedOver) {
    const std::vector<PhotoState> before = States();
    CropLeft(0, 3);
    CropLeft(1, 4);
    CropLeft(2, 6);
    const std::vector<PhotoState> cropped = States();
    for (int i = 0; i < kPhotos; ++i)
        Photo(i).Contrast = 2;
    history_.Push(std::make_unique<SettingsStep>(QStringLiteral("применение ко многим"), list_,
                                                 cropped, Redraw()));
    ASSERT_EQ(history_.Stack().count(), 4);

    TLisko* first = &Photo(0);
    list_.Remove(2);
    list_.Remove(1);
    EXPECT_EQ(history_.UndoName(), QStringLiteral("применение ко многим"));
    history_.Undo();
    EXPECT_EQ(redrawn_.back(), std::vector<TLisko*>{first});
    EXPECT_EQ(Photo(0).Contrast, 0);
    EXPECT_EQ(history_.UndoName(), QStringLiteral("подрезка слева 3 %"));
    history_.Undo();
    EXPECT_EQ(Photo(0).CropLeft, 0);
    EXPECT_EQ(Photo(0).Thumbnail, before[0].thumbnail);
    EXPECT_EQ(history_.Stack().count(), 2);  // the two dead steps are gone
    EXPECT_EQ(history_.Stack().index(), 0);
    EXPECT_EQ(history_.UndoName(), std::nullopt);

    history_.Redo();
    EXPECT_EQ(Photo(0).CropLeft, 3);
    EXPECT_EQ(history_.RedoName(), QStringLiteral("применение ко многим"));

    list_.Remove(0);
    EXPECT_EQ(history_.UndoName(), std::nullopt);
    EXPECT_EQ(history_.RedoName(), std::nullopt);
    const std::size_t redraws = redrawn_.size();
    history_.Redo();
    history_.Undo();
    EXPECT_EQ(redrawn_.size(), redraws);
    EXPECT_EQ(history_.Stack().count(), 0);
}

struct MergeCase {
    const char* name;
    std::vector<int> crops;          // typed one after another
    std::vector<int> sessions;       // the typing session of each
    std::vector<std::string> steps;  // the history's steps afterwards, oldest first
};

class Typing : public History, public ::testing::WithParamInterface<MergeCase> {};

// Changes typed into one box in one session make one step named after the last value; a value
// typed back to the start leaves no step; a new session starts a new step.
TEST_P(Typing, MergesOneSessionIntoOneStep) {
    const MergeCase& c = GetParam();
    for (std::size_t i = 0; i < c.crops.size(); ++i) {
        CropLeft(0, c.crops[i],
                 MergeKey{list_.Entry(0).id, static_cast<int>(Setting::CropLeft), c.sessions[i]});
    }
    std::vector<std::string> steps;
    for (int i = 0; i < history_.Stack().count(); ++i)
        steps.push_back(history_.Stack().text(i).toStdString());
    EXPECT_EQ(steps, c.steps);
    while (history_.Stack().canUndo())
        history_.Undo();
    EXPECT_EQ(Photo(0).CropLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Typing,
    ::testing::Values(MergeCase{"DigitByDigit", {1, 15}, {0, 0}, {"подрезка слева 15 %"}},
                      MergeCase{"ArrowHeld", {1, 2, 3, 4}, {0, 0, 0, 0}, {"подрезка слева 4 %"}},
                      MergeCase{"TypedBack", {2, 0}, {0, 0}, {}},
                      MergeCase{"TwoSessions",
                                {1, 2, 7},
                                {0, 0, 1},
                                {"подрезка слева 2 %", "подрезка слева 7 %"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A change with no key never merges, and steps of two photos never merge.
TEST_F(History, OnlyTheSameKeyMerges) {
    CropLeft(0, 1);
    CropLeft(0, 2);
    const int session = 4;
    CropLeft(1, 3, MergeKey{list_.Entry(1).id, static_cast<int>(Setting::CropLeft), session});
    CropLeft(2, 3, MergeKey{list_.Entry(2).id, static_cast<int>(Setting::CropLeft), session});
    EXPECT_EQ(history_.Stack().count(), 4);
}

// The layout's steps show the layout before and after, also through a merge of typing.
TEST(LayoutHistory, UndoAndRedoShowTheLayout) {
    EditHistory history;
    std::vector<PageLayout> shown;
    const auto show = [&shown](const PageLayout& layout) { shown.push_back(layout); };
    const MergeKey typing{.field = 0, .session = 1};
    history.Push(std::make_unique<LayoutStep>(QStringLiteral("строки 1"), PageLayout{},
                                              PageLayout{.rows = 1}, show, typing));
    history.Push(std::make_unique<LayoutStep>(QStringLiteral("строки 4"), PageLayout{.rows = 1},
                                              PageLayout{.rows = 4}, show, typing));
    EXPECT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(history.UndoName(), QStringLiteral("строки 4"));
    history.Undo();
    history.Redo();
    EXPECT_EQ(shown, (std::vector<PageLayout>{PageLayout{}, PageLayout{.rows = 4}}));
}

}  // namespace
}  // namespace lisko
