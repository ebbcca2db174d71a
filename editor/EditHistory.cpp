/*
 * Keeps the window's undo history on a QUndoStack. A settings step holds each photo's state before
 * and after a change, and a layout step holds two page layouts; undo or redo writes one of them
 * back, and Show redraws it. Steps with equal merge keys fold into one through id and mergeWith. A
 * settings step whose photos have all left the list marks itself obsolete on its next undo or
 * redo, so EditHistory passes over such steps and names only live ones.
 */
#include "editor/EditHistory.h"

#include <algorithm>

namespace lisko {

namespace {

// The ids of the two kinds of step that continue one another.
enum class StepKind { Settings = 1, Layout = 2 };

// Without captions the setting reads as name, number and unit. With captions it reads as the
// caption at that index. With three captions, a value of 3 or -1 falls outside them and shows as
// «3» or «-1».
QString SettingValue(const SettingDescription& setting, int value) {
    const QString name = QString::fromUtf8(setting.stepName);
    if (setting.captions.empty())
        return QStringLiteral("%1 %2%3").arg(name).arg(value).arg(QString::fromUtf8(setting.unit));
    const bool listed = value >= 0 && static_cast<std::size_t>(value) < setting.captions.size();
    const QString caption =
        listed ? QString::fromUtf8(setting.captions[static_cast<std::size_t>(value)]).trimmed()
               : QString::number(value);
    return QStringLiteral("%1 «%2»").arg(name, caption);
}

}  // namespace

std::optional<Setting> ChangedSetting(const TLiskoData& before, const TLiskoData& after) {
    // A change of straightening or corners is never one table setting, so it is ruled out before
    // the loop.
    if (before.Straighten != after.Straighten || before.SheetCorners != after.SheetCorners)
        return std::nullopt;
    std::optional<Setting> changed;
    for (const SettingDescription& setting : kPhotoSettings) {
        if (before.*setting.field == after.*setting.field) continue;
        // A second differing setting means several changed, so no single setting names the change.
        if (changed) return std::nullopt;
        changed = setting.setting;
    }
    return changed;
}

QString SettingsChangeName(const TLiskoData& before, const TLiskoData& after) {
    if (before.Straighten != after.Straighten) return QStringLiteral("выравнивание листа");
    if (const std::optional<Setting> setting = ChangedSetting(before, after)) {
        const SettingDescription& changed = Describe(*setting);
        return SettingValue(changed, after.*changed.field);
    }
    // This takes before with after's corners. If the result equals after, the corners were the
    // only difference.
    TLiskoData cornersOnly = before;
    cornersOnly.SheetCorners = after.SheetCorners;
    if (before.SheetCorners != after.SheetCorners && cornersOnly == after)
        return QStringLiteral("углы листа");
    return QStringLiteral("настройки снимка");
}

HistoryStep::HistoryStep(const QString& name, std::optional<MergeKey> merge) : merge_(merge) {
    setText(name);
}

// QUndoStack offers a step for merging only when the ids match, so other is of this step's kind.
// Steps without a key never continue one another.
bool HistoryStep::Continues(const QUndoCommand& other) const {
    const auto& step = static_cast<const HistoryStep&>(other);
    return merge_ && step.merge_ == merge_;
}

SettingsStep::SettingsStep(const QString& name, const PhotoList& photos,
                           std::vector<PhotoState> before, Redraw show,
                           std::optional<MergeKey> merge)
    : HistoryStep(name, merge), photos_(photos), show_(std::move(show)) {
    // Photos gone from the list are skipped in both vectors alike. This keeps before_ and after_
    // the same length and order, which the pairwise comparison in mergeWith relies on.
    for (PhotoState& state : before) {
        const TLisko* photo = photos.PhotoWithId(state.photo);
        if (!photo) continue;
        after_.push_back({state.photo, *photo, photo->Thumbnail});
        before_.push_back(std::move(state));
    }
}

bool SettingsStep::Live() const {
    for (const PhotoState& state : before_) {
        if (photos_.PhotoWithId(state.photo)) return true;
    }
    return false;
}

void SettingsStep::Show() const {
    show_(put_);
}

void SettingsStep::undo() {
    PutBack(before_);
}

void SettingsStep::redo() {
    PutBack(after_);
}

void SettingsStep::PutBack(const std::vector<PhotoState>& states) {
    put_.clear();
    for (const PhotoState& state : states) {
        if (TLisko* photo = photos_.PhotoWithId(state.photo)) {
            static_cast<TLiskoData&>(*photo) = state.settings;
            photo->Thumbnail = state.thumbnail;
            put_.push_back(photo);
        }
    }
    // With its photos gone the step has nothing left to do: the stack drops it.
    if (put_.empty()) setObsolete(true);
}

// An id of -1 tells QUndoStack never to merge. Keyed steps share one id, and Continues then
// compares their keys.
int SettingsStep::id() const {
    return Merge() ? static_cast<int>(StepKind::Settings) : -1;
}

bool SettingsStep::mergeWith(const QUndoCommand* other) {
    if (!Continues(*other)) return false;
    const auto& next = static_cast<const SettingsStep&>(*other);
    // The merged step keeps its own before states and takes the newer step's after states and
    // name.
    after_ = next.after_;
    setText(next.text());
    // Typed back to where it started, the settings are as before: the stack drops the step.
    setObsolete(std::ranges::equal(before_, after_, [](const PhotoState& a, const PhotoState& b) {
        return a.settings == b.settings;
    }));
    return true;
}

LayoutStep::LayoutStep(const QString& name, PageLayout before, PageLayout after, Redraw show,
                       std::optional<MergeKey> merge)
    : HistoryStep(name, merge), before_(before), after_(after), show_(std::move(show)) {}

void LayoutStep::Show() const {
    show_(shown_);
}

void LayoutStep::undo() {
    shown_ = before_;
}

void LayoutStep::redo() {
    shown_ = after_;
}

int LayoutStep::id() const {
    return Merge() ? static_cast<int>(StepKind::Layout) : -1;
}

bool LayoutStep::mergeWith(const QUndoCommand* other) {
    if (!Continues(*other)) return false;
    const auto& next = static_cast<const LayoutStep&>(*other);
    after_ = next.after_;
    setText(next.text());
    // Back at the layout it started from, the step changes nothing, and the stack drops it.
    setObsolete(before_ == after_);
    return true;
}

EditHistory::EditHistory() {
    // QUndoStack accepts an undo limit only while it is empty, so the limit is set here. Past it,
    // the oldest steps are deleted.
    stack_.setUndoLimit(kLargestSteps);
}

const HistoryStep& EditHistory::Step(int index) const {
    return static_cast<const HistoryStep&>(*stack_.command(index));
}

void EditHistory::Push(std::unique_ptr<HistoryStep> step) {
    // The stack takes ownership and deletes the step once it is dropped.
    stack_.push(step.release());
}

void EditHistory::Undo() {
    while (stack_.canUndo()) {
        // The step that undo takes sits just below the stack's index.
        const HistoryStep& step = Step(stack_.index() - 1);
        // Live is read before undo because a dead step deletes itself during the undo. A live step
        // puts back at least one photo, so it stays on the stack for Show.
        const bool live = step.Live();
        stack_.undo();  // a step that is not live drops itself
        if (live) {
            step.Show();
            return;
        }
    }
}

void EditHistory::Redo() {
    while (stack_.canRedo()) {
        const HistoryStep& step = Step(stack_.index());
        const bool live = step.Live();
        stack_.redo();
        if (live) {
            step.Show();
            return;
        }
    }
}

std::optional<QString> EditHistory::UndoName() const {
    for (int i = stack_.index() - 1; i >= 0; --i) {
        if (Step(i).Live()) return Step(i).text();
    }
    return std::nullopt;
}

std::optional<QString> EditHistory::RedoName() const {
    // This scans upwards from the step redo would take, passing over dead steps as Redo does.
    for (int i = stack_.index(); i < stack_.count(); ++i) {
        if (Step(i).Live()) return Step(i).text();
    }
    return std::nullopt;
}

}  // namespace lisko
