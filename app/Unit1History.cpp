// Undo and redo: the history of the photos' settings and of the layout, its two buttons and keys.

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "app/ToolbarIcons.h"
#include "app/Unit1.h"
#include "editor/EditorPanel.h"

namespace lisko {

namespace {

// The buttons are as small as the job buttons' pictures: their captions are in the tooltips.
constexpr QSize kHistoryIconSize(16, 16);

const QList<QKeySequence>& UndoKeys() {
    static const QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
    return keys;
}

const QList<QKeySequence>& RedoKeys() {
    static const QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                          QKeySequence(Qt::CTRL | Qt::Key_Y)};
    return keys;
}

QString KeysText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& key : keys)
        texts << key.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

// "Отменить: подрезка слева 5 % (Ctrl+Z)", or without the step when there is none.
void ShowStep(QToolButton& button, const std::optional<QString>& step,
              const QList<QKeySequence>& keys) {
    button.setEnabled(step.has_value());
    button.setToolTip(button.text() + (step ? QStringLiteral(": ") + *step : QString()) +
                      QStringLiteral(" (") + KeysText(keys) + QLatin1Char(')'));
}

}  // namespace

void TForm1::BuildHistoryButtons(QLayout& row) {
    const struct {
        QToolButton*& button;
        const char* objectName;
        QString caption;
        ToolbarPicture picture;
        const QList<QKeySequence>& keys;
        void (TForm1::*handler)();
    } buttons[] = {
        {sSpeedButton11, "sSpeedButton11", QStringLiteral("Отменить"), ToolbarPicture::Undo,
         UndoKeys(), &TForm1::UndoClick},
        {sSpeedButton12, "sSpeedButton12", QStringLiteral("Повторить"), ToolbarPicture::Redo,
         RedoKeys(), &TForm1::RedoClick},
    };
    for (const auto& b : buttons) {
        b.button = new QToolButton;
        b.button->setObjectName(QString::fromLatin1(b.objectName));
        b.button->setText(b.caption);
        b.button->setIcon(ToolbarIcon(b.picture));
        b.button->setIconSize(kHistoryIconSize);
        b.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b.button->setAutoRaise(true);
        row.addWidget(b.button);
        // The keys work wherever the focus is in the window, as the zoom's do.
        auto* action = new QAction(this);
        action->setShortcuts(b.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        const auto handler = b.handler;
        const auto run = [this, handler] { Handle([this, handler] { (this->*handler)(); }); };
        connect(b.button, &QToolButton::clicked, this, run);
        connect(action, &QAction::triggered, this, run);
    }
    // A merge renames the step without moving the stack.
    const QUndoStack* stack = &history_.Stack();
    connect(stack, &QUndoStack::indexChanged, this, [this] { ShowHistoryState(); });
    connect(stack, &QUndoStack::undoTextChanged, this, [this] { ShowHistoryState(); });
    connect(stack, &QUndoStack::redoTextChanged, this, [this] { ShowHistoryState(); });
    ShowHistoryState();
}

void TForm1::ShowHistoryState() {
    ShowStep(*sSpeedButton11, history_.UndoName(), UndoKeys());
    ShowStep(*sSpeedButton12, history_.RedoName(), RedoKeys());
}

bool TForm1::HistoryKeyPressed(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QAbstractSpinBox*>(watched))
        return false;
    // A spin box takes these keys for its own text; there they take back the window's steps as
    // everywhere else in the window.
    const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
    if (UndoKeys().contains(key)) {
        Handle([this] { UndoClick(); });
        return true;
    }
    if (RedoKeys().contains(key)) {
        Handle([this] { RedoClick(); });
        return true;
    }
    return false;
}

void TForm1::UndoClick() {
    // Apply to many pushes its step when it ends; the steps below it stay until then.
    if (applying_) return;
    ++typingSession_;
    history_.Undo();
}

void TForm1::RedoClick() {
    if (applying_) return;
    ++typingSession_;
    history_.Redo();
}

void TForm1::RecordSettingsStep(const QString& name, std::vector<PhotoState> before) {
    auto step = std::make_unique<SettingsStep>(
        name, photos_, std::move(before),
        [this](const std::vector<TLisko*>& photos) { ShowPutBack(photos); });
    if (step->Changes()) history_.Push(std::move(step));
}

void TForm1::RecordEditorChange(const std::vector<PhotoState>& before,
                                std::optional<MergeKey> merge) {
    if (before.empty() || !CurrentPhoto) return;
    const TLiskoData& after = *CurrentPhoto;
    // A click that cropped nothing still redraws the thumbnail; that alone is no step.
    if (before.front().settings == after) return;
    history_.Push(std::make_unique<SettingsStep>(
        SettingsChangeName(before.front().settings, after), photos_, before,
        [this](const std::vector<TLisko*>& photos) { ShowPutBack(photos); }, merge));
}

std::optional<MergeKey> TForm1::EditorTypingKey(const std::vector<PhotoState>& before) const {
    if (before.empty() || !CurrentPhoto) return std::nullopt;
    const std::optional<Setting> setting = ChangedSetting(before.front().settings, *CurrentPhoto);
    if (!setting || !editorPanel_->TypedInto(*setting)) return std::nullopt;
    return MergeKey{before.front().photo, static_cast<int>(*setting), typingSession_};
}

// The thumbnails came back with the states. A step of one photo shows it in the editor, selecting
// it in the list when another one is shown; a step of several redraws the editor when it changed
// the photo shown. The preview is composed again, as after the change itself.
void TForm1::ShowPutBack(const std::vector<TLisko*>& photos) {
    if (photos.size() == 1 && photos.front() != CurrentPhoto) {
        SelectEntry(*photos_.IndexOfPhoto(photos.front()));
    } else if (CurrentPhoto && std::ranges::find(photos, CurrentPhoto) != photos.end()) {
        SelectPhoto(CurrentPhoto);
    }
    ShowPrintPreview();
}

}  // namespace lisko
