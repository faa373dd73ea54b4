/* host_calls.h - the functions of the host translation units of test_windows_host: each unit
 * includes <windows.h> and Orvex.h in its own order and settings, makes a context on an
 * offscreen window and reads it back through the system's records. Each returns 0 when
 * everything held, else the number of the first check that failed. */
#ifndef ORVEX_TEST_HOST_CALLS_H
#define ORVEX_TEST_HOST_CALLS_H

#ifdef __cplusplus
extern "C" {
#endif

int HostCWindowsFirst(void);
int HostCOrvexFirst(void);
int HostCppWindowsFirst(void);
int HostCppOrvexFirst(void);

#ifdef __cplusplus
}
#endif

#endif
