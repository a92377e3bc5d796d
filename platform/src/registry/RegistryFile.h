// The device root's "registry.reg": parsed once while it is unchanged, and changed only
// under its lock, through a temporary file renamed over it.
#pragma once

#include "RegistryTree.h"

#include <cstdint>
#include <functional>

namespace Platform {

// The registry as the file holds it now (inside a transaction, with its changes). The file
// is parsed again only when it changed: its inode, size or times differ. A stat tells,
// made only when an inotify watch on the device root saw a change there (or can't be
// had), so that a call on an unchanged registry reads one empty inotify queue. A missing
// file, or one that can't be read, gives an empty registry; one with lines that can't be
// parsed gives what the other lines say. Valid until the next registry call.
const RegistryTree& CurrentRegistry();

// Grows each time the tree that CurrentRegistry answers is read anew or handed to a change,
// so that a node found in it stays valid while the count is the one it was found at.
// Never 0.
std::uint64_t RegistryVersion();

// Applies change to the registry as the file holds it under the lock, and writes the file
// when change says it changed the tree (inside a transaction, at its commit). Answers
// change's error code, or the reason the file can't be written, which
// Device::RegistryProblem then tells: ERROR_BADDB for a file that can't be parsed,
// ERROR_OUTOFMEMORY for one that would grow past the size the registry reads,
// ERROR_ACCESS_DENIED when it can't be read, locked or written.
using RegistryChange = std::function<LONG(RegistryTree& tree, bool& changed)>;
LONG ChangeRegistry(const RegistryChange& change);

} // namespace Platform
