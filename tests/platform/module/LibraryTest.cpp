/*
 * Loads real shared libraries through the platform's module calls and checks the handles, exports,
 * resources, error codes and the order of the steps of loading and unloading. The test library
 * calls back into RecordLibraryEvent, defined here, which appends to a global list and returns a
 * global answer. The fixture resets both before each test, so a test sees only its own loads.
 * Libraries are loaded either by host path, straight from the build, or by a device path below the
 * fixture's root, where a test first copies them.
 */
#include "LibraryEvents.h"
#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/module.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The name is held as a copy because the text passed in is a literal inside the library, which may
// be unmapped by the time a test compares the list.
struct Event {
    std::string Name;
    HINSTANCE Instance;
};
// Global because the library reports through a plain C function, which has no fixture object to
// reach.
std::vector<Event> Events;
// Returned for each event, but the library's entry passes it on only for attach; its detach
// answers TRUE whatever this holds.
BOOL AttachAnswer = TRUE;

class Libraries : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        Events.clear();
        AttachAnswer = TRUE;
    }

    // Gives the names alone, so a test can compare the whole sequence at once. Instances are
    // checked by index, since their value is known only after the load.
    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        for (const Event& e : Events)
            names.push_back(e.Name);
        return names;
    }

    static std::u16string HostPath(const char* path) { return Utf8ToWide(path); }
};

} // namespace

// Must stay outside the unnamed namespace and keep its C name: with internal linkage the library
// could not find it in the program when it is loaded.
extern "C" BOOL RecordLibraryEvent(const char* event, HINSTANCE instance)
{
    Events.push_back({ event, instance });
    return AttachAnswer;
}

TEST_F(Libraries, AttachComesAfterTheGlobalsAndDetachBeforeTheExitList)
{
    HMODULE library = LoadLibraryW(HostPath(TEST_LIBRARY).c_str());
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_EQ(EventNames(), (std::vector<std::string> { "global built", "attach" }));
    // Index 1 is "attach"; the instance the entry is given has to be the same value the caller
    // gets as the library's handle.
    EXPECT_EQ(Events[1].Instance, library);

    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(EventNames(), (std::vector<std::string> { "global built", "attach", "detach", "global destroyed" }));
    EXPECT_EQ(Events[2].Instance, library);
    // The only load was given back above, so the handle no longer names a library.
    EXPECT_FALSE(FreeLibrary(library));
}

TEST_F(Libraries, ExportsAreFoundByOrdinal)
{
    HMODULE library = LoadLibraryW(HostPath(TEST_LIBRARY).c_str());
    ASSERT_NE(library, nullptr);
    // An ordinal travels in the place of the name pointer. 240 is Twice in the library's export
    // table, so 21 gives 42.
    auto twice = reinterpret_cast<int (*)(int)>(GetProcAddressW(library, MAKEINTRESOURCE(240)));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    auto thrice = reinterpret_cast<int (*)(int)>(GetProcAddress(library, MAKEINTRESOURCE(7)));
    ASSERT_NE(thrice, nullptr);
    EXPECT_EQ(thrice(3), 9);
    EXPECT_EQ(GetProcAddressW(library, MAKEINTRESOURCE(241)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddressW(library, u"Twice"), nullptr) << "exports have no names";
    FreeLibrary(library);
    // The handle is stale now, so the error is about the handle and no longer about the ordinal,
    // though 240 was found before.
    EXPECT_EQ(GetProcAddressW(library, MAKEINTRESOURCE(240)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Libraries, ResourcesAreReadByTypeAndName)
{
    HMODULE library = LoadLibraryW(HostPath(TEST_LIBRARY).c_str());
    ASSERT_NE(library, nullptr);
    // The library declares CEUX and HI_RES_AWARE in capitals; asking in lower case shows that text
    // names match whatever their case.
    HRSRC resource = FindResourceW(library, u"hi_res_aware", u"ceux");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(library, resource), sizeof(WORD));
    HGLOBAL loaded = LoadResource(library, resource);
    ASSERT_NE(loaded, nullptr);
    const auto* value = static_cast<const WORD*>(LockResource(loaded));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 1);

    // The name comes first here and the type second, while the library's own table gives the type
    // 10 first and then the name 3.
    HRSRC numbered = FindResource(library, MAKEINTRESOURCE(3), MAKEINTRESOURCE(10));
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(library, numbered)))), "blob");

    // A known type with an unknown name and an unknown type with a known name fail with different
    // errors, so both halves are tried.
    EXPECT_EQ(FindResourceW(library, u"OTHER", u"CEUX"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(library, u"HI_RES_AWARE", u"OTHER"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceW(library, MAKEINTRESOURCE(3), u"10"), nullptr) << "a number is not its text";

    FreeLibrary(library);
    // The handle was taken while the library was loaded; it must stop giving out memory that went
    // with the library.
    EXPECT_EQ(LockResource(loaded), nullptr);
    EXPECT_EQ(FindResourceW(library, u"HI_RES_AWARE", u"CEUX"), nullptr);
}

TEST_F(Libraries, LoadsAreCountedAndDevicePathsLoadToo)
{
    std::filesystem::path installed = Device::HostPath(u"\\Program Files\\Test\\TestLibrary.so");
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file(TEST_LIBRARY, installed);

    HMODULE library = LoadLibraryW(u"\\program files\\TEST\\testlibrary.so");
    ASSERT_NE(library, nullptr) << GetLastError();
    // A second load by another spelling gives the same handle and only raises the count: the list
    // below still holds one build and one attach.
    EXPECT_EQ(LoadLibraryW(u"\\Program Files\\Test\\TestLibrary.so"), library);
    EXPECT_EQ(EventNames(), (std::vector<std::string> { "global built", "attach" }));
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(EventNames().size(), 2u) << "one load is left";
    EXPECT_NE(GetProcAddressW(library, MAKEINTRESOURCE(240)), nullptr);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(EventNames().back(), "global destroyed");
}

TEST_F(Libraries, WhatIsNoLibraryIsRefused)
{
    // These 20 bytes are fewer than an ELF header has, which is why the dynamic loader's refusal
    // is about the length.
    WriteDeviceFile(u"\\Windows\\text.so", "not a shared library");
    // The order matters for the refusal text: the empty path comes right after text.so and expects
    // "", so a refusal must not linger into the next failure. The plain library expects "" too, as
    // the dynamic loader accepts it and only the missing declaration makes it fail.
    struct Case {
        std::u16string Path;
        DWORD Error;
        std::string Refusal; // the dynamic loader's, without the file's path
    } cases[] = {
        { u"\\Windows\\missing.so", ERROR_MOD_NOT_FOUND, "" },
        { u"\\Windows", ERROR_MOD_NOT_FOUND, "" },
        { u"\\Windows\\text.so", ERROR_BAD_FORMAT, "file too short" },
        { u"", ERROR_INVALID_PARAMETER, "" },
        { HostPath(PLAIN_LIBRARY), ERROR_BAD_FORMAT, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadLibraryW(c.Path.c_str()), nullptr) << WideToUtf8(c.Path);
        EXPECT_EQ(GetLastError(), c.Error) << WideToUtf8(c.Path);
        EXPECT_EQ(Device::LoadRefusal(), c.Refusal) << WideToUtf8(c.Path);
    }
}

TEST_F(Libraries, AnEntryThatRefusesAttachIsDetachedAndUnloaded)
{
    // Set before the load, because the entry asks for the answer while LoadLibraryW is still
    // running.
    AttachAnswer = FALSE;
    EXPECT_EQ(LoadLibraryW(HostPath(TEST_LIBRARY).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(EventNames(), (std::vector<std::string> { "global built", "attach", "detach", "global destroyed" }));
}

TEST_F(Libraries, TheLibraryExportsItsDeclarationAlone)
{
    // The option --defined-only leaves out what the library imports, such as RecordLibraryEvent.
    std::string command = std::string("nm -D --defined-only ") + TEST_LIBRARY;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // Takes what stands between the last space and the line end. With 16 address digits, a
        // type letter and PlatformLibrary, the last space is at 18 and the line end at 34, so 34 -
        // 18 - 1 = 15 characters are taken from 19.
        symbols.push_back(text.substr(text.find_last_of(' ') + 1, text.find('\n') - text.find_last_of(' ') - 1));
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, (std::vector<std::string> { "PlatformLibrary" }));
}

TEST_F(Libraries, FreeingALibraryUnregistersItsWindowClasses)
{
    HMODULE library = LoadLibraryW(HostPath(TEST_LIBRARY).c_str());
    ASSERT_NE(library, nullptr);
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    windowClass.lpszClassName = u"LibraryClass";
    windowClass.hInstance = library;
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // The same name registers twice because the instance is part of what identifies a class.
    windowClass.hInstance = nullptr;
    ASSERT_NE(RegisterClassW(&windowClass), 0) << "the program's own class of that name";

    // The library's procedures go with it, so its classes can make no window after it.
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(UnregisterClassW(u"LibraryClass", library));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    EXPECT_TRUE(UnregisterClassW(u"LibraryClass", nullptr));
}

TEST_F(Libraries, NothingOutsideTheRootLoadsByDevicePath)
{
    std::filesystem::path outside = Root.string() + "-outside";
    std::filesystem::create_directories(outside / "Test");
    std::filesystem::copy_file(TEST_LIBRARY, outside / "Test" / "TestLibrary.so");
    // The link sits inside the root but leads out of it, so the path looks fine until it is
    // resolved.
    std::filesystem::create_symlink(outside, Root / "Program Files");
    EXPECT_EQ(LoadLibraryW(u"\\Program Files\\Test\\TestLibrary.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // What the registry names is a device path even when it reads as a host path.
    EXPECT_EQ(Device::LoadDeviceLibrary(HostPath(TEST_LIBRARY).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(Device::LoadDeviceLibrary(u""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Not even the globals were built: a refusal must come before any code of the library runs.
    EXPECT_TRUE(Events.empty());

    // Removes the link itself and not what it points to; it has to go before a real directory can
    // take its name.
    std::filesystem::remove(Root / "Program Files");
    std::filesystem::create_directories(Root / "Windows");
    std::filesystem::copy_file(TEST_LIBRARY, Root / "Windows" / "TestLibrary.so");
    std::filesystem::create_directories(Root / "Program Files" / "Test");
    // The target is absolute, and the load below succeeds only if it is taken from the device's
    // root and not from the host's.
    std::filesystem::create_symlink("/Windows/TestLibrary.so", Root / "Program Files" / "Test" / "Item.so");
    HMODULE library = Device::LoadDeviceLibrary(u"Program Files\\Test\\item.so");
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_TRUE(FreeLibrary(library));
    // This directory lies beside the root, not in it, so the test removes it itself.
    std::filesystem::remove_all(outside);
}

// The loader is handed each file as its descriptor's name ("/proc/self/fd/5"), which names
// another file once the number is used again; it must never take a library for another
// that came by the same number before.
TEST_F(Libraries, EachFileLoadsAsItselfWhateverCameBeforeIt)
{
    std::filesystem::create_directories(Root / "Windows");
    for (const char* name : { "first.so", "second.so" })
        std::filesystem::copy_file(TEST_LIBRARY, Root / "Windows" / name);
    std::filesystem::copy_file(KEPT_LIBRARY, Root / "Windows" / "kept.so");

    HMODULE first = LoadLibraryW(u"\\Windows\\first.so");
    ASSERT_NE(first, nullptr) << GetLastError();
    // Raises the count to two, so the free below leaves the first library loaded while the others
    // come and go.
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\first.so"), first);
    EXPECT_TRUE(FreeLibrary(first));
    // The loader keeps a library it may not unload, under the name it was loaded by.
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\kept.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);

    HMODULE second = LoadLibraryW(u"\\Windows\\second.so");
    ASSERT_NE(second, nullptr) << GetLastError();
    // The first library is still loaded here, so equal handles would mean that second.so was taken
    // for it.
    EXPECT_NE(second, first);
    EXPECT_EQ(EventNames(), (std::vector<std::string> { "global built", "attach", "global built", "attach" }));
    EXPECT_EQ(Events[3].Instance, second);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\kept.so"), nullptr) << "the kept library is still no item";
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
}
