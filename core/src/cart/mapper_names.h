#pragma once
#include <cstdint>
#include <string_view>

// Display name of a mapper number; every number without an entry is "Not implemented".
std::string_view mapper_name(uint16_t mapper);
