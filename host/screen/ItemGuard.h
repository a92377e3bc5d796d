// What keeps one bad item from keeping the screen away: the host's calls into an item's
// code are marked in a file of the device root's state folder ("<root>/.today"), one for
// each process, which names the item before the call and is emptied after it (and removed
// as the process exits). A marker naming an item that outlives its process tells that
// `today` died inside that item's code (a crash, an abort, an exit, a hang ended by a
// signal); the next start leaves the item out until its library changes.
#pragma once

#include "library/FileStamp.h"

#include <optional>
#include <string>

class ItemGuard {
public:
    // Marks that the host runs the item's code (its library loading, its entry) until the
    // guard goes. Meanwhile a crash or an exit in that code is told on stderr, naming the
    // item, before the process ends (an exit ends with status 1, never 0). One at a time.
    ItemGuard(const std::u16string& name, const std::u16string& library, const FileStamp& stamp);
    ~ItemGuard();
    ItemGuard(const ItemGuard&) = delete;
    ItemGuard& operator=(const ItemGuard&) = delete;

    // Why the item is to be left out, in one line without its name: `today` died inside its
    // code when it last ran this very library file. None when it may be loaded; a marker
    // of a library that changed since is removed.
    static std::optional<std::string> LeftOut(
        const std::u16string& name, const std::u16string& library, const FileStamp& stamp);

    // For a signal handler: when a guard lives, tells on stderr that the process ends
    // inside the item's code, and how ("was ended by SIGTERM"), and keeps that in the
    // marker; true when it told. Async-signal-safe.
    static bool TellEndingInside(const char* how);
};
