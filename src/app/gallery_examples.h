#pragma once
// The gallery's examples: recipe files (*.rollograph) in a folder of their own, each with a title
// and a line on what it shows as its first two comment lines, before its first word:
//
//   rollograph-recipe 1
//   # Seven halves
//   # Closes after 7/2 turns of the course: 1540 frames.
//   SetUvnitrR1
//   ...
//
// The folder is the one installed beside the program (../share/rollograph/examples from its
// binary), else the first in the data folders (rollograph/examples), else the source tree's.
// The files are read as any outside file: regular files only, within the recipe's limits, off
// the windows' thread.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::app {

// At most this many examples are read from a folder, the first by name.
inline constexpr std::size_t kMaxExamples = 200;
// A title or line longer than this many characters is cut short with "…".
inline constexpr int kMaxExampleTitle = 60, kMaxExampleLine = 160;

struct Example {
    QString path;        // the file read
    std::string recipe;  // its text, a valid recipe
    QString title, line;
};

struct ExampleLoad {
    std::vector<Example> examples;  // in the order of the files' names
    // One message per file refused, as Open Figure words them: `Could not open "PATH": WHY.`
    QStringList faults;
};

// The folder of the examples; empty when none of the places holds any.
QString ExamplesFolder();

// Reads every *.rollograph regular file in `folder`, in the order of their names. Blocks: call it
// off the windows' thread. A folder that cannot be listed is one fault naming it.
ExampleLoad LoadExamples(const QString& folder);

// The title and line of a recipe text (the first two comment lines before its first word, their
// "#" and the spaces about them left out; control characters as spaces); empty when missing.
void ExampleTitle(std::string_view recipe, QString& title, QString& line);

} // namespace rollograph::app
