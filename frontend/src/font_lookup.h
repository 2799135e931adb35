#pragma once
#include "common/result.h"

// The file of a plain sans-serif font installed on the system, as fontconfig matches it; the
// reason when there is none.
Result<std::string> find_message_font();
