// The user's text editor, as `ovalmere edit` starts it.
#pragma once

#include "Result.h"

#include <filesystem>
#include <string>

// The editor's command line: $VISUAL, else $EDITOR (the first one set and not empty), else
// the first of sensible-editor, editor and vi that PATH holds ("vi" when it holds none).
std::string ChosenEditor();

// Runs the command line as a shell does, with the file's path as its one argument
// (sh -c 'COMMAND "$@"'), so that "code --wait" works and no character of the path is
// ever read by the shell. Waits for it, ignoring the terminal's interrupt meanwhile as the
// editor takes it. Answers its exit status, or fails in one line when it can't be started
// or a signal ended it.
Result<int> RunEditor(const std::string& commandLine, const std::filesystem::path& file);
