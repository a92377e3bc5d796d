// Any text as "registry.reg": a parse, a write and a parse again give the same tree, so
// the second write equals the first.
#include "registry/RegistryTree.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParsedRegistry parsed = ParseRegistry(text);
    // A file with a line that can't be parsed is never written over.
    if (parsed.Problem)
        return 0;
    std::string written = EncodeRegistry(parsed.Tree);
    if (EncodeRegistry(ParseRegistry(written).Tree) != written)
        __builtin_trap();
    return 0;
}
