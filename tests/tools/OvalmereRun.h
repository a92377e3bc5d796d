// Running the ovalmere command as a user would, and collecting what it printed.
#pragma once

#include "support/FileText.h"

#include <filesystem>
#include <string>

struct CommandRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the command with arguments (quoted for the shell by the caller), after the shell
// words in environment ("LC_ALL=C"), and collects its output streams in files of scratch.
CommandRun RunOvalmere(
    const std::string& arguments, const std::filesystem::path& scratch, const std::string& environment = "");
