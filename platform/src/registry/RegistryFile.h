// Reading and atomically rewriting the device root's "registry.reg".
#pragma once

#include "RegistryTree.h"

#include <optional>

// The registry as the file holds it now. A missing file, or one that can't be read, gives
// an empty registry.
RegistryTree LoadRegistry();

// The same, but null when a file exists and can't be read, so that a write never
// replaces a registry it could not see.
std::optional<RegistryTree> LoadRegistryForUpdate();

// Writes a temporary file beside the registry and renames it over the old one.
bool SaveRegistry(const RegistryTree& tree);
