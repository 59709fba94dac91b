#pragma once
// The design's own texts: the control panel's and the plane's captions, labels and buttons, the
// toggles' captions in both states and the windows' titles. They stay as designed in every
// language and so never go through tr(); every other text the windows show does.

#include <array>
#include <string_view>

namespace rollograph::app {

inline constexpr std::array<std::string_view, 33> kDesignTexts = {
    "Control panel", "Vantorel",  "Setting",    "Start",      "Exit",       "Scale",           "x",
    "y",             "Course",    "R =",        "r =",        "r=",         "Length of the Pen", "*r",
    "No. of Turn",   "Speed",     "Turn Dir.",  "Turn Dir",   "max",        "min",             "Rollograph 2026",
    "1. Circ Out",   "2. Circ In", "1.Circ In", "1.Circ Out", "2.Circ In",  "2.Circ Out",      " +",
    " -",            "+",         "-",          "\u00A9",
    "\u00E3",  // the copyright sign in a symbol face

};

} // namespace rollograph::app
