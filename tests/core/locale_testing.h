#pragma once
// Test helper: switches the C library's numeric locale to one with a decimal comma, if the
// system has one, for as long as it lives.

#include <clocale>
#include <string>

namespace rollograph {

class CommaLocale {
public:
    CommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8" })
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = true;
                break;
            }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether a comma locale was found and is in force.
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

} // namespace rollograph
