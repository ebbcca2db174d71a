#pragma once

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/PhotoState.h"
#include "list/PhotoList.h"
#include "pages/PageLayout.h"
#include "photo/Lisko.h"
#include "photo/PhotoSettings.h"

namespace lisko {

// The undo history of the window's changes, without widgets: photos' settings (one photo in the
// editor, or many at once) and the page layout. Each step is pushed once its change is made, with
// the states before and after it (the redo that pushing runs puts back what is there already);
// undo and redo put one or the other back and let the window redraw.

// The one setting of the table (photo/PhotoSettings.h) in which two states differ; nothing when
// they differ in none, in several or in the sheet.
std::optional<Setting> ChangedSetting(const TLiskoData& before, const TLiskoData& after);

// What a change of one photo's settings is called: the setting with its new value ("подрезка
// слева 5 %", "тип «Ч/Б»"), straightening, the sheet's corners, or, for several settings at once,
// the photo's settings.
QString SettingsChangeName(const TLiskoData& before, const TLiskoData& after);

// Changes that continue one another, as a value typed digit by digit or an arrow held down, have
// the same key and make one step.
struct MergeKey {
    PhotoId photo = 0;  // 0 for the layout
    int field = 0;      // which control
    int session = 0;    // the window counts up whenever typing into a control ends
    bool operator==(const MergeKey&) const = default;
};

// One step of the history, named in the undo buttons' tooltips by its text.
class HistoryStep : public QUndoCommand {
public:
    HistoryStep(const QString& name, std::optional<MergeKey> merge);
    // Whether taking it back still changes something; a step whose photos are all gone is passed
    // over and dropped.
    virtual bool Live() const { return true; }
    // Redraws what shows the state the last undo or redo put back. It runs once the stack has
    // moved, so that a drawing that fails leaves the stack in step with the photos.
    virtual void Show() const = 0;

protected:
    const std::optional<MergeKey>& Merge() const { return merge_; }
    // Whether the other step continues this one.
    bool Continues(const QUndoCommand& other) const;

private:
    std::optional<MergeKey> merge_;
};

// Some photos' settings changed as one step. Undo puts back each photo's settings and thumbnail
// as they were before, redo as they were after; photos removed since are passed over. `show`
// redraws what shows the photos put back.
class SettingsStep : public HistoryStep {
public:
    using Redraw = std::function<void(const std::vector<TLisko*>& photos)>;

    // The step from the states `before` to the photos' states now; photos gone since are left
    // out.
    SettingsStep(const QString& name, const PhotoList& photos, std::vector<PhotoState> before,
                 Redraw show, std::optional<MergeKey> merge = {});

    // Whether the step changes anything at all, settings or thumbnails.
    bool Changes() const { return before_ != after_; }
    bool Live() const override;
    void Show() const override;
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void PutBack(const std::vector<PhotoState>& states);

    const PhotoList& photos_;
    std::vector<PhotoState> before_;
    std::vector<PhotoState> after_;
    std::function<void(const std::vector<TLisko*>&)> show_;
    std::vector<TLisko*> put_;  // by the last undo or redo
};

// The page layout changed: undo shows the layout before, redo the one after.
class LayoutStep : public HistoryStep {
public:
    using Redraw = std::function<void(const PageLayout& layout)>;

    LayoutStep(const QString& name, PageLayout before, PageLayout after, Redraw show,
               std::optional<MergeKey> merge = {});

    void Show() const override;
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    PageLayout before_;
    PageLayout after_;
    Redraw show_;
    PageLayout shown_;  // by the last undo or redo
};

// The steps to take back and to make again, on a QUndoStack. A step whose photos are all gone is
// passed over: the names are those of the nearest steps that still change something, and taking
// one back or making it again drops the dead steps on the way.
class EditHistory {
public:
    // Each step keeps a thumbnail or two of every photo it changed.
    static constexpr int kLargestSteps = 100;

    EditHistory();

    // Tells when a step was pushed, taken back, made again or dropped.
    QUndoStack& Stack() { return stack_; }
    void Push(std::unique_ptr<HistoryStep> step);
    void Undo();
    void Redo();
    // The step Undo or Redo would take; nothing when there is none.
    std::optional<QString> UndoName() const;
    std::optional<QString> RedoName() const;
    void Clear() { stack_.clear(); }

private:
    const HistoryStep& Step(int index) const;

    QUndoStack stack_;
};

}  // namespace lisko
