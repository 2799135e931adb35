#pragma once
#include <optional>
#include <string>

// The name of the archive entry a game image is taken from (entry 0, when it can be opened),
// for messages about it; nothing when the file is not an archive or its image is the file itself.
std::optional<std::string> image_entry_name(const std::string& path);
