/*
 * Builds the preview tab's widgets into a given tab and returns pointers to them in
 * PreviewControls. LayoutOf reads the layout panel's rows, columns and order back into a
 * PageLayout. LayoutChangeName uses the same captions to name undo steps. OnEvents attaches an
 * EventHook, which lets a caller react to chosen events of any object without subclassing it.
 */
#include "app/PreviewTab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>
#include <vector>

namespace lisko {

namespace {

constexpr int kSelectorLineHeight = 40;
constexpr int kDefaultGrid = 3;

// The layout panel's words, also naming its changes in the undo history.
constexpr char kRowsCaption[] = "Строки";
constexpr char kColumnsCaption[] = "Столбцы";
constexpr std::array<const char*, 2> kOrderCaptions{"В строку", "В столбик"};  // by SlotOrder

QSpinBox* GridSpin(const char* name) {
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    // Because the minimum is 1, a layout read from these boxes never has zero rows or columns.
    spin->setRange(1, kLargestGrid);
    spin->setValue(kDefaultGrid);
    return spin;
}

class EventHook : public QObject {
public:
    // Parenting the hook to watched makes Qt delete it together with watched. The filter is
    // installed here, so constructing the hook is enough.
    EventHook(QObject* watched, std::initializer_list<QEvent::Type> types,
              std::function<void(QEvent&)> handler)
        : QObject(watched), types_(types), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        for (const QEvent::Type type : types_) {
            // Each matching entry calls the handler, so a type listed twice calls it twice.
            if (event->type() == type) handler_(*event);
        }
        // Returning false lets every event continue on to watched after the handler has run.
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
    std::function<void(QEvent&)> handler_;
};

}  // namespace

PreviewControls BuildPreviewTab(QWidget* tab) {
    PreviewControls c;
    auto* selectorLine = new QWidget;
    selectorLine->setFixedHeight(kSelectorLineHeight);

    // The run of blanks in the text reserves the room where the spin box is laid over it.
    c.sLabel14 = new QLabel(QStringLiteral("Страница:               из:"), selectorLine);
    c.sLabel14->setObjectName(QStringLiteral("sLabel14"));
    c.sLabel14->adjustSize();
    c.sLabel14->move(8, 14);
    // The selector stands over the blanks between the two words.
    const QFontMetrics metrics(c.sLabel14->font());
    // 8 is the label's own x. The selector starts after "Страница: " and is as wide as the 14
    // remaining blanks.
    const int blanksLeft = 8 + metrics.horizontalAdvance(QStringLiteral("Страница: "));
    const int blanksWidth = metrics.horizontalAdvance(QStringLiteral("              "));
    c.sSpinEdit13 = new QSpinBox(selectorLine);
    c.sSpinEdit13->setObjectName(QStringLiteral("sSpinEdit13"));
    // The range is 1..1 until a page count is known; OnPageCountChange raises the maximum later.
    c.sSpinEdit13->setRange(1, 1);
    c.sSpinEdit13->setValue(1);
    c.sSpinEdit13->setGeometry(blanksLeft, 10, blanksWidth, c.sSpinEdit13->sizeHint().height());
    c.sLabel16 = new QLabel(QStringLiteral("0"), selectorLine);
    c.sLabel16->setObjectName(QStringLiteral("sLabel16"));
    c.sLabel16->setMinimumWidth(40);
    // This places the count 4 px after the label's right end, just past "из:".
    c.sLabel16->move(8 + c.sLabel14->width() + 4, 14);

    c.sGroupBox3 = new QGroupBox(QStringLiteral("Расположение:"));
    c.sGroupBox3->setObjectName(QStringLiteral("sGroupBox3"));
    c.sSpinEdit7 = GridSpin("sSpinEdit7");
    c.sSpinEdit8 = GridSpin("sSpinEdit8");
    c.sComboBox3 = new QComboBox;
    c.sComboBox3->setObjectName(QStringLiteral("sComboBox3"));
    for (const char* item : kOrderCaptions)
        c.sComboBox3->addItem(QString::fromUtf8(item));
    // The combo's item index equals the SlotOrder value, so kOrderCaptions must stay in enum
    // order.
    c.sComboBox3->setCurrentIndex(static_cast<int>(SlotOrder::RowWise));
    auto* panel = new QGridLayout(c.sGroupBox3);
    panel->setContentsMargins(4, 0, 4, 2);
    panel->setVerticalSpacing(2);
    panel->addWidget(new QLabel(QString::fromUtf8(kRowsCaption)), 0, 0);
    panel->addWidget(c.sSpinEdit7, 0, 1);
    panel->addWidget(new QLabel(QString::fromUtf8(kColumnsCaption)), 0, 2);
    panel->addWidget(c.sSpinEdit8, 0, 3);
    // The order combo spans all four columns of the second row.
    panel->addWidget(c.sComboBox3, 1, 0, 1, 4);

    c.Image2 = new QLabel;
    c.Image2->setObjectName(QStringLiteral("Image2"));
    c.Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(c.Image2);
    scroll->setFrameShape(QFrame::NoFrame);
    // Beside the vertical bar a few columns of the page's white right margin are cut off;
    // a horizontal bar for those would only cost height.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* top = new QHBoxLayout;
    top->addWidget(selectorLine, 1);
    top->addWidget(c.sGroupBox3, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);
    return c;
}

PageLayout LayoutOf(const QSpinBox& rows, const QSpinBox& columns, const QComboBox& order) {
    return {rows.value(), columns.value(),
            order.currentIndex() == static_cast<int>(SlotOrder::ColumnWise) ? SlotOrder::ColumnWise
                                                                            : SlotOrder::RowWise};
}

QString LayoutChangeName(const PageLayout& before, const PageLayout& after) {
    const bool rows = before.rows != after.rows;
    const bool columns = before.columns != after.columns;
    const bool order = before.order != after.order;
    const auto named = [](const char* caption, int value) {
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(caption).toLower()).arg(value);
    };
    // A specific name is given only when exactly one field changed. For example, going from 3×3 to
    // 4×3 row-wise gives "строки 4"; if rows and order both change, the name is "расположение".
    if (rows && !columns && !order) return named(kRowsCaption, after.rows);
    if (columns && !rows && !order) return named(kColumnsCaption, after.columns);
    if (order && !rows && !columns) {
        return QStringLiteral("порядок «%1»")
            .arg(QString::fromUtf8(kOrderCaptions[static_cast<std::size_t>(after.order)]));
    }
    return QStringLiteral("расположение");
}

void OnEvents(QObject* watched, std::initializer_list<QEvent::Type> types,
              std::function<void(QEvent&)> handler) {
    // The pointer is not kept, because watched owns the hook as its parent.
    new EventHook(watched, types, std::move(handler));
}

}  // namespace lisko
