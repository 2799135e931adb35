#pragma once
#include <optional>
#include <string>
#include <string_view>

// Checks that text is well-formed UTF-8. Returns nothing when it is, else a description of the
// first bad sequence and where it starts.
std::optional<std::string> utf8_problem(std::string_view text);
