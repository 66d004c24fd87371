#pragma once
// Scratch folders for tests, fuzz harnesses and benchmarks.

#include <filesystem>
#include <string_view>

namespace picon::test {

// A fresh empty folder below the system's temporary folder, removed with everything in it by
// the destructor. Its name is the tag and a random part, and it is created only where no
// folder of that name exists yet, so two runs (two builds' ctest at once, a sanitizer build
// beside the plain one) never share one.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view tag = "picon-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder as an absolute path without symbolic links, as the program would see it.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

private:
    std::filesystem::path path_;
};

}  // namespace picon::test
