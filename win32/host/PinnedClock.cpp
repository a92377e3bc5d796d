/*
 * Gives one loaded module a fixed local time by swapping pointers in its import address table. Pin
 * has ImportSlots find them and WriteSlot exchange each one, and keeps the old values for the
 * destructor to write back. Only calls through this module's table are redirected; other modules,
 * and an address got from GetProcAddress, still give the real time.
 */
#include "PinnedClock.h"

#include "MessageText.h"

#include <cstring>

namespace {

// PinnedLocalTime must have GetLocalTime's signature, so it has no object to read from and the
// time has to be global.
SYSTEMTIME PinnedTime {};

void WINAPI PinnedLocalTime(SYSTEMTIME* time)
{
    *time = PinnedTime;
}

// Writes one slot of an import address table, which the loader left read-only.
bool WriteSlot(ULONG_PTR* slot, ULONG_PTR value)
{
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous))
        return false;
    *slot = value;
    // Puts the page's protection back; VirtualProtect fails without somewhere to store the old
    // one, hence previous again.
    VirtualProtect(slot, sizeof *slot, previous, &previous);
    return true;
}

// The slots through which the module calls module's function by name.
std::vector<ULONG_PTR*> ImportSlots(HMODULE module, const char* library, const char* function)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<ULONG_PTR*> slots;
    if (imports.VirtualAddress == 0)
        return slots;
    // Offsets in the headers count from the module's base: 0x2000 in a module at 0x180000000 is
    // 0x180002000.
    for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), library) != 0
            || descriptor->OriginalFirstThunk == 0)
            continue;
        // The names stay in the lookup table; the address table beside it holds what the
        // loader bound them to.
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* bound = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        // The two tables run in parallel, the name at index 3 belonging to the slot at index 3, so
        // both pointers advance together, skipped entries included.
        for (; names->u1.AddressOfData != 0; ++names, ++bound) {
            // An import by ordinal holds a number here, not an offset to a name.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                slots.push_back(reinterpret_cast<ULONG_PTR*>(&bound->u1.Function));
        }
    }
    return slots;
}

} // namespace

Result<std::unique_ptr<PinnedClock>> PinnedClock::Pin(HMODULE module, const std::wstring& name, const SYSTEMTIME& time)
{
    const std::vector<ULONG_PTR*> slots = ImportSlots(module, "KERNEL32.dll", "GetLocalTime");
    if (slots.empty())
        return Failure { "--time: " + ToUtf8(name)
            + " imports no GetLocalTime from KERNEL32.dll, so its clock can't be pinned" };
    PinnedTime = time;
    std::unique_ptr<PinnedClock> pin(new PinnedClock);
    for (ULONG_PTR* slot : slots) {
        const ULONG_PTR original = *slot;
        // A failure partway destroys pin, which restores the slots already recorded.
        if (!WriteSlot(slot, reinterpret_cast<ULONG_PTR>(&PinnedLocalTime)))
            return Failure { "--time: cannot write " + ToUtf8(name)
                + "'s import of GetLocalTime (VirtualProtect: " + ErrorCode(GetLastError()) + ")" };
        pin->Slots.push_back({ slot, original });
    }
    return pin;
}

PinnedClock::~PinnedClock()
{
    for (const Patched& patched : Slots)
        WriteSlot(patched.Slot, patched.Original);
}
