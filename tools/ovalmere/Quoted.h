// Text quoted for a message of `ovalmere check`, so that blanks and control characters show.
#pragma once

#include <string>
#include <string_view>

// "text" in UTF-8 with its quotes; a CR, an LF, a tab or another control character shows
// as \r, \n, \t or \xNN.
std::string Quoted(std::u16string_view text);
