# OrvexWindows.cmake - what the 32-bit Windows build changes: the system libraries, the
# sources that stand in for the Linux-only ones, and the DLL's names.
#
# Linux-only sources and their Windows counterparts:
#   platform/winsys.cpp, platform/display_modes.cpp (EGL, X11, XRandR)
#       -> platform/win32/winsys_win32.cpp (WGL, GDI, USER32, KERNEL32)
#   image/backend_draw.cpp (Cairo, fontconfig, FreeType)
#       -> image/win32/backend_draw_none.cpp: every drawing call answers ZT_ERR_NOT_IMPLEMENTED
#   libpng and libjpeg-turbo in image/backend_codecs.cpp -> stb_image / stb_image_write
#       (ORVEX_IMAGE_STB_ONLY)
#   tools/orvex-fontsheet (draws the system font's glyph sheet through Cairo) -> the sheet a
#       Linux build drew, copied beside Orvex.dll (ORVEX_FONT_SHEET_FILE)
set(ORVEX_SYSTEM_LIBS opengl32 gdi32 user32 kernel32)
set(ORVEX_WINDOWS_LINUX_ONLY platform/winsys.cpp platform/display_modes.cpp image/backend_draw.cpp)
set(ORVEX_WINDOWS_SOURCES platform/win32/winsys_win32.cpp image/win32/backend_draw_none.cpp)
# Orvex.h includes <windows.h> (its window-system handles and records are the system's);
# the library's own sources take the lean part of it and leave min and max to <algorithm>.
add_compile_definitions(ORVEX_IMAGE_STB_ONLY=1 WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# 64-bit file offsets (off_t, fseeko) and the POSIX time functions (gmtime_r) of mingw-w64.
add_compile_definitions(_FILE_OFFSET_BITS=64 _POSIX_THREAD_SAFE_FUNCTIONS=200112L _USE_MATH_DEFINES)

# Replaces the Linux-only sources of the list in variable `list_var` by the Windows ones.
function(orvex_windows_sources list_var)
  set(sources ${${list_var}})
  foreach(source IN LISTS ORVEX_WINDOWS_LINUX_ONLY)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  foreach(source IN LISTS ORVEX_WINDOWS_SOURCES)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  set(${list_var} ${sources} PARENT_SCOPE)
endfunction()

# Orvex.dll (no "lib" prefix, as Windows hosts name it) with the import library libOrvex.dll.a
# a mingw-w64 host links with, and a .def file of the exports beside them for other linkers.
function(orvex_windows_library target)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME Orvex)
  target_link_options(${target} PRIVATE -Wl,--no-undefined
    -Wl,--output-def,${CMAKE_BINARY_DIR}/Orvex.def)
endfunction()

# stb is header-only and the same for every target: Debian's copy is used through a folder
# that holds nothing but a link to it, so that no other host header reaches the cross build.
find_path(ORVEX_STB_INCLUDE stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK ${ORVEX_STB_INCLUDE}/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/stb-include)

# Programs and Orvex.dll go into one folder, where Windows (and Wine) finds the DLL.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The system font's glyph sheet is drawn by a Linux tool (Cairo and FreeType, which the cross
# build has not): `./orvex windows` builds it in the Linux build tree and names it here.
set(ORVEX_FONT_SHEET_FILE "" CACHE FILEPATH "The glyph sheet a Linux build drew, shipped beside Orvex.dll")

# Copies the sheet to `destination` (beside Orvex.dll) whenever it changes, and installs it
# beside the installed DLL; without a sheet the system fonts are not available (a warning).
function(orvex_windows_font_sheet destination)
  if(NOT ORVEX_FONT_SHEET_FILE OR NOT EXISTS "${ORVEX_FONT_SHEET_FILE}")
    message(WARNING "no glyph sheet (ORVEX_FONT_SHEET_FILE): the Windows build ships no system font")
    return()
  endif()
  add_custom_command(OUTPUT ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVEX_FONT_SHEET_FILE} ${destination}
    DEPENDS ${ORVEX_FONT_SHEET_FILE}
    COMMENT "Copying the system font's glyph sheet beside Orvex.dll")
  add_custom_target(orvex_font_sheet ALL DEPENDS ${destination})
  install(FILES ${destination} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endfunction()
