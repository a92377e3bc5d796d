// Taking an installed item out of the device: its registry key, then its folder, keeping
// what the user changed or added there.
#pragma once

#include "Result.h"

#include <string>
#include <vector>

struct Removal {
    std::u16string Path; // the item's folder, "\Program Files\<name>"
    // What was there: nothing, a folder that install made (with its manifest), or one that
    // no install recorded, which stays as it is.
    enum class Folder { Missing, Installed, Unrecorded };
    Folder Found = Folder::Missing;
    int Removed = 0; // files removed, as the last install wrote them
    // The paths inside the folder of the files the user changed or added since the install
    // ("Ovalmere.txt", "Skins\Mine\back.png"): they stay where they are, the folder with
    // them; nothing of the item's own stays beside them.
    std::vector<std::string> Kept;
};

// Removes the item that the registry lists by this name (its name as listed) from the
// device: the key HKEY_LOCAL_MACHINE "Software\Microsoft\Today\Items\<name>", then the
// folder "\Program Files\<name>" that install made. A file stays when it is not as the
// install's manifest (InstallManifest.h) recorded it; a folder without a manifest stays
// whole. The folder's new contents are made beside it first and take its place in one step,
// after the key is gone, so a remove that fails leaves the item installed, and one that is
// killed leaves the old folder or the new one whole (the next install or remove cleans up
// what it left). What was removed, or a one-line reason.
Result<Removal> RemoveItem(const std::u16string& name);
