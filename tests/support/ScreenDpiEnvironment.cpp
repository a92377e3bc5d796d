/*
 * Gives the test process its screen before the first test runs: 240 × 320 at the dots per inch
 * that TestDpi reads, or a GetDC that fails when it returns 0.
 */
#include "ScreenDpiEnvironment.h"

#include "platform/device.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class ScreenDpiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (TestDpi() == 0)
            Testing::FailGetDC(true);
        else
            Device::SetScreen(Device::ScreenSettings { 240, 320, TestDpiX, TestDpi() });
    }
};

// Initialised before main, so the environment is registered before any test starts; googletest
// owns and deletes it.
[[maybe_unused]] auto* const Registered = ::testing::AddGlobalTestEnvironment(new ScreenDpiEnvironment);

} // namespace

int TestDpi()
{
    const char* value = std::getenv("OVALMERE_TEST_DPI");
    if (!value)
        return 96;
    return std::string(value) == "fail" ? 0 : std::atoi(value);
}
