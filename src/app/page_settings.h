#pragma once
// The page setup of the program's vector saves, prints and plot statistics: remembered between
// runs with QSettings (rollograph/rollograph.conf in the user's configuration folder), the
// G-code profile as the name of its file. The profile file itself is read only where the page
// is used, on the worker that writes or prints, as every file is.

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

// The settings remembered, or the defaults for any value missing or out of range (a settings
// file edited by hand never gives a page that cannot be laid out).
PageSettings LoadPageSettings();
void SavePageSettings(const PageSettings& settings);

// The page setup to write with: `settings.setup` with the profile read from its file, if any.
// Reads the file: run it off the UI thread. On failure nothing, and `why` names the file and
// says what is wrong with it.
std::optional<PageSetup> ResolvePageSetup(const PageSettings& settings, std::string& why);

} // namespace rollograph::app
