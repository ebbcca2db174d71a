/*
 * Builds the editor tab's widgets at fixed places in the constructor and records each setting's
 * control by its row in kPhotoSettings, so Values and Show walk every row in that order. Small
 * helpers create a widget, name it, take its range or items from the setting's description, place
 * it in its parent's coordinates and put its caption just left of it. LayOut fits the scroll box
 * to the tab, while the cursor and the floating percentage label give feedback over the picture
 * during crop-edge hovering and dragging. Values and Show expect every row to have a spin box or a
 * combo box, since a row without a spin box is read as a combo box.
 */
#include "editor/EditorPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace lisko {

namespace {

// The scroll box starts below the two groups and keeps these distances to the tab's right and
// bottom edges.
constexpr int kScrollTop = 89;
// LayOut keeps the scroll box this far from the tab's right and bottom edges.
constexpr int kScrollRightMargin = 8;
constexpr int kScrollBottomMargin = 5;

// The label is sized to its text first, so its width is known; it then ends 4 pixels short of
// `right`, 2 pixels down to sit level with a 21-pixel control, e.g. x 106 for a 50-pixel label
// left of 160.
QLabel* Caption(QWidget* parent, const QString& text, int right, int top) {
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(right - label->width() - 4, top + 2);
    return label;
}

QSpinBox* SpinEdit(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                   Setting setting, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The range is set before the value because QSpinBox::setValue clamps to the current range.
    spin->setRange(Describe(setting).minimum, Describe(setting).maximum);
    spin->setValue(value);
    spin->setGeometry(place);
    Caption(parent, caption, place.left(), place.top());
    return spin;
}

QComboBox* ComboBox(QWidget* parent, const char* name, const QString& caption, const QRect& place,
                    Setting setting, int index) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const char* item : Describe(setting).captions)
        combo->addItem(QString::fromUtf8(item));
    // An index of -1 leaves the combo box with no item selected.
    combo->setCurrentIndex(index);
    combo->setGeometry(place);
    Caption(parent, caption, place.left(), place.top());
    return combo;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, QPoint place) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->move(place);
    // Sized after the caption is in place, so the box is as wide as its text.
    box->adjustSize();
    return box;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const QString& title, const QRect& place) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(place);
    return group;
}

QToolButton* RowButton(QWidget* parent, const char* name, const QString& caption,
                       const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setGeometry(place);
    return button;
}

// The caption of each crop's spin box, by Edge; the dragged edge's percentage is named the same.
constexpr std::array<const char*, 4> kCropCaptions{"Слева", "Справа", "Сверху", "Снизу"};

QString CropCaption(Edge edge) {
    // Indexed by Edge in the order Left, Right, Top, Bottom, as the crop table is.
    return QString::fromUtf8(kCropCaptions[static_cast<std::size_t>(edge)]);
}

// The dragged edge's percentage keeps this far from the pointer, clear of the cursor.
constexpr int kCropEdgeOffset = 16;

// A setting's value in its enum is its row in kPhotoSettings and in spins_ and combos_.
std::size_t Row(Setting setting) {
    return static_cast<std::size_t>(setting);
}

}  // namespace

EditorPanel::EditorPanel(QWidget* tab) : tab_(tab) {
    sGroupBox1 = GroupBox(tab, "sGroupBox1", QStringLiteral("Изображение"), {8, 0, 209, 89});
    sComboBox2 = ComboBox(sGroupBox1, "sComboBox2", QStringLiteral("Тип:"), {32, 16, 73, 21},
                          Setting::Type, Describe(Setting::Type).defaultValue);
    // No rotation is chosen until a photo is.
    sComboBox1 = ComboBox(sGroupBox1, "sComboBox1", QStringLiteral("Поворот:"), {56, 40, 49, 21},
                          Setting::Rotation, -1);
    // Each caption lands left of the box's x, so a box at x 160 has its caption ending at 156.
    sSpinEdit1 = SpinEdit(sGroupBox1, "sSpinEdit1", QStringLiteral("Яркость"), {160, 16, 41, 21},
                          Setting::Brightness, Describe(Setting::Brightness).defaultValue);
    sSpinEdit2 = SpinEdit(sGroupBox1, "sSpinEdit2", QStringLiteral("Контраст"), {160, 40, 41, 21},
                          Setting::Contrast, Describe(Setting::Contrast).defaultValue);
    sCheckBoxStraighten =
        CheckBox(sGroupBox1, "sCheckBoxStraighten", QStringLiteral("Выровнять лист"), {8, 64});
    sCheckBoxStraighten->setToolTip(QStringLiteral(
        "Найти лист бумаги на снимке и выпрямить его; углы можно передвинуть мышью"));
    sCheckBoxStraightView =
        CheckBox(sGroupBox1, "sCheckBoxStraightView", QStringLiteral("Результат"), {128, 64});
    sCheckBoxStraightView->setToolTip(QStringLiteral("Показать выпрямленный лист"));
    // The result box starts disabled.
    sCheckBoxStraightView->setEnabled(false);
    // The group's rows are full; its title row is free right of the title, above the value boxes'
    // right edge.
    sButtonAuto = RowButton(sGroupBox1, "sButtonAuto", QStringLiteral("Авто"), {145, 0, 56, 16});
    sButtonAuto->setToolTip(
        QStringLiteral("Выровнять лист, если он найден, и подрезать снимок по тексту"));

    sGroupBox2 = GroupBox(tab, "sGroupBox2", QStringLiteral("Подрезка"), {224, 0, 185, 65});
    // The crop-left box has always started at 1; a photo's selection loads its own values.
    sSpinEdit3 = SpinEdit(sGroupBox2, "sSpinEdit3", CropCaption(Edge::Left), {48, 16, 41, 21},
                          Setting::CropLeft, 1);
    sSpinEdit4 = SpinEdit(sGroupBox2, "sSpinEdit4", CropCaption(Edge::Right), {48, 40, 41, 21},
                          Setting::CropRight, Describe(Setting::CropRight).defaultValue);
    sSpinEdit5 = SpinEdit(sGroupBox2, "sSpinEdit5", CropCaption(Edge::Top), {136, 16, 41, 21},
                          Setting::CropTop, Describe(Setting::CropTop).defaultValue);
    sSpinEdit6 = SpinEdit(sGroupBox2, "sSpinEdit6", CropCaption(Edge::Bottom), {136, 40, 41, 21},
                          Setting::CropBottom, Describe(Setting::CropBottom).defaultValue);

    // The caption has two lines, which the 49-pixel height leaves room for.
    sButton1 = new QPushButton(QStringLiteral("Применить\nко многим..."), tab);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setGeometry(416, 8, 73, 49);

    // The row of the view (zoom, and stepping through the list) fits between the crop group's
    // bottom (65) and the scroll box's top (89).
    sButtonZoomFit =
        RowButton(tab, "sButtonZoomFit", QStringLiteral("По размеру"), {224, 66, 81, 21});
    sButtonZoom100 = RowButton(tab, "sButtonZoom100", QStringLiteral("1:1"), {309, 66, 33, 21});
    sButtonZoomOut = RowButton(tab, "sButtonZoomOut", QStringLiteral("−"), {346, 66, 25, 21});
    sButtonZoomIn = RowButton(tab, "sButtonZoomIn", QStringLiteral("+"), {373, 66, 25, 21});
    sLabelZoom = new QLabel(tab);
    sLabelZoom->setObjectName(QStringLiteral("sLabelZoom"));
    sLabelZoom->setGeometry(404, 66, 50, 21);
    sButtonPrevPhoto = RowButton(tab, "sButtonPrevPhoto", QStringLiteral("◀"), {460, 66, 25, 21});
    sButtonNextPhoto = RowButton(tab, "sButtonNextPhoto", QStringLiteral("▶"), {487, 66, 25, 21});

    sScrollBox1 = new QScrollArea(tab);
    sScrollBox1->setObjectName(QStringLiteral("sScrollBox1"));
    // This height holds only until LayOut sizes the box from the tab.
    sScrollBox1->setGeometry(8, kScrollTop, 514, 649 + 65 - kScrollTop);
    // Created without a parent; setWidget makes the scroll area own it and puts it inside the
    // viewport.
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setToolTip(QStringLiteral("Левая кнопка  - прокрутка, правая - кадрирование"));
    Image1->setCursor(Qt::SizeAllCursor);
    // The cursor follows the crop edges under the pointer before any button is pressed.
    Image1->setMouseTracking(true);
    sScrollBox1->setWidget(Image1);
    // A child of the viewport, not of Image1, so it stays put while the picture scrolls and is
    // placed in viewport coordinates.
    sLabelCropEdge = new QLabel(sScrollBox1->viewport());
    sLabelCropEdge->setObjectName(QStringLiteral("sLabelCropEdge"));
    sLabelCropEdge->setStyleSheet(QStringLiteral(
        "QLabel { background: #ffffe1; color: black; border: 1px solid black; padding: 1px 4px }"));
    sLabelCropEdge->hide();

    // Type and rotation are combo boxes; every other row here is a spin box, and a row's other
    // array entry stays null.
    combos_[Row(Setting::Type)] = sComboBox2;
    combos_[Row(Setting::Rotation)] = sComboBox1;
    spins_[Row(Setting::Brightness)] = sSpinEdit1;
    spins_[Row(Setting::Contrast)] = sSpinEdit2;
    spins_[Row(Setting::CropLeft)] = sSpinEdit3;
    spins_[Row(Setting::CropRight)] = sSpinEdit4;
    spins_[Row(Setting::CropTop)] = sSpinEdit5;
    spins_[Row(Setting::CropBottom)] = sSpinEdit6;
}

void EditorPanel::LayOut() {
    // The width leaves 8 pixels on the left and kScrollRightMargin on the right; the height runs
    // from kScrollTop to kScrollBottomMargin above the tab's bottom.
    sScrollBox1->setGeometry(8, kScrollTop, tab_->width() - 8 - kScrollRightMargin,
                             tab_->height() - kScrollTop - kScrollBottomMargin);
}

ControlValues EditorPanel::Values() const {
    ControlValues values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = spins_[i] ? spins_[i]->value() : combos_[i]->currentIndex();
    return values;
}

QSpinBox* EditorPanel::SpinOf(Setting setting) const {
    return spins_[Row(setting)];
}

void EditorPanel::ShowEdgeCursor(std::optional<Edge> edge) {
    if (!edge) {
        Image1->setCursor(Qt::SizeAllCursor);
    } else if (*edge == Edge::Left || *edge == Edge::Right) {
        // Left and right edges move across, top and bottom ones up and down.
        Image1->setCursor(Qt::SizeHorCursor);
    } else {
        Image1->setCursor(Qt::SizeVerCursor);
    }
}

void EditorPanel::ShowCropEdge(const EdgeCrop& crop, QPoint at) {
    sLabelCropEdge->setText(
        QStringLiteral("%1 %2 %").arg(CropCaption(crop.edge).toLower()).arg(crop.percent));
    sLabelCropEdge->adjustSize();
    const QSize box = sScrollBox1->viewport()->size();
    const QSize label = sLabelCropEdge->size();
    // `at` is in Image1's coordinates; mapping it to the viewport takes the scroll position into
    // account.
    const QPoint pointer = Image1->mapTo(sScrollBox1->viewport(), at);
    // Below and right of the pointer, or on its other side where the box ends.
    int x = pointer.x() + kCropEdgeOffset;
    // For example a viewport 500 wide, a label 80 wide and the pointer at x 450: 466 + 80 passes
    // 500, so the label goes to 450 − 16 − 80 = 354.
    if (x + label.width() > box.width()) x = pointer.x() - kCropEdgeOffset - label.width();
    int y = pointer.y() + kCropEdgeOffset;
    if (y + label.height() > box.height()) y = pointer.y() - kCropEdgeOffset - label.height();
    // The upper bound is kept at zero or more, because std::clamp needs low ≤ high even when the
    // label is wider or taller than the viewport.
    sLabelCropEdge->move(std::clamp(x, 0, std::max(0, box.width() - label.width())),
                         std::clamp(y, 0, std::max(0, box.height() - label.height())));
    sLabelCropEdge->show();
    // Raised above Image1, its sibling in the viewport, so the picture never covers it.
    sLabelCropEdge->raise();
}

void EditorPanel::HideCropEdge() {
    sLabelCropEdge->hide();
}

bool EditorPanel::TypedInto(Setting setting) const {
    const QSpinBox* spin = spins_[Row(setting)];
    // A combo-box row has no spin box here and always gives false.
    return spin && spin->hasFocus();
}

void EditorPanel::Show(const ControlValues& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each row is loaded into whichever control it has, a value into a spin box or an index
        // into a combo box.
        if (spins_[i]) {
            spins_[i]->setValue(values[i]);
        } else {
            combos_[i]->setCurrentIndex(values[i]);
        }
    }
}

}  // namespace lisko
