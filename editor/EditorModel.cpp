/*
 * Converts between points of the zoomed picture and the picture's own pixels, chooses zoom steps
 * and fitted zooms, and copies settings between a photo and the controls' value array. Crop edges
 * are found under the pointer in screen pixels and moved in whole percents of their side.
 * CropEdgeDrag holds one edge's crop from a successful Grab to Release: MoveTo recomputes it from
 * the pointer, and Shown lays it over a copy of the photo. SheetHandleDrag keeps the corners in
 * turned-picture coordinates from Show, moves the grabbed one, and turns them back on Release.
 */
#include "editor/EditorModel.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "editor/EditorGeometry.h"
#include "editor/SheetHandles.h"

namespace lisko {

PictureMapping::PictureMapping(QSize picture, double zoom) : picture_(picture), zoom_(zoom) {}

QPoint PictureMapping::PixelAt(QPoint shown) const {
    // Floor rather than truncation, so a point left of or above the picture gives a negative
    // pixel; at zoom 2, shown x 5 gives 2.5 and so pixel 2.
    return {static_cast<int>(std::floor(shown.x() / zoom_)),
            static_cast<int>(std::floor(shown.y() / zoom_))};
}

QPointF PictureMapping::PointAt(QPoint shown) const {
    // Adding half a pixel aims at the screen pixel's centre: at zoom 2, shown x 5 gives 5.5 / 2 =
    // 2.75, then it is clamped to 0 through the picture's width.
    return {std::clamp((shown.x() + 0.5) / zoom_, 0.0, static_cast<double>(picture_.width())),
            std::clamp((shown.y() + 0.5) / zoom_, 0.0, static_cast<double>(picture_.height()))};
}

QString EditorZoom::ToText() const {
    return fit ? QStringLiteral("fit") : QString::number(percent);
}

EditorZoom EditorZoom::FromText(const QString& text) {
    if (text == QStringLiteral("fit")) return {.fit = true};
    bool number = false;
    const int percent = text.toInt(&number);
    // Only a number that is one of kZoomSteps is taken; anything else falls to the default, not
    // fitted at 100.
    if (number && std::ranges::find(kZoomSteps, percent) != kZoomSteps.end())
        return {.percent = percent};
    return {};
}

EditorZoom EditorZoom::StepIn(double shown) {
    // A zoom a hair off a step, as a fitted one may be, counts as that step.
    const double percent = shown * 100 + 0.5;
    const auto next = std::ranges::find_if(kZoomSteps, [&](int step) { return step > percent; });
    // From 4.0, 400.5 exceeds every step, so the result stays at the last one, 400.
    return {.percent = next == kZoomSteps.end() ? kZoomSteps.back() : *next};
}

EditorZoom EditorZoom::StepOut(double shown) {
    // From 1.0 this gives 99.5 and the reverse search finds 75; from 0.25 nothing is below 24.5,
    // so it stays at 25.
    const double percent = shown * 100 - 0.5;
    const auto next = std::ranges::find_if(kZoomSteps | std::views::reverse,
                                           [&](int step) { return step < percent; });
    return {.percent = next == std::ranges::rend(kZoomSteps) ? kZoomSteps.front() : *next};
}

double FitZoom(QSize picture, QSize box) {
    // An empty picture or box has no ratio to take, so 1:1 is returned.
    if (picture.isEmpty() || box.isEmpty()) return 1.0;
    // The smaller ratio fits both sides: a 2000x1000 picture in a 500x400 box gives min(0.25, 0.4)
    // = 0.25.
    const double zoom = std::min(static_cast<double>(box.width()) / picture.width(),
                                 static_cast<double>(box.height()) / picture.height());
    return std::min(zoom, kZoomSteps.back() / 100.0);
}

QSize ShownSize(QSize picture, double zoom) {
    // For example a 3-pixel side at 0.25 rounds to 1, and one at 0.1 would round to 0 and is
    // raised to 1.
    return {std::max(1, static_cast<int>(std::lround(picture.width() * zoom))),
            std::max(1, static_cast<int>(std::lround(picture.height() * zoom)))};
}

ControlValues ControlsOf(const TLiskoData& photo) {
    ControlValues values{};
    for (std::size_t i = 0; i < kPhotoSettings.size(); ++i)
        values[i] = photo.*kPhotoSettings[i].field;
    return values;
}

std::optional<TLiskoData> WithControls(const TLiskoData& photo, const ControlValues& values) {
    const auto value = [&](Setting setting) { return values[static_cast<std::size_t>(setting)]; };
    // The crops are checked before the copy, so a refused change leaves nothing half-applied.
    if (!CropsLeavePicture(value(Setting::CropLeft), value(Setting::CropRight)) ||
        !CropsLeavePicture(value(Setting::CropTop), value(Setting::CropBottom))) {
        return std::nullopt;
    }
    TLiskoData changed = photo;
    for (std::size_t i = 0; i < kPhotoSettings.size(); ++i)
        changed.*kPhotoSettings[i].field = values[i];
    return changed;
}

void CropAtClick(TLiskoData& photo, QPoint pixel, QSize picture) {
    // CropFromClick gives nothing for a click equally near two edges, and the photo is then left
    // as it was.
    if (const auto crop = CropFromClick(pixel.x(), pixel.y(), picture.width(), picture.height())) {
        ApplyEdgeCrop(photo, *crop);
    }
}

QRect KeptRect(const TLiskoData& photo, QSize picture) {
    const int w = picture.width();
    const int h = picture.height();
    const CropPixels crop = CropAmounts(photo, w, h);
    // For example a width of 1000 with 100 cropped left and 50 right keeps x 100 and a width of
    // 850.
    return {crop.left, crop.top, w - crop.left - crop.right, h - crop.top - crop.bottom};
}

namespace {

// By Edge: the field of its crop, and the edge across the picture from it.
constexpr std::array<Setting, 4> kEdgeSettings{Setting::CropLeft, Setting::CropRight,
                                               Setting::CropTop, Setting::CropBottom};
// Both tables are indexed by Edge in the order Left, Right, Top, Bottom.
constexpr std::array<Edge, 4> kOppositeEdges{Edge::Right, Edge::Left, Edge::Bottom, Edge::Top};

Edge Opposite(Edge edge) {
    return kOppositeEdges[static_cast<std::size_t>(edge)];
}

int CropOf(const TLiskoData& photo, Edge edge) {
    return photo.*Describe(CropSetting(edge)).field;
}

}  // namespace

Setting CropSetting(Edge edge) {
    return kEdgeSettings[static_cast<std::size_t>(edge)];
}

std::optional<Edge> CropEdgeAt(const TLiskoData& photo, const PictureMapping& mapping,
                               QPoint shown) {
    // An empty picture has no edges to grab.
    if (mapping.Picture().isEmpty()) return std::nullopt;
    const double zoom = mapping.Zoom();
    const QRect kept = KeptRect(photo, mapping.Picture());
    const double width = mapping.Picture().width();
    // The pointer stands at the centre of the screen pixel under it.
    const double x = shown.x() + 0.5;
    const double y = shown.y() + 0.5;
    std::optional<Edge> nearest;
    double nearestDistance = 0;
    // An edge at `at` across the pointer's way, drawn from `from` to `to` along it; all in picture
    // pixels, compared on the screen.
    const auto consider = [&](Edge edge, double across, double at, double along, double from,
                              double to) {
        // The edge's picture coordinate is scaled to the screen: at zoom 2 a left edge at 100 sits
        // at 200, and a pointer at shown x 203 (203.5) is 3.5 away, within kEdgeGrab.
        const double distance = std::abs(across - at * zoom);
        if (distance > kEdgeGrab || along < from * zoom - kEdgeGrab ||
            along > to * zoom + kEdgeGrab) {
            return;
        }
        // Only a strictly nearer edge replaces the one found, so on a tie the one considered first
        // wins.
        if (!nearest || distance < nearestDistance) {
            nearest = edge;
            nearestDistance = distance;
        }
    };
    // The top and bottom bands run the picture's whole width, the side bands between them.
    consider(Edge::Left, x, kept.left(), y, kept.top(), kept.top() + kept.height());
    // left plus width, not QRect::right(), which is one pixel less, so the edge lies past the last
    // kept pixel.
    consider(Edge::Right, x, kept.left() + kept.width(), y, kept.top(), kept.top() + kept.height());
    consider(Edge::Top, y, kept.top(), x, 0, width);
    consider(Edge::Bottom, y, kept.top() + kept.height(), x, 0, width);
    return nearest;
}

int CropPercentAt(const TLiskoData& photo, Edge edge, const PictureMapping& mapping, QPoint shown) {
    const bool across = edge == Edge::Left || edge == Edge::Right;
    const int side = across ? mapping.Picture().width() : mapping.Picture().height();
    // With no side to measure, the crop is left as it stands.
    if (side <= 0) return CropOf(photo, edge);
    const QPoint pixel = mapping.PixelAt(shown);
    const double centre = (across ? pixel.x() : pixel.y()) + 0.5;
    // For example a right edge on a side of 1000 with the pointer over pixel 899 gives centre
    // 899.5, 100.5 from the right, and lround(10.05) is 10.
    const double fromSide = edge == Edge::Left || edge == Edge::Top ? centre : side - centre;
    const SettingDescription& field = Describe(CropSetting(edge));
    // The largest crop beside the opposite one that still leaves some of the picture.
    const int opposite = CropOf(photo, Opposite(edge));
    int largest = field.maximum;
    // Steps down from the field's maximum until this crop and the opposite one still leave
    // picture, stopping at the minimum.
    while (largest > field.minimum && !CropsLeavePicture(largest, opposite))
        --largest;
    const long percent = std::lround(fromSide * 100 / side);
    return static_cast<int>(std::clamp<long>(percent, field.minimum, largest));
}

bool CropEdgeDrag::Grab(const TLiskoData& photo, const PictureMapping& mapping, QPoint shown) {
    // A press off every edge also clears a drag left from before.
    dragged_.reset();
    if (const std::optional<Edge> edge = CropEdgeAt(photo, mapping, shown))
        dragged_ = EdgeCrop{*edge, CropOf(photo, *edge)};
    return dragged_.has_value();
}

bool CropEdgeDrag::MoveTo(const TLiskoData& photo, const PictureMapping& mapping, QPoint shown) {
    if (!dragged_) return false;
    const int percent = CropPercentAt(photo, dragged_->edge, mapping, shown);
    const bool changed = percent != dragged_->percent;
    dragged_->percent = percent;
    return changed;
}

TLiskoData CropEdgeDrag::Shown(TLiskoData photo) const {
    // The photo arrives as a copy, so only the returned one carries the dragged crop.
    if (dragged_) ApplyEdgeCrop(photo, *dragged_);
    return photo;
}

EdgeCrop CropEdgeDrag::Release() {
    // Release reads the held crop directly, so it must follow a successful Grab and come before
    // any Drop.
    const EdgeCrop released = *dragged_;
    dragged_.reset();
    return released;
}

void SheetHandleDrag::Show(const TLiskoData& photo, QSize working) {
    // Dereferences SheetCorners, so the photo must have corners.
    shown_ = TurnQuad(*photo.SheetCorners, photo.TurnOf(), working);
}

bool SheetHandleDrag::Grab(QPointF at, double zoom) {
    // A press away from every handle clears any corner grabbed before.
    dragged_ = HandleAt(shown_, at, zoom);
    return dragged_.has_value();
}

void SheetHandleDrag::MoveTo(QPointF at) {
    if (dragged_) shown_[static_cast<std::size_t>(*dragged_)] = at;
}

SheetQuad SheetHandleDrag::Release(const TLiskoData& photo, QSize working) {
    dragged_.reset();
    // The corners go back from the turned picture to the working copy's pixels.
    return UnturnQuad(shown_, photo.TurnOf(), working);
}

}  // namespace lisko
