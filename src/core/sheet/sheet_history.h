#pragma once
// The undo history of a sheet's edits: a copy of the whole sheet per step, each step named as
// the menu shows it ("Move Item"), and a clean mark on the step last saved or opened. Bounded:
// past kMaxSheetHistorySteps steps or kMaxSheetHistoryBytes of copies the oldest steps go (the
// current sheet always stays). A new edit after undoing drops the steps that were undone.

#include "core/sheet/sheet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rollograph {

inline constexpr std::size_t kMaxSheetHistorySteps = 200;
inline constexpr std::size_t kMaxSheetHistoryBytes = std::size_t { 256 } << 20;

// The bytes a copy of `sheet` takes, about: its recipes, names and items.
std::size_t SheetBytes(const Sheet& sheet);

class SheetHistory {
public:
    // A history of `sheet` alone, clean; `maxSteps` at least 1.
    explicit SheetHistory(Sheet sheet = { }, std::size_t maxSteps = kMaxSheetHistorySteps,
                          std::size_t maxBytes = kMaxSheetHistoryBytes);

    const Sheet& Current() const { return states_[at_].sheet; }

    // Makes `next` current as the step `name`, dropping the steps undone and, past the bounds,
    // the oldest ones.
    void Push(std::string name, Sheet next);

    bool CanUndo() const { return at_ > 0; }
    bool CanRedo() const { return at_ + 1 < states_.size(); }
    // The names of the steps Undo and Redo would take back or make again; empty when none.
    const std::string& UndoName() const;
    const std::string& RedoName() const;
    // Each does nothing when there is nothing to undo or redo.
    void Undo();
    void Redo();

    // The current step's number, unique in this history (a save in flight names its sheet so).
    uint64_t CurrentId() const { return states_[at_].id; }
    // The current sheet, or the step numbered `id`, is the one saved (or opened); when that step
    // is gone, none is.
    void MarkClean() { MarkClean(CurrentId()); }
    void MarkClean(uint64_t id);
    // Whether the current sheet is the one marked clean; false for good once that step is gone.
    bool Clean() const;

    // Forgets every step: `sheet` alone, clean unless `clean` is false (a sheet never saved).
    void Reset(Sheet sheet, bool clean = true);

    std::size_t Steps() const { return states_.size(); }  // the current sheet counts as one

private:
    struct State {
        std::string name;  // the step that made this sheet; empty for the first
        Sheet sheet;
        std::size_t bytes = 0;
        uint64_t id = 0;
    };
    static constexpr std::size_t kNoClean = static_cast<std::size_t>(-1);

    void DropOldest();

    std::size_t maxSteps_, maxBytes_;
    std::vector<State> states_;
    std::size_t at_ = 0;
    std::size_t clean_ = 0;  // index in states_, or kNoClean
    std::size_t bytes_ = 0;
    uint64_t nextId_ = 0;
};

} // namespace rollograph
