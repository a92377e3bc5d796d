// Device text quoted for a message of `ovalmere check`, as the host quotes its own.
#pragma once

#include "Quoted.h"
#include "platform/wide.h"

#include <string>
#include <string_view>

inline std::string Quoted(std::u16string_view text)
{
    return Quoted(std::string_view(WideToUtf8(text)));
}
