/*
 * These tests check that the registry file stays whole when several processes use it together.
 * Each forks writers that add items through Register, while the parent reads, holds a transaction
 * or kills the child. Parent and child share no memory after the fork, so they meet only through
 * the files under Root, exit codes and pipes that carry one byte as a signal. Children leave
 * through _exit, or by a kill, so that they don't run the rest of the test program or tear down
 * the fixture that the parent still uses.
 */
#include "support/DeviceRootFixture.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/wide.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char16_t* ItemsKey = u"Software\\Microsoft\\Today\\Items";

// Registers an item as an installer does: its key, then its "DLL" value.
bool Register(const std::u16string& name, bool asOneChange)
{
    // Engaged only for one change, so the key and its value are committed together. Left empty,
    // each registry call below is a change of its own, and another process may see the key before
    // its value.
    std::optional<Device::RegistryTransaction> transaction;
    if (asOneChange)
        transaction.emplace();
    std::u16string path = std::u16string(ItemsKey) + u"\\" + name;
    std::u16string library = u"\\Program Files\\" + name + u"\\" + name + u".so";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The size is in bytes and counts the closing zero: the library of "p0-0" has 27 characters,
    // so 28 * 2 = 56 bytes are stored.
    LONG set = RegSetValueExW(key, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
        static_cast<DWORD>((library.size() + 1) * 2));
    RegCloseKey(key);
    // A failed set returns false before Commit is reached, and without a transaction the result of
    // the set alone decides.
    return set == ERROR_SUCCESS && (!transaction || transaction->Commit() == ERROR_SUCCESS);
}

std::u16string ItemName(int process, int item)
{
    // The dash keeps names of different pairs apart: (1, 11) gives "p1-11" and (11, 1) gives
    // "p11-1", where both would be "p111" without it.
    std::string name = "p";
    name += std::to_string(process);
    name += '-';
    name += std::to_string(item);
    return Utf8ToWide(name);
}

class RegistryProcesses : public DeviceRootFixture { };

} // namespace

// Writers in many processes at once, half of them making each item one transaction, while
// this process reads: no name or value is lost and no read sees half a file.
TEST_F(RegistryProcesses, WritersAtOnceLoseNothingAndReadersNeverSeeHalfAFile)
{
    constexpr int Processes = 8;
    constexpr int ItemsEach = 25;
    // Written before the first fork, so the key exists at each moment of the race, and a failed
    // open below means that the reader met an incomplete registry.
    SetRegistryText(u"Software\\Fixed", u"Name", u"always");
    std::vector<pid_t> writers;
    for (int process = 0; process < Processes; ++process) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool all = true;
            // Register stands left of the && so that the remaining items are still tried after one
            // has failed.
            for (int item = 0; item < ItemsEach; ++item)
                all = Register(ItemName(process, item), process % 2 == 1) && all;
            _exit(all ? 0 : 1);
        }
        writers.push_back(child);
    }
    int reads = 0, missed = 0, running = Processes;
    while (running > 0) {
        HKEY key = nullptr;
        ++reads;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Fixed", 0, KEY_READ, &key) == ERROR_SUCCESS)
            RegCloseKey(key);
        else
            ++missed;
        // Counted afresh in each pass. With WNOHANG, waitpid gives 0 while the writer runs, its id
        // when it is reaped and -1 in later passes, so only running writers add to the sum.
        running = 0;
        for (pid_t writer : writers)
            running += waitpid(writer, nullptr, WNOHANG) == 0;
    }
    EXPECT_EQ(missed, 0) << "of " << reads << " reads";
    for (pid_t writer : writers) {
        int status = 0;
        waitpid(writer, &status, 0);
    }

    HKEY items = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, ItemsKey, 0, KEY_READ, &items), ERROR_SUCCESS);
    int found = 0;
    for (int process = 0; process < Processes; ++process) {
        for (int item = 0; item < ItemsEach; ++item) {
            std::u16string name = ItemName(process, item);
            HKEY key = nullptr;
            DWORD size = 0;
            // With no buffer the query gives only the size, which is enough to show that the value
            // came through along with its key.
            if (RegOpenKeyExW(items, name.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS
                && RegQueryValueExW(key, u"DLL", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0)
                ++found;
            else
                ADD_FAILURE() << WideToUtf8(name) << " is missing";
            RegCloseKey(key);
        }
    }
    RegCloseKey(items);
    EXPECT_EQ(found, Processes * ItemsEach);
}

// A writer in another process that changes the registry while a transaction holds the
// lock waits for it, and then changes the registry as the transaction left it.
TEST_F(RegistryProcesses, AWriterWaitsForTheTransactionThatHoldsTheLock)
{
    int begun[2];
    ASSERT_EQ(pipe(begun), 0);
    // Forked before the transaction begins, so the child has no copy of it and must compete for
    // the lock as a separate process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without its own copy of the write end, the child reads end of file and exits with 1 if
        // the parent dies before it writes; otherwise it would wait for ever.
        close(begun[1]);
        char c = 0;
        bool told = read(begun[0], &c, 1) == 1;
        _exit(told && Register(u"Second", false) ? 0 : 1);
    }
    close(begun[0]);
    {
        Device::RegistryTransaction transaction;
        // This joins the open transaction of the same process. The byte is sent only afterwards,
        // so the child starts its change while the lock is held and "First" is not yet committed.
        ASSERT_TRUE(Register(u"First", false));
        ASSERT_EQ(write(begun[1], "x", 1), 1);
        close(begun[1]);
        EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // "First" would be missing if the child had changed a registry that it read before the commit.
    for (const char16_t* name : { u"First", u"Second" }) {
        HKEY key = nullptr;
        std::u16string path = std::u16string(ItemsKey) + u"\\" + name;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
            << WideToUtf8(name);
        RegCloseKey(key);
    }
}

// A writer killed at any moment leaves the registry as it was before one of its changes or
// after it, and the next writer finds a whole file and leaves nothing of the killed one.
TEST_F(RegistryProcesses, AWriterKilledAtAnyMomentLeavesAWholeRegistry)
{
    SetRegistryText(u"Software\\Fixed", u"Name", u"always");
    for (int round = 0; round < 20; ++round) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            for (int item = 0;; ++item) {
                Register(ItemName(round, item), item % 2 == 1);
                // The byte goes out after the first item, so the kill can't come before the writer
                // has been through one whole Register. The loop has no end of its own and then
                // alternates plain and transaction writes until the kill.
                if (item == 0 && write(started[1], "x", 1) != 1)
                    _exit(1);
            }
        }
        close(started[1]);
        char c = 0;
        ASSERT_EQ(read(started[0], &c, 1), 1);
        close(started[0]);
        kill(child, SIGKILL);
        // Waiting makes sure that the killed process is gone, and its locks with it, before the
        // parent writes.
        ASSERT_EQ(waitpid(child, nullptr, 0), child);

        ASSERT_TRUE(Register(u"After", false)) << Device::RegistryProblem();
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Fixed", 0, KEY_READ, &key), ERROR_SUCCESS);
        RegCloseKey(key);
        std::vector<std::string> names;
        // The listing is taken after the write of "After", so it shows that a temporary file the
        // killed writer may have left has been cleared by then.
        for (const auto& entry : std::filesystem::directory_iterator(Root))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string> { "registry.reg" }) << "round " << round;
    }
}
