// What one drawing call found on an area of a target and what it left there, so that the
// same call on the same pixels copies its kept result instead of composing it again. A
// window painted again without a change repeats each of its drawings on the pixels they
// were drawn on before, and one that changed in part repeats most of them.
#pragma once

#include "DeviceContext.h"
#include "core/TestedInternals.h"

#include <cstdint>
#include <vector>

namespace Platform {

// The pixels of one area, in device coordinates, before and after a drawing call. What
// else decides the call's result (which image, which text, which colours) its owner
// compares before it asks for a replay.
class DrawMemo {
public:
    // Bigger areas are not kept: their copies would cost more memory than a paint saves.
    static constexpr long long MostKeptPixels = 128 * 1024;

    // Writes the kept result and returns true when the target's area holds exactly what it
    // held before the kept call; false, changing nothing, otherwise. Pixels that carry the
    // name they had before the kept call are known to hold it without a comparison.
    bool Replay(const DrawTarget& target, const RECT& area);
    // Keeps what the area holds now, before a call draws on it; forgets any kept result.
    void Found(const DrawTarget& target, const RECT& area);
    // Keeps what the call left on the area given to Found. Between the two, nothing else
    // may draw on the target.
    void Left(const DrawTarget& target);
    // Same, for a call that changed only part of that area: as it read no pixel outside
    // the part either, only the part is kept and compared.
    void Left(const DrawTarget& target, const RECT& changed);

private:
    // Names the kept result after the target's pixels as this call found and left them.
    void KeepVersions(const DrawTarget& target);
    // Whether an area lies within the target and is small enough to keep.
    static bool Fits(const DrawTarget& target, const RECT& area);

    RECT Area {};
    bool Keeping = false; // between Found and Left
    bool Complete = false;
    std::vector<std::uint32_t> Before;
    std::vector<std::uint32_t> After;
    // The names of the target's pixels before and after the kept call; 0 when unknown.
    std::uint64_t BeforeVersion = 0;
    std::uint64_t AfterVersion = 0;
};

} // namespace Platform
