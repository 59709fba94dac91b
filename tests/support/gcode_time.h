#pragma once
// The time a G-code program takes as a machine runs it, worked out from its text alone: an
// independent reference for the plot statistics.

#include <cmath>
#include <istream>
#include <sstream>
#include <string>

namespace rollograph::support {

struct GcodeTime {
    double seconds = 0;
    // Moves made before any F: they run at the machine's own speed, which the text does not
    // give, so they are not in `seconds`.
    int unfedMoves = 0;
};

// Every move (G0 or G1) at the feed rate in force, F being modal, and every G4 pause, its P in
// milliseconds or in seconds as the firmware reads it.
inline GcodeTime TimeOfGcode(const std::string& gcode, bool dwellInMilliseconds)
{
    std::istringstream in(gcode);
    GcodeTime time;
    double at[3] = { 0, 0, 0 }, feed = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "G4") {
            words >> word;
            time.seconds += std::stod(word.substr(1)) / (dwellInMilliseconds ? 1000 : 1);
            continue;
        }
        if (word != "G0" && word != "G1") continue;
        double to[3] = { at[0], at[1], at[2] };
        while (words >> word) {
            const double value = std::stod(word.substr(1));
            if (word[0] == 'F') feed = value;
            if (word[0] >= 'X' && word[0] <= 'Z') to[word[0] - 'X'] = value;
        }
        const double length = std::hypot(to[0] - at[0], to[1] - at[1], to[2] - at[2]);
        if (feed > 0)
            time.seconds += 60 * length / feed;
        else if (length > 0)
            ++time.unfedMoves;
        for (int i = 0; i < 3; ++i) at[i] = to[i];
    }
    return time;
}

} // namespace rollograph::support
