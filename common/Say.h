// Text for the person at the terminal, written through C's streams. The C++ streams would
// build the whole of the C++ locale as the program starts, a quarter of a megabyte of the
// C++ library's pages mapped into every run of the screen, for a few lines.
#pragma once

#include <cstdio>
#include <string_view>

// Writes the text to the stream as it is, in one piece; false when it couldn't.
inline bool Say(std::FILE* to, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), to) == text.size();
}
