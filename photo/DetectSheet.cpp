#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <vector>

#include "photo/OpenCvView.h"
#include "photo/Sheet.h"

namespace lisko {

namespace {

// The search runs on a copy of about this longer side: enough to tell the sheet from the desk,
// and it keeps detection cheaper than a rendering. The corners are then fitted on the picture.
constexpr int kSearchSide = 400;
// A sheet covers at least this share of the photo: a page lying far across a desk still does.
constexpr double kSmallestShare = 0.04;
// Each edge of a sheet runs along found edges for at least this share of its length.
constexpr double kLeastEdgeSupport = 0.6;
// A region whose outline runs along the frame for more than this share is cut off by it.
constexpr double kMostOnFrame = 0.02;
// Paper is at least this much brighter, in its darkest channel, than the desk along every edge:
// an off-white desk is about twice that much darker than a sheet on it.
constexpr double kLeastContrast = 10.0;
// A region fills at least this share of the quadrilateral fitted round it.
constexpr double kLeastFill = 0.85;
// A paper edge is a step from paper to desk within a pixel or two; a shadow's edge is a ramp.
// Across an edge, the change over 3 pixels is at least this share of the change over 15.
constexpr double kLeastSharpness = 0.45;
// A step smaller than this, in the darkest channel, is the paper's own grain or the camera's noise.
constexpr double kLeastStep = 12.0;
// When the corners are fitted, at least this share of the points along each edge are found
// sharp and lie within kMostOffLine pixels of the line fitted through them.
constexpr double kLeastSharpShare = 0.5;
constexpr float kMostOffLine = 2.5f;

using Quad = std::array<cv::Point2f, 4>;

struct Candidate {
    Quad corners;
    double area = 0;
};

struct Search {
    cv::Mat whiteness;  // the search copy's darkest channel, blurred
    cv::Mat support;    // its edges, thickened: a fitted side lies within 3 pixels of them
    double area = 0;
    std::vector<Candidate> candidates;
};

cv::Mat Square(int side) {
    return cv::getStructuringElement(cv::MORPH_RECT, {side, side});
}

double OnFrameShare(const std::vector<cv::Point>& contour, cv::Size size) {
    int onFrame = 0;
    for (const cv::Point& p : contour) {
        if (p.x <= 1 || p.y <= 1 || p.x >= size.width - 2 || p.y >= size.height - 2) ++onFrame;
    }
    return contour.empty() ? 1.0 : static_cast<double>(onFrame) / contour.size();
}

std::uint8_t At(const cv::Mat& map, cv::Point2f p) {
    const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, map.cols - 1);
    const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, map.rows - 1);
    return map.at<std::uint8_t>(y, x);
}

// The unit normal of the edge a to b pointing away from the sheet: the corners go round
// clockwise on a picture whose y axis points down, so the outside is on the left of a to b.
cv::Point2f Outward(cv::Point2f a, cv::Point2f b) {
    const cv::Point2f d = b - a;
    const float length = std::hypot(d.x, d.y);
    return {d.y / length, -d.x / length};
}

// The share of points along a to b (ends left out, where corners round off) on an edge pixel.
double EdgeSupport(const cv::Mat& edges, cv::Point2f a, cv::Point2f b) {
    constexpr int kSamples = 40;
    int hits = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float t = 0.1f + 0.8f * static_cast<float>(i) / (kSamples - 1);
        if (At(edges, a + t * (b - a)) != 0) ++hits;
    }
    return static_cast<double>(hits) / kSamples;
}

// Paper is brighter than the desk just outside each of its edges. Outlines of a cloth's pattern,
// of ruled lines or of a shadow on the page have the same surface, or a darker one, on both sides
// of some edge.
bool StandsOut(const cv::Mat& whiteness, cv::Point2f a, cv::Point2f b) {
    constexpr int kSamples = 24;
    constexpr float kOff = 4.0f;
    const cv::Point2f out = Outward(a, b) * kOff;
    double difference = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float t = 0.15f + 0.7f * static_cast<float>(i) / (kSamples - 1);
        const cv::Point2f p = a + t * (b - a);
        difference += static_cast<double>(At(whiteness, p - out)) - At(whiteness, p + out);
    }
    return difference / kSamples >= kLeastContrast;
}

// A quadrilateral edge lying along one side of the frame: there the sheet may go on beyond.
bool AlongFrame(cv::Point2f a, cv::Point2f b, cv::Size size) {
    const float margin = 0.02f * static_cast<float>(std::max(size.width, size.height));
    const auto near = [margin](float v, float edge) { return std::abs(v - edge) < margin; };
    const float right = static_cast<float>(size.width - 1);
    const float bottom = static_cast<float>(size.height - 1);
    return (near(a.x, 0) && near(b.x, 0)) || (near(a.y, 0) && near(b.y, 0)) ||
           (near(a.x, right) && near(b.x, right)) || (near(a.y, bottom) && near(b.y, bottom));
}

// Corners in the order top-left, top-right, bottom-right, bottom-left: round the centre by
// angle, which on a y-down picture goes clockwise, starting from the corner nearest the origin.
Quad Ordered(Quad quad) {
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& p : quad)
        centre += p * 0.25f;
    std::sort(quad.begin(), quad.end(), [centre](cv::Point2f a, cv::Point2f b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) <
               std::atan2(b.y - centre.y, b.x - centre.x);
    });
    const auto first = std::min_element(quad.begin(), quad.end(), [](cv::Point2f a, cv::Point2f b) {
        return a.x + a.y < b.x + b.y;
    });
    std::rotate(quad.begin(), first, quad.end());
    return quad;
}

// Intersection of the lines through p1 along d1 and through p2 along d2.
std::optional<cv::Point2f> Meet(cv::Point2f p1, cv::Point2f d1, cv::Point2f p2, cv::Point2f d2) {
    const float cross = d1.x * d2.y - d1.y * d2.x;
    if (std::abs(cross) < 1e-6f) return std::nullopt;
    const cv::Point2f w = p2 - p1;
    return p1 + d1 * ((w.x * d2.y - w.y * d2.x) / cross);
}

// Four corners for a convex outline. The regions' corners come rounded or cut off, by the
// morphology that cleans them or by a sheet's corner lying beyond a thin pattern; so the outline is
// simplified a little and its shortest edge replaced by extending its neighbours until they meet,
// until four edges are left.
std::vector<cv::Point2f> QuadOf(const std::vector<cv::Point>& hull) {
    std::vector<cv::Point> simple;
    const double perimeter = cv::arcLength(hull, true);
    cv::approxPolyDP(hull, simple, 0.01 * perimeter, true);
    std::vector<cv::Point2f> polygon(simple.begin(), simple.end());
    while (polygon.size() > 4) {
        const std::size_t n = polygon.size();
        std::size_t shortest = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (cv::norm(polygon[(i + 1) % n] - polygon[i]) <
                cv::norm(polygon[(shortest + 1) % n] - polygon[shortest]))
                shortest = i;
        }
        const cv::Point2f before = polygon[(shortest + n - 1) % n];
        const cv::Point2f from = polygon[shortest];
        const cv::Point2f to = polygon[(shortest + 1) % n];
        const cv::Point2f after = polygon[(shortest + 2) % n];
        const auto corner = Meet(before, from - before, to, after - to);
        if (!corner || cv::norm(*corner - from) > perimeter / 8) return {};
        polygon[shortest] = *corner;
        polygon.erase(polygon.begin() + static_cast<long>((shortest + 1) % n));
    }
    return polygon;
}

// The outline simplified with ever coarser tolerance until it has four corners: right where the
// region's corners are sharp, and no worse than cut off where they are not.
std::vector<cv::Point2f> FewestCorners(const std::vector<cv::Point>& hull) {
    std::vector<cv::Point> polygon;
    const double perimeter = cv::arcLength(hull, true);
    for (double share = 0.01; share <= 0.08 && polygon.size() != 4; share += 0.005) {
        cv::approxPolyDP(hull, polygon, share * perimeter, true);
        if (polygon.size() < 4) return {};
    }
    return {polygon.begin(), polygon.end()};
}

// Keeps a quadrilateral as a candidate when its edges could be a sheet's. `filling` is the area
// of the region it was fitted round, or 0 for an outline.
void ConsiderQuad(Search& search, const std::vector<cv::Point2f>& polygon, double filling) {
    const cv::Size size = search.whiteness.size();
    if (polygon.size() != 4 || !cv::isContourConvex(polygon)) return;
    const double area = cv::contourArea(polygon);
    if (area < kSmallestShare * search.area) return;
    if (filling > 0 && filling < kLeastFill * area) return;

    Quad corners;
    std::copy(polygon.begin(), polygon.end(), corners.begin());
    corners = Ordered(corners);
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = corners[i];
        const cv::Point2f b = corners[(i + 1) % 4];
        if (AlongFrame(a, b, size) || EdgeSupport(search.support, a, b) < kLeastEdgeSupport ||
            !StandsOut(search.whiteness, a, b))
            return;
    }
    search.candidates.push_back({corners, area});
}

// Fits quadrilaterals round one region, in two ways, and keeps those that could be a sheet.
void Consider(Search& search, const std::vector<cv::Point>& contour, bool filled) {
    const cv::Size size = search.whiteness.size();
    // Most outlines of a textured desk are small: their bounding box already rules them out.
    if (cv::boundingRect(contour).area() < kSmallestShare * search.area) return;
    if (OnFrameShare(contour, size) > kMostOnFrame) return;
    std::vector<cv::Point> hull;
    cv::convexHull(contour, hull);
    if (cv::contourArea(hull) < kSmallestShare * search.area) return;

    for (const std::vector<cv::Point2f>& polygon : {FewestCorners(hull), QuadOf(hull)})
        ConsiderQuad(search, polygon, filled ? cv::contourArea(contour) : 0);
}

void ConsiderRegions(Search& search, const cv::Mat& mask) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    for (const auto& contour : contours)
        Consider(search, contour, true);
}

// Bright regions by Otsu's threshold, opened to cut thin bridges to bright desk texture and
// closed to fill the writing.
void SearchBrightRegions(Search& search, const cv::Mat& channel) {
    cv::Mat mask;
    cv::threshold(channel, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)));
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9)));
    ConsiderRegions(search, mask);
}

// The median of a band a few pixels wide round the map's edge: what the desk looks like there.
double BorderMedian(const cv::Mat& map) {
    constexpr int kBand = 3;
    std::vector<std::uint8_t> values;
    for (int y = 0; y < map.rows; ++y) {
        const std::uint8_t* row = map.ptr<std::uint8_t>(y);
        const bool across = y < kBand || y >= map.rows - kBand;
        for (int x = 0; x < map.cols; ++x) {
            if (across || x < kBand || x >= map.cols - kBand) values.push_back(row[x]);
        }
    }
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A cloth's checks, stripes and prints are bright patches and bands narrower than a sheet. Closing
// first fills the writing on the sheet; opening then keeps only what is bright over a square wider
// than the pattern, which a sheet is and the cloth is not. The result is split at Otsu's level and
// halfway between the desk, as the frame's border shows it, and the brightest paper.
void SearchPatternFreeRegions(Search& search, const cv::Mat& channel) {
    const int side = std::max(channel.cols, channel.rows);
    cv::Mat plain;
    cv::morphologyEx(channel, plain, cv::MORPH_CLOSE, Square(5));
    cv::morphologyEx(plain, plain, cv::MORPH_OPEN, Square(std::max(3, side / 25) | 1));

    cv::Mat mask;
    cv::threshold(plain, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    ConsiderRegions(search, mask);

    const double deskLevel = BorderMedian(plain);
    double paperLevel = 0;
    cv::minMaxLoc(plain, nullptr, &paperLevel);
    if (paperLevel - deskLevel < 2 * kLeastContrast) return;
    cv::threshold(plain, mask, (deskLevel + paperLevel) / 2, 255, cv::THRESH_BINARY);
    ConsiderRegions(search, mask);
}

// Paper is as grey as the light falling on it, lit or in a shadow, while wood and most cloths
// have a colour: the share of the brightest channel the darkest one reaches keeps a sheet half in
// a hand's shadow in one piece.
cv::Mat Neutrality(const std::vector<cv::Mat>& channels) {
    const cv::Mat darkest = cv::min(cv::min(channels[0], channels[1]), channels[2]);
    const cv::Mat brightest = cv::max(cv::max(channels[0], channels[1]), channels[2]);
    cv::Mat neutral;
    cv::divide(darkest, brightest, neutral, 255.0);
    return neutral;
}

// Closed outlines in the edge map, for sheets no brighter than their desk as a whole.
void SearchOutlines(Search& search, const cv::Mat& edges) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
    for (const auto& contour : contours)
        Consider(search, contour, false);
}

// The darkest channel of the picture at p, nearest pixel, or -1 outside it.
int WhitenessAt(const cv::Mat& picture, cv::Point2f p) {
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= picture.cols || y >= picture.rows) return -1;
    const cv::Vec3b& c = picture.at<cv::Vec3b>(y, x);
    return std::min({c[0], c[1], c[2]});
}

// Where the paper's edge crosses the line through p along `out`, within `reach` of p: the point
// with the largest step from bright inside to dark outside that is also sharp, with paper as
// bright as any met further in on its inner side. That last leaves out the edges of a pale
// pattern next to the sheet. None where the line shows no such step (a soft shadow, writing that
// is no edge, or the frame).
std::optional<cv::Point2f> EdgeAcross(const cv::Mat& picture, cv::Point2f p, cv::Point2f out,
                                      int reach) {
    constexpr int kNear = 1;  // the sharp change: from 1-2 pixels inside to 1-2 outside
    constexpr int kFar = 5;   // the whole step: from 5-10 pixels inside to 5-10 outside
    const int from = -reach - 2 * kFar;
    std::vector<int> profile;
    for (int o = from; o <= reach + 2 * kFar; ++o) {
        const int v = WhitenessAt(picture, p + static_cast<float>(o) * out);
        if (v < 0) return std::nullopt;
        profile.push_back(v);
    }
    const auto mean = [&profile, from](int o1, int o2) {
        double sum = 0;
        for (int o = o1; o <= o2; ++o)
            sum += profile[static_cast<std::size_t>(o - from)];
        return sum / (o2 - o1 + 1);
    };
    double paper = 0;
    for (int o = from + 2; o < -reach - kFar; ++o)
        paper = std::max(paper, mean(o - 2, o + 2));
    double best = 0;
    int bestAt = 0;
    for (int o = -reach; o <= reach; ++o) {
        paper = std::max(paper, mean(o - kFar - 2, o - kFar + 2));
        const double inside = mean(o - 2 * kFar, o - kFar);
        const double sharp = mean(o - kNear - 1, o - kNear) - mean(o + kNear, o + kNear + 1);
        const double step = inside - mean(o + kFar, o + 2 * kFar);
        if (step < kLeastStep || sharp < kLeastSharpness * step || inside < paper - kLeastStep)
            continue;
        if (std::min(sharp, step) > best) {
            best = std::min(sharp, step);
            bestAt = o;
        }
    }
    if (best == 0) return std::nullopt;
    return p + static_cast<float>(bestAt) * out;
}

// The corners fitted on the full picture: along each edge of the rough quadrilateral, the paper's
// edge is looked for across it and a line fitted through what is found; the corners are where the
// lines meet. The search copy is coarse and its regions round the corners off; this brings the
// corners to within a pixel or two. None when an edge is not sharp along most of its length: a
// shadow's edge or a pattern is not paper.
std::optional<Quad> FitCorners(const cv::Mat& picture, const Quad& rough, int reach) {
    constexpr int kSamples = 32;
    std::array<cv::Point2f, 4> points;
    std::array<cv::Point2f, 4> directions;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = rough[i];
        const cv::Point2f b = rough[(i + 1) % 4];
        const cv::Point2f out = Outward(a, b);
        std::vector<cv::Point2f> found;
        for (int s = 0; s < kSamples; ++s) {
            const float t = 0.1f + 0.8f * static_cast<float>(s) / (kSamples - 1);
            if (const auto edge = EdgeAcross(picture, a + t * (b - a), out, reach))
                found.push_back(*edge);
        }
        if (found.size() < kLeastSharpShare * kSamples) return std::nullopt;
        cv::Vec4f line;
        cv::fitLine(found, line, cv::DIST_HUBER, 0, 0.01, 0.01);
        directions[i] = cv::Point2f(line[0], line[1]);
        points[i] = cv::Point2f(line[2], line[3]);
        // A paper edge is straight: most of what was found lies on the line.
        const auto onLine = std::count_if(found.begin(), found.end(), [&](cv::Point2f p) {
            const cv::Point2f w = p - points[i];
            return std::abs(w.x * directions[i].y - w.y * directions[i].x) <= kMostOffLine;
        });
        if (onLine < kLeastSharpShare * kSamples) return std::nullopt;
    }
    Quad corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t before = (i + 3) % 4;
        const auto corner = Meet(points[before], directions[before], points[i], directions[i]);
        // A corner far from the rough one means a line was fitted to something else.
        if (!corner || cv::norm(*corner - rough[i]) > 4.0 * reach) return std::nullopt;
        corners[i] = *corner;
    }
    return corners;
}

// Fitting a candidate that differs from one already fitted by less than this many search pixels
// at every corner would only repeat that fit: the maps often find the same sheet.
constexpr double kSameCandidate = 2.0;

bool SameCorners(const Quad& a, const Quad& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (cv::norm(a[i] - b[i]) > kSameCandidate) return false;
    }
    return true;
}

// The search copy, of about kSearchSide on its longer side and at least a pixel each way.
// Bilinear shrinking aliases fine detail, but the blur after it smooths that away and the sheet's
// edges are long straight lines; it is several times cheaper than an area average.
cv::Mat SearchCopy(const cv::Mat& full, double scale) {
    const cv::Size size(std::max(1, static_cast<int>(std::lround(full.cols * scale))),
                        std::max(1, static_cast<int>(std::lround(full.rows * scale))));
    cv::Mat small;
    cv::resize(full, small, size, 0, 0, cv::INTER_LINEAR);
    return small;
}

// Every quadrilateral in the search copy that could be the sheet, largest first.
std::vector<Candidate> Candidates(const cv::Mat& small) {
    // Paper is bright in every channel; a wooden or coloured desk is dark in at least one.
    cv::Mat gray;
    cv::cvtColor(small, gray, cv::COLOR_BGR2GRAY);
    std::vector<cv::Mat> channels;
    cv::split(small, channels);
    cv::Mat whiteness = cv::min(cv::min(channels[0], channels[1]), channels[2]);
    cv::GaussianBlur(gray, gray, cv::Size(5, 5), 0);
    cv::GaussianBlur(whiteness, whiteness, cv::Size(5, 5), 0);

    Search search;
    search.whiteness = whiteness;
    search.area = static_cast<double>(small.cols) * small.rows;
    // Low thresholds: the edge of a sheet on an off-white desk is a step of about 20 levels.
    cv::Mat edges;
    cv::Canny(whiteness, edges, 20, 60);
    cv::dilate(edges, edges, Square(3));
    cv::dilate(edges, search.support, Square(7));

    SearchBrightRegions(search, whiteness);
    SearchBrightRegions(search, gray);
    SearchPatternFreeRegions(search, whiteness);
    SearchPatternFreeRegions(search, Neutrality(channels));
    SearchOutlines(search, edges);
    std::stable_sort(search.candidates.begin(), search.candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.area > b.area; });
    return std::move(search.candidates);
}

}  // namespace

std::optional<SheetQuad> DetectSheet(const TFastDIB& picture) {
    if (picture.BitsPerPixel() != 24 || picture.IsEmpty()) {
        throw RasterError("DetectSheet", "needs a non-empty 24-bit picture");
    }
    const cv::Mat full = OpenCvView(picture);
    const double scale =
        std::min(1.0, static_cast<double>(kSearchSide) / std::max(full.cols, full.rows));
    // The rough corners are a search pixel or two off: the first fit looks that far and more
    // across each edge, the second, from the first's lines, a third of that.
    const int reach = static_cast<int>(std::ceil(4.0 / scale));

    // The largest candidate whose edges hold up on the full picture.
    std::vector<Quad> tried;
    for (const Candidate& candidate : Candidates(SearchCopy(full, scale))) {
        if (std::any_of(tried.begin(), tried.end(),
                        [&](const Quad& q) { return SameCorners(q, candidate.corners); }))
            continue;
        tried.push_back(candidate.corners);
        // Back to the picture's continuous grid: a search pixel covers 1 / scale picture pixels.
        Quad rough;
        for (std::size_t i = 0; i < 4; ++i) {
            rough[i] =
                (candidate.corners[i] + cv::Point2f(0.5f, 0.5f)) * static_cast<float>(1 / scale);
        }
        std::optional<Quad> fitted = FitCorners(full, rough, reach);
        if (fitted) fitted = FitCorners(full, *fitted, std::max(3, reach / 3));
        if (!fitted) continue;
        // Fitting moves the corners a little: that may change which one is nearest the origin.
        fitted = Ordered(*fitted);
        SheetQuad corners;
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = QPointF(std::clamp(static_cast<double>((*fitted)[i].x), 0.0,
                                            static_cast<double>(full.cols)),
                                 std::clamp(static_cast<double>((*fitted)[i].y), 0.0,
                                            static_cast<double>(full.rows)));
        }
        // What is found can always be straightened: a corner angle too flat to use is no sheet.
        try {
            CheckSheetQuad(corners, full.cols, full.rows);
        } catch (const std::invalid_argument&) {
            continue;
        }
        return corners;
    }
    return std::nullopt;
}

}  // namespace lisko
