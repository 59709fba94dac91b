// The nearest known name to a mistyped one: the optimal-alignment edit distance, case ignored.

#include "core/recipe/near_miss.h"

#include <algorithm>
#include <vector>

namespace rollograph {

namespace {

// Names longer than this are no one's typo of a known name; they are not compared.
constexpr std::size_t kMaxCompared = 64;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t Allowed(std::size_t length) { return length <= 4 ? 1 : length <= 8 ? 2 : 3; }

// Insertions, deletions, substitutions and swaps of two neighbouring characters, each 1.
std::size_t Distance(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1) });
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

} // namespace

std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names)
{
    if (typed.empty() || typed.size() > kMaxCompared) return std::nullopt;
    std::optional<std::string_view> best;
    std::size_t bestDistance = Allowed(typed.size()) + 1;
    bool tie = false;
    for (const std::string_view name : names) {
        const std::size_t d = Distance(typed, name);
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
            tie = false;
        } else if (d == bestDistance && best && *best != name) {
            tie = true;
        }
    }
    if (tie) return std::nullopt;
    return best;
}

std::string DidYouMean(std::string_view typed, std::span<const std::string_view> names)
{
    const std::optional<std::string_view> name = NearestName(typed, names);
    if (!name) return {};
    return "; did you mean '" + std::string(*name) + "'?";
}

} // namespace rollograph
