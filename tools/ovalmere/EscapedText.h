// Text as `ovalmere show` prints it, so that nothing in a value hides.
#pragma once

#include <string>
#include <string_view>

// UTF-8, with a backslash as \\, CR and LF as \r and \n, other characters below U+0020 as
// \xNN and a lone surrogate as \uNNNN.
std::string EscapedText(std::u16string_view text);
