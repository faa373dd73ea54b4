// Hosts that include <windows.h> and Orvex.h together, in either order, in C and C++, with
// the whole of <windows.h> (min and max macros, wide characters): each unit compiled at all
// is the first half of the test, the second is that the calls work on the system's records.
#include <gtest/gtest.h>

#include "host_calls.h"

TEST(WindowsHost, CHostWithWindowsHeaderFirst) { EXPECT_EQ(HostCWindowsFirst(), 0); }

TEST(WindowsHost, CHostWithOrvexHeaderFirst) { EXPECT_EQ(HostCOrvexFirst(), 0); }

TEST(WindowsHost, CppHostWithWindowsHeaderFirst) { EXPECT_EQ(HostCppWindowsFirst(), 0); }

TEST(WindowsHost, WideCharacterCppHostWithOrvexHeaderFirst) { EXPECT_EQ(HostCppOrvexFirst(), 0); }
