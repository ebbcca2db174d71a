#pragma once

#include <QPoint>
#include <array>
#include <optional>

#include "editor/EditorModel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;

namespace lisko {

// The editor tab's widgets: the "Изображение" and "Подрезка" groups, the apply-to-many button, the
// zoom row below the crop group and the scroll box with the picture, built into the tab. The
// controls' ranges come from the settings description; the window wires them to its handlers.
class EditorPanel {
public:
    explicit EditorPanel(QWidget* tab);

    // Fits the scroll box to the tab's size.
    void LayOut();

    // The values of the controls, and loading them with a photo's.
    ControlValues Values() const;
    void Show(const ControlValues& values);
    // The spin box of a setting that has one.
    QSpinBox* SpinOf(Setting setting) const;

    // The pointer over the picture shows the way a crop edge under it moves, else the way the
    // left button scrolls.
    void ShowEdgeCursor(std::optional<Edge> edge);
    // The percentage of a crop edge being dragged, beside the pointer at `at` (a point of Image1),
    // kept inside the box; hidden once the drag ends.
    void ShowCropEdge(const EdgeCrop& crop, QPoint at);
    void HideCropEdge();
    // Whether the setting's spin box has the keyboard: its changes are then typing or arrow
    // repeats, which make one step of the undo history.
    bool TypedInto(Setting setting) const;

    QGroupBox* sGroupBox1;             // "Изображение"
    QComboBox* sComboBox2;             // type
    QComboBox* sComboBox1;             // rotation
    QSpinBox* sSpinEdit1;              // brightness
    QSpinBox* sSpinEdit2;              // contrast
    QCheckBox* sCheckBoxStraighten;    // "Выровнять лист"
    QCheckBox* sCheckBoxStraightView;  // "Результат"
    // "Авто", in the free part of the group's title row: straighten and crop to the writing.
    QToolButton* sButtonAuto;
    QGroupBox* sGroupBox2;  // "Подрезка"
    QSpinBox* sSpinEdit3;   // crop left
    QSpinBox* sSpinEdit4;   // crop right
    QSpinBox* sSpinEdit5;   // crop top
    QSpinBox* sSpinEdit6;   // crop bottom
    QPushButton* sButton1;  // "Применить ко многим..."
    // The zoom row, in the free room below "Подрезка", above the scroll box.
    QToolButton* sButtonZoomFit;  // "По размеру"
    QToolButton* sButtonZoom100;  // "1:1"
    QToolButton* sButtonZoomOut;
    QToolButton* sButtonZoomIn;
    QLabel* sLabelZoom;             // the zoom shown, "100 %"
    QToolButton* sButtonPrevPhoto;  // the previous photo of the list
    QToolButton* sButtonNextPhoto;  // the next one
    QScrollArea* sScrollBox1;
    QLabel* Image1;
    QLabel* sLabelCropEdge;  // "слева 12 %" while an edge is dragged

private:
    QWidget* tab_;
    // The control of each setting, by its row in kPhotoSettings: a spin box or a combo box.
    std::array<QSpinBox*, kPhotoSettings.size()> spins_{};
    std::array<QComboBox*, kPhotoSettings.size()> combos_{};
};

}  // namespace lisko
