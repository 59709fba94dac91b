#include "tools/messages.h"

#include "core/recipe/quote.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <system_error>
#include <vector>

namespace rollograph::trace {
namespace {

constexpr char kDomain[] = "rollograph-trace";

// The build tree keeps the catalogues in locale/ beside the program; an installed program finds
// them under the prefix it was configured with.
std::string LocaleFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = program.parent_path() / "locale";
        if (std::filesystem::is_directory(beside, error)) return beside.string();
    }
    return ROLLOGRAPH_LOCALE_DIR;
}

} // namespace

void UseMessageLanguage()
{
    // LC_MESSAGES alone: a decimal comma must never reach a written number.
    std::setlocale(LC_MESSAGES, "");
    ::bindtextdomain(kDomain, LocaleFolder().c_str());
    // The catalogue's UTF-8 as it is, whatever the character set of LC_CTYPE (left at "C").
    ::bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* _(const char* text) { return ::dgettext(kDomain, text); }

std::string Format(std::string_view text, std::initializer_list<std::string_view> args)
{
    const std::vector<std::string_view> values(args);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
            out += values[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ValueRefused(std::string_view name, const char* takes, std::optional<std::string_view> value,
                         std::string_view reason)
{
    if (!value) return Format(_("%1 takes %2"), { name, _(takes) });
    if (reason.empty()) return Format(_("%1 takes %2, not '%3'"), { name, _(takes), Quote(*value) });
    return Format(_("%1 takes %2, not '%3': %4"), { name, _(takes), Quote(*value), reason });
}

} // namespace rollograph::trace
