# windows_tests.cmake - the test programs of the 32-bit Windows build, run under Wine by
# tools/windows/run-under-wine.sh (`./orvex windows test`). GoogleTest is built from Debian's
# sources (googletest package) with the cross compiler. The tests that need Linux (X11
# windows, EGL, POSIX files and processes, the command-line tools' Linux runs) are left out.
set(ORVEX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ORVEX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(orvex_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/gl_fixture.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/support/main_win32.cc)
target_link_libraries(orvex_test_support PUBLIC OrvexStatic gtest)
target_include_directories(orvex_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
target_compile_definitions(orvex_test_support PUBLIC ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Sources that need what only Linux has.
set(ORVEX_LINUX_ONLY_TESTS
  # The hostile images (progressive JPEGs of many scans, PNGs full of zTXt chunks) are made by
  # libpng and libjpeg-turbo, which the cross build does not have.
  image/test_backend_budget.cpp io/test_hostile_budget.cpp
  platform/test_x11.cpp)                                        # X11 windows


foreach(folder core math scene render geometry effects image io platform view overlay anim)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS ORVEX_LINUX_ONLY_TESTS)
    list(REMOVE_ITEM test_sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  if(test_sources)
    add_executable(test_${folder} ${test_sources})
    target_link_libraries(test_${folder} PRIVATE orvex_test_support)
    target_compile_options(test_${folder} PRIVATE ${ORVEX_WARNINGS})
  endif()
endforeach()

# Hosts that include <windows.h> and Orvex.h together (either order, C and C++, the whole of
# <windows.h>), linked with Orvex.dll as a host links it.
add_executable(test_windows_host windows_host/test_windows_host.cpp windows_host/host_c_windows_first.c
               windows_host/host_c_orvex_first.c windows_host/host_cpp_windows_first.cpp
               windows_host/host_cpp_orvex_first.cpp)
target_link_libraries(test_windows_host PRIVATE Orvex gtest_main opengl32)
target_include_directories(test_windows_host PRIVATE ${CMAKE_SOURCE_DIR}/include)
target_compile_options(test_windows_host PRIVATE ${ORVEX_WARNINGS})

# The command-line tools' tests that run on Windows: orvex-render.exe (its parser, output
# checks, and runs of the built tool) and the examples, started from bin/ where the build puts
# them beside Orvex.dll and the glyph sheet. The viewer (X11), the animated GIFs (giflib) and
# the Python example (a Linux shared library) stay Linux's.
if(ORVEX_BUILD_TOOLS)
  add_executable(test_tools
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/test_examples.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/test_render_tool.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/test_render_particles.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/test_scene_view.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/tool_run_win32.cpp)
  target_link_libraries(test_tools PRIVATE orvex_test_support)
  target_compile_options(test_tools PRIVATE ${ORVEX_WARNINGS})
  add_dependencies(test_tools orvex-render)
  foreach(example IN LISTS ORVEX_EXAMPLES)
    get_filename_component(example_name ${example} NAME_WE)
    add_dependencies(test_tools ${example_name})
  endforeach()
  if(TARGET orvex_font_sheet)
    add_dependencies(test_tools orvex_font_sheet)
  endif()
endif()
