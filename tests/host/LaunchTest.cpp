/*
 * Registers the test item with a command that can't be started, taps it during a snapshot, and
 * compares the whole of standard error while the exit code stays 0.
 */
#include "HostFixture.h"

namespace {

class LaunchTest : public HostFixture { };

TEST_F(LaunchTest, ACommandThatCantBeStartedIsNamedOnTheHostsStandardError)
{
    struct Case {
        std::u16string Command;
        std::string Line;
    };
    std::vector<Case> cases = {
        { u"no such program --with arguments",
            "today: cannot start \"no such program --with arguments\": no program or document in the device and no "
            "program on PATH has that name (the whole text is one name, blanks and all)\n" },
        { u"\\Programs\\missing",
            "today: cannot start \"\\Programs\\missing\": no program or document in the device has that name\n" },
    };
    for (const Case& c : cases) {
        // The name is the same in each case, so the new Launch value replaces the last one. The
        // tap at 10,10 falls within the item's height of 40.
        AddItem(u"Launcher", TEST_ITEM, { { u"Height", u"40" }, { u"Launch", c.Command } });
        ProcessResult run = Today({ "snapshot", ScratchFile("shot.png").string(), "--tap", "10,10" });
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Err, c.Line);
    }
}

} // namespace
