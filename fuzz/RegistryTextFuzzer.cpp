// Any text as "registry.reg": a parse, a write and a parse again give the same tree, so
// the second write equals the first.
#include "registry/RegistryTree.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written = RegistryTree::Parse(text).Serialize();
    if (RegistryTree::Parse(written).Serialize() != written)
        __builtin_trap();
    return 0;
}
