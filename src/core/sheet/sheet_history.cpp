// Undo of a sheet's edits by whole copies.

#include "core/sheet/sheet_history.h"

#include <utility>

namespace rollograph {

// Counts capacities rather than lengths, since that is the memory the strings and colour lists
// hold on to.
std::size_t SheetBytes(const Sheet& sheet)
{
    std::size_t bytes = sizeof(Sheet);
    for (const SheetItem& item : sheet.items)
        bytes += sizeof(SheetItem) + item.name.capacity() + item.recipe.capacity() +
                 item.pen.colours.capacity() * sizeof(Colour);
    return bytes;
}

SheetHistory::SheetHistory(Sheet sheet, std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(maxSteps < 1 ? 1 : maxSteps), maxBytes_(maxBytes)
{
    Reset(std::move(sheet));
}

// `nextId_` runs on rather than starting again, so an id taken before a reset cannot match a step
// made after it.
void SheetHistory::Reset(Sheet sheet, bool clean)
{
    states_.clear();
    const std::size_t bytes = SheetBytes(sheet);
    states_.push_back({ { }, std::move(sheet), bytes, nextId_++ });
    at_ = 0;
    clean_ = clean ? 0 : kNoClean;
    bytes_ = bytes;
}

void SheetHistory::Push(std::string name, Sheet next)
{
    while (states_.size() > at_ + 1) {
        bytes_ -= states_.back().bytes;
        states_.pop_back();
    }
    // The marked step was among those just dropped; its index would soon name a different sheet.
    if (clean_ != kNoClean && clean_ > at_) clean_ = kNoClean;
    const std::size_t bytes = SheetBytes(next);
    states_.push_back({ std::move(name), std::move(next), bytes, nextId_++ });
    bytes_ += bytes;
    at_ = states_.size() - 1;
    while (states_.size() > 1 && (states_.size() > maxSteps_ || bytes_ > maxBytes_)) DropOldest();
}

// Push calls this with at least two states and `at_` on the last, so `at_` cannot wrap below 0.
// Both indices move down with the erased front: with `at_` 5 and `clean_` 3 they become 4 and 2.
void SheetHistory::DropOldest()
{
    bytes_ -= states_.front().bytes;
    states_.erase(states_.begin());
    --at_;
    if (clean_ == 0)
        clean_ = kNoClean;
    else if (clean_ != kNoClean)
        --clean_;
}

// A state carries the name of the step that made it, so undo reads the current state's name and
// redo the next one's.
const std::string& SheetHistory::UndoName() const
{
    static const std::string none;
    return CanUndo() ? states_[at_].name : none;
}

const std::string& SheetHistory::RedoName() const
{
    static const std::string none;
    return CanRedo() ? states_[at_ + 1].name : none;
}

void SheetHistory::Undo()
{
    if (CanUndo()) --at_;
}

void SheetHistory::Redo()
{
    if (CanRedo()) ++at_;
}

// The mark is cleared first, so an id whose step is gone leaves no sheet clean.
void SheetHistory::MarkClean(uint64_t id)
{
    clean_ = kNoClean;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].id == id) clean_ = i;
}

bool SheetHistory::Clean() const { return clean_ == at_; }

} // namespace rollograph
