#include "support/DeviceRootFixture.h"

#include "tools/ovalmere/DeviceText.h"

#include "platform/wide.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Tries = 1000;

// Settings with LF line ends, which --fix mends; inside the root and outside it.
const std::string InsideText = "[Main]\nSkin=inside\n";
const std::string OutsideText = "[Main]\nSkin=outside\n";

// `ovalmere check` reads a settings or skin file, and --fix writes it anew beside the old
// one, while the folder that holds it is swapped, by a thread of its own, with a link to a
// folder outside the root that holds a file of the same name (renameat2 with
// RENAME_EXCHANGE). What it reads and writes must always be inside.
class SwappedCheck : public DeviceRootFixture {
protected:
    void SetUp() override
    {
        DeviceRootFixture::SetUp();
        Outside = Root.string() + "-outside";
        fs::create_directories(Outside);
        fs::create_directories(Root / "bin");
        fs::create_symlink(Outside, Root / "swap");
        std::ofstream(Outside / "skin.txt", std::ios::binary) << OutsideText;
        // The test's own writes inside go through the folder held open, wherever its name is.
        Inside = ::open((Root / "bin").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(Inside, 0);
        PutInside(InsideText);
    }

    void TearDown() override
    {
        if (Swapper.joinable()) {
            Stop = true;
            Swapper.join();
        }
        if (Inside >= 0)
            ::close(Inside);
        fs::remove_all(Outside);
        DeviceRootFixture::TearDown();
    }

    void PutInside(const std::string& text)
    {
        ::unlinkat(Inside, "skin.txt.bak", 0);
        int file = ::openat(Inside, "skin.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(file);
    }

    void StartSwapping()
    {
        Swapper = std::thread([this] {
            std::string folder = (Root / "bin").string();
            std::string link = (Root / "swap").string();
            while (!Stop.load(std::memory_order_relaxed)) {
                if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                    Swaps.fetch_add(1, std::memory_order_relaxed);
            }
        });
        while (Swaps.load() == 0)
            std::this_thread::yield();
    }

    void StopSwapping()
    {
        Stop = true;
        Swapper.join();
    }

    static std::string ReadAll(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path Outside;
    int Inside = -1;
    std::thread Swapper;
    std::atomic<bool> Stop { false };
    std::atomic<long> Swaps { 0 };
};

} // namespace

TEST_F(SwappedCheck, ReadsOnlyTheFileInsideTheRoot)
{
    StartSwapping();
    int read = 0;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        FindingList findings;
        std::optional<WrittenText> text = ReadDeviceText(u"\\bin\\skin.txt", CheckMode::Report, findings);
        if (!text)
            continue;
        ++read;
        ASSERT_EQ(WideToUtf8(text->Text()), "[Main]\r\nSkin=inside\r\n") << "read outside the root at try " << attempt;
    }
    StopSwapping();
    std::printf("%d of %d reads found the file inside, %ld swaps\n", read, Tries, Swaps.load());
}

TEST_F(SwappedCheck, FixWritesOnlyInsideTheRoot)
{
    StartSwapping();
    int mended = 0;
    std::vector<std::string> failures;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        FindingList findings;
        std::optional<WrittenText> text = ReadDeviceText(u"\\bin\\skin.txt", CheckMode::Fix, findings);
        for (const Finding& finding : findings.All()) {
            if (finding.Level != Severity::Note)
                failures.push_back(finding.Message);
        }
        if (!text || findings.All().empty())
            continue;
        ++mended;
        PutInside(InsideText);
    }
    StopSwapping();
    EXPECT_EQ(ReadAll(Outside / "skin.txt"), OutsideText) << "written outside the root";
    for (const char* name : { "skin.txt.bak", "skin.txt.mending", "skin.txt.bak.mending" })
        EXPECT_FALSE(fs::exists(Outside / name)) << name << " written outside the root";
    EXPECT_EQ(failures, std::vector<std::string> {}) << "each --fix that found the file mended it";
    EXPECT_GT(mended, 0);
    std::printf("%d of %d fixes mended the file inside, %ld swaps\n", mended, Tries, Swaps.load());
}
