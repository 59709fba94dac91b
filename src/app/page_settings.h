#pragma once
// The page setup of the program's vector saves, prints and plot statistics: remembered between
// runs in the settings file (app/settings_file.h), the G-code profile as the name of its file.
// The profile file itself is read only where the page is used, on the worker that writes or
// prints, as every file is.

#include "core/figures/page_setup.h"

#include <QString>

#include <optional>
#include <string>

namespace rollograph::app {

struct PageSettings {
    PageSetup setup;          // its G-code profile the default one
    QString gcodeProfileFile; // empty for the default profile

    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// The settings remembered. Each value is checked on its own: one missing takes its default, one
// that cannot be used (not a number, out of its range, "maybe" for a yes or no) takes its
// default alone, the others kept; a paper the figure does not fit on gives way to the figure's
// own. A settings file that cannot be read gives the defaults. `problems` (may be null) gets one
// sentence naming the file and every value refused, or empty. Settings accepted in this run
// that could not be written are used until the program ends.
PageSettings LoadPageSettings(QString* problems = nullptr);
// Remembers `settings`: an empty string, or why the settings file could not be written, naming
// it (the settings are used in this run all the same).
QString SavePageSettings(const PageSettings& settings);

// The page setup to write with: `settings.setup` with the profile read from its file, if any.
// Reads the file: run it off the UI thread. On failure nothing, and `why` names the file and
// says what is wrong with it.
std::optional<PageSetup> ResolvePageSetup(const PageSettings& settings, std::string& why);

} // namespace rollograph::app
