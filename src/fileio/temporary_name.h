#pragma once
// The temporary names a replacing write makes beside its target, made and recognised here
// only, so that what cleans up after a killed writer removes the writer's own files and never
// a user's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace picon {

// "." + the target's name + "." + a number + ".tmp" beside the target (a long name is cut, at a
// character's start, so that a name the file system takes never fails for its temporary's
// sake).
std::string TemporaryPath(const std::string& path, uint64_t number);

// The short form, for a path near the system's limit on a whole path: ".~" + up to eight
// hexadecimal digits + ".tmp", no longer than any picture's name.
std::string ShortTemporaryPath(const std::string& path, uint64_t number);

// For a name of either form, the target's name it stands for: that name, cut as TemporaryPath
// cuts it, or empty for the short form. Nothing for any other name.
std::optional<std::string_view> TemporaryTarget(std::string_view name);

}  // namespace picon
