#pragma once
// A folder of a test's own under the temporary folder ($TMPDIR, else /tmp), made with mkdtemp so
// that no two runs share it, and removed with everything in it when the object goes. Qt-free.
// Throws std::system_error when the folder cannot be made or a file cannot be written, which
// fails the test that asked.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

namespace rollograph::support {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rollograph-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;  // a folder that cannot go is left behind, not a second fault
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` in the folder; nothing is made there.
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    // The path of `name` in the folder, a file holding `bytes` written there first.
    std::string File(std::string_view name, std::string_view bytes) const
    {
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw std::system_error(EIO, std::generic_category(), "writing " + path);
        return path;
    }
    // How many entries the folder holds (a temporary file left behind shows here).
    std::size_t Entries() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
    }

private:
    std::filesystem::path path_;
};

} // namespace rollograph::support
