#pragma once
// Whole files in and out for tests, each failure thrown with the file's name so that a case
// never goes on with a file it did not get.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace picon::test {

// Writes the bytes as the file's whole content, creating the folders above it.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

std::string ReadFile(const std::filesystem::path& path);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace picon::test
