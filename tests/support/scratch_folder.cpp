#include "tests/support/scratch_folder.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace picon::test {

ScratchFolder::ScratchFolder(std::string_view tag) {
    namespace fs = std::filesystem;
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / (std::string(tag) + "-" + std::to_string(random()));
        std::error_code error;
        // create_directory is false for a folder that exists already: another run owns it.
        if (fs::create_directory(candidate, error)) {
            path_ = fs::canonical(candidate);
            return;
        }
        if (error)
            throw std::runtime_error("cannot create " + candidate.string() + ": " +
                                     error.message());
    }
    throw std::runtime_error("no free scratch folder name below " + base.string());
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;  // a folder left behind in the temporary folder harms no later run
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace picon::test
