// A test fixture that gives each test its own empty device root.
#pragma once

#include "platform/types.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

class DeviceRootFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to the file at a device path ("\Temp\Ovalmere.txt"), making its folders.
    void WriteDeviceFile(std::u16string_view devicePath, std::string_view bytes);

    // Sets a text value in the registry through the platform.
    void SetRegistryText(std::u16string_view key, std::u16string_view name, std::u16string_view value);

    std::filesystem::path Root;
};

// "2010-03-05 14:07" as a SYSTEMTIME (the day of the week left 0).
SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
