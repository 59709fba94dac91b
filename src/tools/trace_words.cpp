#include "tools/trace_words.h"

#include "core/fp.h"

#include <cstdio>

namespace rollograph::trace {

namespace {

constexpr std::string_view kToggleNames[kToggleCount] = {
    "SetUvnitrR1", "SetUvnitrR2", "SetSmysl1", "SetSmysl2",
};

constexpr std::string_view kUsage =
    "usage: rollograph-trace [--quiet] [--png FILE] WORD...   (--help for the words)";

constexpr std::string_view kHelp = R"(NAME
    rollograph-trace - run the rolling-circle mechanism without windows

SYNOPSIS
    rollograph-trace [--quiet] [--png FILE] WORD...
    rollograph-trace --help

DESCRIPTION
    Runs the words from left to right, as a user would work the control panel, on a
    500 x 500 drawing plane. The edit fields start with the panel's start texts
    (EditX1 -25, EditX2 25, EditY1 -25, EditY2 25, EditR0 10, EditR1 6, EditR2 2.5,
    EditP 1.5, EditN 1, EditV1 1, EditV2 3), circle 1 outside the course, circle 2
    inside circle 1, and both directions " +". Every word is checked before the first
    one runs. Output goes to standard output, one line per event.

WORDS
    NAME=TEXT
        Sets the text of the edit field NAME, one of EditX1 EditX2 EditY1 EditR0 EditN
        EditR1 EditV1 EditR2 EditV2 EditP. Nothing is read until a handler reads it.
        EditY2 cannot be typed into; SetY2 derives it.

    SetY2
        Derives the top of the world window from EditX1, EditX2 and EditY1 for the
        500 x 500 plane, as leaving an x or y field does, and prints
            EditY2 TEXT

    SetUvnitrR1, SetUvnitrR2, SetSmysl1, SetSmysl2
        Clicks the label that flips circle 1 or 2 between outside and inside, or its
        turning direction, and prints the label's new caption, e.g.
            StaticText12 1.Circ In

    Setting
        The set-up command: clears the plane, reads every field, maps the world window
        and draws the course and the start configuration.

    Start
        Runs the animation, each wait for the timer ending at once. After each frame's
        draw pass it prints
            frame K X Y
        with K counted from 1 and X Y the pen point of that pass, and when the
        animation has finished
            frames N travel T
        with T the arc that circle 1 has travelled. Numbers are printed with 17
        significant digits.

    An arithmetic error ends the word that caused it and prints the message the
    program's error box would show, e.g.
        error: Floating point division by zero.
    The words after it still run.

OPTIONS
    --quiet
        Leaves out the frame lines of Start.

    --png FILE
        When the words are done, writes the plane's picture to FILE as a PNG.

    --help, -h
        Prints this text and exits.

EXIT STATUS
    0   every word ran (errors of the mechanism included)
    1   the PNG file could not be written
    2   an unknown word or option; nothing ran

EXAMPLE
    rollograph-trace --quiet --png trace.png Setting Start
)";

bool EndsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }

} // namespace

std::optional<Word> ParseWord(std::string_view arg, std::string& why)
{
    Word w;
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        const std::string_view name = arg.substr(0, eq);
        for (int i = 0; i < kFieldCount; ++i) {
            if (kFieldNames[i] != name) continue;
            if (static_cast<Field>(i) == Field::EditY2) {
                why = "EditY2 cannot be typed into; SetY2 derives it";
                return std::nullopt;
            }
            w.kind = Word::Kind::SetText;
            w.field = static_cast<Field>(i);
            w.text = std::string(arg.substr(eq + 1));
            return w;
        }
        why = "unknown edit field '" + std::string(name) + "'";
        return std::nullopt;
    }
    if (arg == "Setting") {
        w.kind = Word::Kind::Setting;
        return w;
    }
    if (arg == "Start") {
        w.kind = Word::Kind::Start;
        return w;
    }
    if (arg == "SetY2") {
        w.kind = Word::Kind::SetY2;
        return w;
    }
    for (int i = 0; i < kToggleCount; ++i) {
        if (kToggleNames[i] == arg) {
            w.kind = Word::Kind::Toggle;
            w.toggle = static_cast<Toggle>(i);
            return w;
        }
    }
    why = "unknown word '" + std::string(arg) + "'";
    return std::nullopt;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string_view>& args, std::string& why)
{
    CommandLine cl;
    // Asking for help wins over everything else on the line.
    for (const std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
            return cl;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--quiet") {
            cl.quiet = true;
        } else if (arg == "--png") {
            if (i + 1 == args.size()) {
                why = "--png needs a file name";
                return std::nullopt;
            }
            cl.png = std::string(args[++i]);
        } else if (arg.starts_with("--png=")) {
            cl.png = std::string(arg.substr(6));
            if (cl.png->empty()) {
                why = "--png needs a file name";
                return std::nullopt;
            }
        } else if (arg.starts_with("-") && arg.size() > 1 && arg.find('=') == std::string_view::npos) {
            why = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        } else {
            std::optional<Word> w = ParseWord(arg, why);
            if (!w) return std::nullopt;
            cl.words.push_back(std::move(*w));
        }
    }
    return cl;
}

std::string_view UsageLine() { return kUsage; }
std::string_view HelpText() { return kHelp; }

Interpreter::Interpreter(Output& out, bool quiet) : out_(out), host_(out, quiet)
{
    // As the program starts: the panel's flags, then the plane's 500 x 500 picture.
    SetStartFlags(mechanism_);
    mechanism_.Draw2D.SetPlaneSize(kPlaneSize, kPlaneSize);
}

void Interpreter::Host::FrameDrawn(Mechanism& mechanism, int64_t frame)
{
    if (quiet_) return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "frame %lld %.17g %.17g", static_cast<long long>(frame), mechanism.PenCur.x,
                                mechanism.PenCur.y);
    out_.Line(std::string_view(line, static_cast<std::size_t>(n)));
}

void Interpreter::Run(const Word& word)
{
    try {
        RunHandler(word);
    } catch (const FpError& e) {
        // The error box's text: the message with a full stop added.
        std::string line = "error: ";
        line += e.what();
        if (!EndsWith(line, '.')) line += '.';
        out_.Line(line);
    }
}

void Interpreter::RunHandler(const Word& word)
{
    switch (word.kind) {
    case Word::Kind::SetText:
        fields_[word.field] = word.text;
        return;
    case Word::Kind::SetY2: {
        std::string y2 = SetY2(mechanism_.Draw2D, fields_, kPlaneSize, kPlaneSize);
        fields_[Field::EditY2] = y2;
        out_.Line("EditY2 " + y2);
        return;
    }
    case Word::Kind::Toggle: {
        const std::string_view caption = RunToggle(mechanism_, word.toggle);
        std::string line(Info(word.toggle).label);
        line += ' ';
        line += caption;
        out_.Line(line);
        return;
    }
    case Word::Kind::Setting:
        mechanism_.CircleDraw(fields_);
        return;
    case Word::Kind::Start: {
        const int64_t frames = mechanism_.Roll(host_);
        char line[96];
        const int n = std::snprintf(line, sizeof line, "frames %lld travel %.17g", static_cast<long long>(frames), mechanism_.Travel);
        out_.Line(std::string_view(line, static_cast<std::size_t>(n)));
        return;
    }
    }
}

} // namespace rollograph::trace
