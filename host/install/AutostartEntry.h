// The XDG autostart entry that starts the Today screen with the user's desktop session.
#pragma once

#include "Result.h"

#include <filesystem>
#include <string>
#include <vector>

enum class Autostart { On, Off };

// The entry's file: "ovalmere-today.desktop" in $XDG_CONFIG_HOME/autostart (with no
// absolute $XDG_CONFIG_HOME, ~/.config/autostart), the name the menu entry has, so that a
// desktop shows the two as one application.
std::filesystem::path AutostartFile();

// The entry's text for the command (the program and its arguments, each one argument of
// the Exec line, quoted by the desktop entry rules where they need it).
std::string AutostartText(const std::vector<std::string>& command);

// On: writes the entry for the command, through a temporary file renamed into place, the
// folder made when missing; an entry there already that says the same is kept, and one that
// says something else (the user's own) is refused, never written over. Off: removes the
// entry. The line to tell the user what was done, or a one-line reason naming the file.
Result<std::string> SetAutostart(Autostart choice, const std::vector<std::string>& command);
