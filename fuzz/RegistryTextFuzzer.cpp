// Any bytes as "registry.reg": a file that parses without a problem writes back to bytes
// that parse to the same tree, so writing that tree again gives the same bytes.
#include "registry/RegistryTree.h"

#include <cstdint>
#include <string>

// The platform's internals that these tests drive.
using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParsedRegistry first = ParseRegistry(std::string_view(reinterpret_cast<const char*>(data), size));
    if (first.Problem)
        return 0;
    std::string written = EncodeRegistry(first.Tree);
    ParsedRegistry second = ParseRegistry(written);
    if (second.Problem || EncodeRegistry(second.Tree) != written)
        __builtin_trap();
    return 0;
}
