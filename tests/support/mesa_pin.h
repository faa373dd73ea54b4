// mesa_pin.h - prepares a test or fuzz process for leak checking alongside Mesa (C and C++).
//
// Mesa's drivers are loaded with dlopen and unloaded again when the last display goes away;
// leak reports from an unloaded module have no module name to suppress. Pinning the driver
// libraries in memory keeps their stacks readable, so that the sanitizer build can tell Mesa's
// own leftovers (suppressed by name in tests/lsan.supp) from the library's.
//
// LeakSanitizer stops every thread of the process with ptrace before it scans memory. Run at
// exit, that scan races Mesa's own exit handlers, which tear down threads and unmap driver
// state while the tracer walks them; the tracer can then crash ("Tracer caught signal 11"),
// failing a process whose tests passed. So the leak check runs once, explicitly, when the work
// is done and before the process starts to exit (CheckLeaksNow; it then does not run again at
// exit), and under the sanitizers llvmpipe rasterises in the calling thread and the shader disk
// cache (another worker thread) is off, so fewer threads are there to stop. The pictures are
// the same, and the check of the library's own blocks is the same check, only run earlier.
//
// The other cause of that crash is the sanitizer runtime's record of dynamic thread-local
// storage: after Mesa's driver libraries (which have TLS of their own) are opened, an entry can
// hold a bogus range (seen as "DTLS 13 at 0xda4-0x1800001ea6"), and the tracer faults reading
// it. The sanitizer runs therefore set use_tls=0 (./orvex sanitize and ./orvex fuzz): thread
// stacks, registers and globals are still scanned, only TLS is no longer taken as a root. That
// can only report more leaks, never fewer; the library keeps nothing in TLS, and what the loader
// and Mesa keep there is suppressed by name in tests/lsan.supp.
#pragma once

#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define ORVEX_TEST_HAS_LSAN_INTERFACE 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_TEST_UNDER_ASAN 1
#endif
#endif

// Loads Mesa's driver libraries once and never unloads them (missing ones are ignored), and
// under the sanitizers keeps Mesa single-threaded. Call before the first context is made.
static inline void orvex_test_prepare_mesa(void) {
#if defined(ORVEX_TEST_UNDER_ASAN)
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
  static const char* const kLibraries[] = {
      "libEGL_mesa.so.0",
      "libGLX_mesa.so.0",
      "libglapi.so.0",
      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
  };
  for (size_t i = 0; i < sizeof kLibraries / sizeof kLibraries[0]; ++i) dlopen(kLibraries[i], RTLD_NOW | RTLD_NODELETE);
}

// Under the sanitizers: runs the leak check now (a leak ends the process with the sanitizer's
// report and exit code) and turns off the check at exit. Does nothing in other builds.
static inline void orvex_test_check_leaks_now(void) {
#if defined(ORVEX_TEST_UNDER_ASAN) && defined(ORVEX_TEST_HAS_LSAN_INTERFACE)
  __lsan_do_leak_check();
#endif
}

#ifdef __cplusplus
namespace orvex_test {
inline void PrepareMesaForLeakChecks() { orvex_test_prepare_mesa(); }
inline void CheckLeaksNow() { orvex_test_check_leaks_now(); }
}  // namespace orvex_test
#endif
