/*
 * Loads a display module with dlopen, looks up its entry by name and calls it to open a back end.
 * OpenFrom does these steps for both public functions and returns the back end together with its
 * module. A failure at any step comes back as a message.
 */
#include "DisplayModule.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// A variable set to nothing counts as not given.
bool Given(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

template <typename Backend, typename Entry, typename... Arguments>
Result<ModuleBackend<Backend>> OpenFrom(const char* file, const char* name, Arguments&&... arguments)
{
    auto module = DisplayModule::Load(file);
    if (!module)
        return Failure { module.Error() };
    Entry* open = module->template Find<Entry>(name);
    if (!open)
        return Failure { std::string("the display module ") + file + " has no entry " + name };
    // Starts as a failure, so an entry that leaves it untouched is not taken for a success.
    Result<std::unique_ptr<Backend>> opened = Failure { "" };
    open(std::forward<Arguments>(arguments)..., opened);
    if (!opened)
        return Failure { opened.Error() };
    return ModuleBackend<Backend> { std::move(*module), std::move(*opened) };
}

} // namespace

Result<DisplayModule> DisplayModule::Load(const char* file)
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::filesystem::path beside = program / file;
    std::filesystem::path installed = (program / TODAY_MODULE_FOLDER / file).lexically_normal();
    // The module beside the program wins. The installed path is not checked: if it is missing too,
    // dlopen fails and its message is returned.
    const std::filesystem::path& found = std::filesystem::exists(beside, error) ? beside : installed;
    // Kept mapped after the last close: a display library may leave a thread or an exit
    // handler behind that would run in unmapped code.
    void* handle = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return Failure { std::string("cannot load the display module ") + file + " (" + dlerror() + ")" };
    return DisplayModule(handle);
}

void DisplayModule::Unload::operator()(void* handle) const
{
    dlclose(handle);
}

void* DisplayModule::Symbol(const char* name) const
{
    return dlsym(Handle.get(), name);
}

Result<ModuleBackend<ScreenBackend>> OpenWindowScreen(std::optional<int> zoom)
{
    // Naming an SDL driver goes straight to SDL, even where X11 is there.
    if (Given("DISPLAY") && !Given("SDL_VIDEODRIVER")) {
        auto x11 = OpenFrom<ScreenBackend, OpenWindowEntry>(X11ModuleFile, OpenWindowName, zoom);
        if (x11)
            return x11;
        // SDL may still find a display: Wayland's, or the console's.
        auto sdl = OpenFrom<ScreenBackend, OpenWindowEntry>(SdlModuleFile, OpenWindowName, zoom);
        if (sdl)
            return sdl;
        // When both fail, the X11 module's reason is the one reported.
        return x11;
    }
    return OpenFrom<ScreenBackend, OpenWindowEntry>(SdlModuleFile, OpenWindowName, zoom);
}

Result<ModuleBackend<DesktopBackend>> OpenDesktopScreen(const std::optional<DesktopPlace>& place, int zoom)
{
    return OpenFrom<DesktopBackend, OpenDesktopEntry>(X11ModuleFile, OpenDesktopName, place, zoom);
}
