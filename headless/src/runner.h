#pragma once
#include "options.h"

enum ExitCode : int { kExitOk = 0, kExitTestFailed = 1, kExitUsage = 2, kExitJammed = 3 };

// Opens the image, runs it as the options say and reports; returns the exit status.
int run_headless(const Options& options);
