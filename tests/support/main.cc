// Test entry point shared by every test binary.
//
// Mesa's drivers are loaded with dlopen and unloaded again when the last display goes away;
// leak reports from an unloaded module have no module name to suppress. Pinning the driver
// libraries in memory keeps their stacks readable, so the sanitizer build can tell Mesa's own
// leftovers (suppressed by name) from the library's.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Loads Mesa's driver libraries once and never unloads them; missing ones are ignored.
void PinMesaDrivers() {
  static const char* const kLibraries[] = {
      "libEGL_mesa.so.0",
      "libGLX_mesa.so.0",
      "libglapi.so.0",
      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
  };
  for (const char* name : kLibraries) dlopen(name, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace

int main(int argc, char** argv) {
  PinMesaDrivers();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
