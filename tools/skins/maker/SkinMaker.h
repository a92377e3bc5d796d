// Makes a whole skin into a folder: back.png with the colon, 0.png … 9.png, am.png and
// pm.png, and skin.txt (CR LF) with the offsets that place them. The build's built-in
// skins and `ovalmere skin make` both come from here.
#pragma once

#include "Result.h"
#include "SkinRecipe.h"

#include <filesystem>
#include <string>

// The font the AM and PM marks are cut from: narrow, so that they fit beside the minutes.
constexpr const char* MarkFont = "Liberation Sans Narrow:bold";

// The files a skin made here consists of.
constexpr const char* SkinFileNames[] = { "back.png", "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png",
    "7.png", "8.png", "9.png", "am.png", "pm.png", "skin.txt" };

// The seconds' digits of a skin made with Seconds.
constexpr const char* SecondsFileNames[]
    = { "s0.png", "s1.png", "s2.png", "s3.png", "s4.png", "s5.png", "s6.png", "s7.png", "s8.png", "s9.png" };

// Writes the skin's files into the folder, made when missing; other files in it stay.
// Fails with a one-line reason.
Result<void> MakeSkin(const SkinRecipe& recipe, const std::filesystem::path& folder);

// The command-line options that make this recipe, for the skin file's comment.
std::string RecipeOptions(const SkinRecipe& recipe);
