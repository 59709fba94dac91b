#pragma once
// The word interpreter of rollograph-trace: the control panel without its windows. Each word
// is one thing a user does at the panel; the words run on a 500 x 500 plane that starts, like
// the program, with the panel's start texts and flags.

#include "core/mechanism.h"
#include "core/panel_logic.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::trace {

// One checked word of the command line.
struct Word {
    enum class Kind { SetText, SetY2, Toggle, Setting, Start };
    Kind kind = Kind::Setting;
    Field field = Field::EditX1;      // SetText
    std::string text;                 // SetText
    Toggle toggle = Toggle::SetUvnitrR1;  // Toggle
};

// Reads one word. On failure returns nothing and says why in `why`.
std::optional<Word> ParseWord(std::string_view arg, std::string& why);

struct CommandLine {
    bool help = false;
    bool quiet = false;
    std::optional<std::string> png;
    std::vector<Word> words;
};

// Reads the whole command line (without the program name): options may stand anywhere among
// the words, and --help anywhere makes the rest unread. Every word is checked before any runs.
// On failure returns nothing and says why.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string_view>& args, std::string& why);

// The one-line synopsis, and the full description that --help prints.
std::string_view UsageLine();
std::string_view HelpText();

// Where the interpreter's lines go, each without its line end.
class Output {
public:
    virtual ~Output() = default;
    virtual void Line(std::string_view line) = 0;
};

class Interpreter {
public:
    // `quiet` leaves out the frame lines of "Start".
    explicit Interpreter(Output& out, bool quiet = false);
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Runs one word. An arithmetic error ends the word with an "error: MESSAGE." line; the
    // state it leaves is what the panel's handler leaves.
    void Run(const Word& word);
    void Run(const std::vector<Word>& words)
    {
        for (const Word& w : words) Run(w);
    }

    Mechanism& mechanism() { return mechanism_; }
    FieldTexts& fields() { return fields_; }

    static constexpr int kPlaneSize = 500;

private:
    // Ends every wait at once and reports each frame's pen point.
    class Host : public RollHost {
    public:
        Host(Output& out, bool quiet) : out_(out), quiet_(quiet) { }
        void ProcessEvents(Mechanism& mechanism) override { mechanism.Timer1Timer(); }
        void FrameDrawn(Mechanism& mechanism, int64_t frame) override;

    private:
        Output& out_;
        bool quiet_;
    };

    void RunHandler(const Word& word);

    Output& out_;
    Host host_;
    Mechanism mechanism_;
    FieldTexts fields_;
};

} // namespace rollograph::trace
