// mesa_pin.h - prepares a test or fuzz process for leak checking alongside Mesa.
//
// Mesa's drivers are loaded with dlopen and unloaded again when the last display goes away;
// leak reports from an unloaded module have no module name to suppress. Pinning the driver
// libraries in memory keeps their stacks readable, so that the sanitizer build can tell Mesa's
// own leftovers (suppressed by name in tests/lsan.supp) from the library's.
//
// LeakSanitizer stops every thread of the process with ptrace before it scans memory. llvmpipe
// keeps rasteriser threads alive, and Mesa's exit handlers tear them down while the leak check
// runs at exit; a thread that vanishes under the tracer can crash it ("Tracer caught signal
// 11"). Under the sanitizers llvmpipe therefore rasterises in the calling thread and the shader
// disk cache (another worker thread) is off. The pictures are the same; only the thread count
// changes, and the leak check of the library's own blocks is untouched.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_TEST_UNDER_ASAN 1
#endif
#endif

namespace orvex_test {

// Loads Mesa's driver libraries once and never unloads them (missing ones are ignored), and
// under the sanitizers keeps Mesa single-threaded. Call before the first context is made.
inline void PrepareMesaForLeakChecks() {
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
  for (const char* name : kLibraries) dlopen(name, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace orvex_test
