/*
 * Exercises the event calls from creation through signalling and waiting to closing. One test
 * follows a named event through three handles, looking through one handle for what was done
 * through another, then closes them in turn to see when the name is freed. A wait with a zero
 * time-out serves as a read of the state, which on an auto-reset event also clears it.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>

TEST(Events, ANameNamesOneEventWhileAnyHandleIsOpen)
{
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"SYSTEM/Test");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Asks for auto reset and a signalled start, the opposite of the first call, so the waits
    // below can tell whose arguments count.
    HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"SYSTEM/Test");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/Test");
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(first, second);

    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_TIMEOUT) << "the first creation's state holds";
    EXPECT_TRUE(SetEvent(second));
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0) << "manual reset, as first created";
    EXPECT_TRUE(ResetEvent(opened));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);

    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"system/test"), nullptr) << "names are matched exactly";
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_TIMEOUT) << "still open through the last handle";
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"SYSTEM/Test"), nullptr) << "the name went with the event";
    HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, u"SYSTEM/Test");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fresh);
}

TEST(Events, AnAutoResetEventIsResetByTheWaitItEnds)
{
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // If null names were treated as one shared name, this would be the event just reset, and the
    // wait would time out.
    HANDLE unnamed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(unnamed, 0), WAIT_OBJECT_0) << "unnamed events are apart";
    CloseHandle(event);
    CloseHandle(unnamed);
}

TEST(Events, WaitsTimeOutAndBadHandlesFail)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_FAILED) << "nothing could ever set it";
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    // The handle just closed is tried beside null and INVALID_HANDLE_VALUE. The last error is
    // zeroed each round, so a code left by the round before can't pass the check.
    for (HANDLE bad : { event, HANDLE(nullptr), INVALID_HANDLE_VALUE }) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(SetEvent(bad));
        EXPECT_FALSE(ResetEvent(bad));
    }
}
