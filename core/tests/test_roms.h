#pragma once
// The folder of the third-party test ROMs: $VARN_TESTROMS_DIR when it is set, else the folder
// the build was configured with (the one CTest passes), so that a test program run by hand finds
// the ROMs as it does under CTest. Empty when neither names one.
#include <cstdlib>
#include <string>

inline std::string test_roms_dir() {
  if (const char* env = std::getenv("VARN_TESTROMS_DIR"); env != nullptr && *env != '\0')
    return env;
#ifdef VARN_TESTROMS_DIR_CONFIGURED
  return VARN_TESTROMS_DIR_CONFIGURED;
#else
  return "";
#endif
}

// The message of a test that skips for want of the folder.
inline constexpr const char* kNoTestRoms =
    "no test-ROM folder: configure VARN_TESTROMS_DIR or set it in the environment";
