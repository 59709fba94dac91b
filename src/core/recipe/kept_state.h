#pragma once
// A panel's state kept for undo, so that a step can be undone or redone without replaying its
// recipe: the whole PanelState with the plane's picture packed as runs of equal words (a mostly
// white 500 x 500 picture packs into a few tens of KB), and the frames since the recipe's
// starting point.

#include "core/recipe/panel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rollograph {

class KeptState {
public:
    // Packs `state` as it stands; any circles an unseen animation left pending must already be
    // on its bitmap. Its picture is moved out while the rest is copied, and back.
    static std::shared_ptr<const KeptState> Keep(PanelState& state, int64_t recipeFrames, uint64_t order);

    // The state bit for bit as it was kept; nothing should the packed picture not fit it.
    std::optional<PanelState> Unpack() const;
    int64_t RecipeFrames() const { return recipeFrames_; }
    // The memory it holds, for the undo history's budget.
    std::size_t Bytes() const { return bytes_; }
    // Larger for a state kept later: the oldest goes first when the budget is exceeded.
    uint64_t Order() const { return order_; }

    KeptState(PanelState state, int64_t recipeFrames, uint64_t order);

private:
    PanelState state_;  // its picture empty: the pixels are in packed_
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> packed_;
    int64_t recipeFrames_ = 0;
    uint64_t order_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace rollograph
