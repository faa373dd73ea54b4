# Debian packages made by `cpack -G DEB` from the install components:
#   liborvex0     the shared library (SONAME libOrvex.so.0) and the glyph sheet it loads
#   liborvex-dev  Orvex.h, the libOrvex.so link, the pkg-config file and the CMake package
#   orvex-tools   orvex-render, orvex-view and orvex-fontsheet
# The library's and the tools' dependencies are read from the libraries they link
# (dpkg-shlibdeps); the tools find libOrvex.so.0 through the shlibs file of liborvex0.

set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VENDOR "The Orvex developers")
set(CPACK_PACKAGE_CONTACT "The Orvex developers <orvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D rendering engine over OpenGL")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)

set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Dependencies between the components become dependencies between the packages.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Orvex 3D engine - shared library
 libOrvex draws scene graphs of worlds, objects and models with fixed-function
 OpenGL through Mesa, on an X11 window or headless on an offscreen context.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME liborvex0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# A shlibs file, so that programs built against the library depend on this package.
# (Only liborvex0 holds a shared library, so only it gets one.)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The glyph sheet is drawn with Liberation Sans at build time; the library asks fontconfig
# for fonts again when a host draws text into images.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-liberation, libgl1-mesa-dri")

set(CPACK_COMPONENT_DEV_DESCRIPTION "Orvex 3D engine - development files
 The public header Orvex.h, the pkg-config file (pkg-config --cflags --libs orvex)
 and the CMake package (find_package(Orvex), target Orvex::Orvex).")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME liborvex-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)

set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Orvex 3D engine - command-line tools
 orvex-render draws the default scene or a 3DS file into a picture headless,
 orvex-view shows one in an X11 window, orvex-fontsheet makes glyph sheets.")
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME orvex-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
# dpkg-shlibdeps resolves libOrvex.so.0 from the build tree, where the tools were linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})

include(CPack)
