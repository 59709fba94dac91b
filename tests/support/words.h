#pragma once
// Words of the panel's vocabulary for the tests, from their command-line form.

#include "core/recipe/command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rollograph::support {

// Each text read as a word, as typed on the command line; a text that is no word fails the test.
inline std::vector<Command> Words(const std::vector<std::string>& words)
{
    std::vector<Command> out;
    for (const std::string& w : words) {
        std::string why;
        std::optional<Command> c = ParseCommand(w, TextForm::Raw, why);
        EXPECT_TRUE(c) << w << ": " << why;
        if (c) out.push_back(std::move(*c));
    }
    return out;
}

} // namespace rollograph::support
