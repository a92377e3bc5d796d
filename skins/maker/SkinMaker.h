// Makes a whole skin into a folder: back.png with the colon, 0.png … 9.png, am.png and
// pm.png, and skin.txt (CR LF) with the offsets that place them. The build's built-in
// skins and `ovalmere skin make` both come from here.
#pragma once

#include "SkinRecipe.h"

#include <filesystem>
#include <optional>
#include <string>

// The font the AM and PM marks are cut from: narrow, so that they fit beside the minutes.
constexpr const char* MarkFont = "Liberation Sans Narrow:bold";

// The files a skin made here consists of.
constexpr const char* SkinFileNames[] = { "back.png", "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png",
    "7.png", "8.png", "9.png", "am.png", "pm.png", "skin.txt" };

// Writes the skin's files into the folder, made when missing; other files in it stay.
// Nothing, or a one-line reason.
std::optional<std::string> MakeSkin(const SkinRecipe& recipe, const std::filesystem::path& folder);

// The command-line options that make this recipe, for the skin file's comment.
std::string RecipeOptions(const SkinRecipe& recipe);
