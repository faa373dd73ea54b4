// font_sheet.cpp - finding the glyph sheet the library ships for its system fonts. The build
// draws it into the build tree and installs it into the data folder; at run time the library
// looks beside itself (its own file's folder, through the dynamic loader), so an install
// moved as a whole still finds its sheet. An environment variable can name another sheet.
#include "overlay/overlay.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

#if defined(_WIN32)
constexpr DWORD kMaxModulePath = 1024;  // longest module file name looked for, with its zero
#endif

// A new string of a folder (its first folderLength bytes), a separator and a relative path;
// null when memory runs out or the result is too long for ztMalloc.
char* JoinPath(const char* folder, size_t folderLength, const char* relative) {
  const size_t relativeLength = std::strlen(relative);
  const size_t total = folderLength + 1 + relativeLength + 1;
  if (total > static_cast<size_t>(INT_MAX)) return nullptr;
  char* path = static_cast<char*>(ztMalloc(static_cast<int>(total)));
  if (path == nullptr) return nullptr;
  std::memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, relative, relativeLength + 1);
  return path;
}

// The install's sheet relative to the folder of the file holding the library's code, or
// null when the loader cannot say where that is.
char* SheetBesideLibrary() {
#if defined(_WIN32)
  // The module (Orvex.dll, or the program the static archive is linked into) holding this code.
  char file[kMaxModulePath];
  HMODULE module = nullptr;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&ztCreateFont2D), &module) == 0) {
    return nullptr;
  }
  const DWORD length = GetModuleFileNameA(module, file, kMaxModulePath);
  if (length == 0 || length >= kMaxModulePath) return nullptr;
  const char* slash = std::strrchr(file, '\\');
  const char* forward = std::strrchr(file, '/');
  if (forward != nullptr && (slash == nullptr || forward > slash)) slash = forward;
  const char* name = file;
#else
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ztCreateFont2D), &info) == 0 || info.dli_fname == nullptr) {
    return nullptr;
  }
  const char* slash = std::strrchr(info.dli_fname, '/');
  const char* name = info.dli_fname;
#endif
  if (slash == nullptr) return JoinPath(".", 1, ORVEX_FONT_SHEET_FROM_LIBDIR);
  return JoinPath(name, static_cast<size_t>(slash - name), ORVEX_FONT_SHEET_FROM_LIBDIR);
}

// True when a path names a readable file.
bool Readable(const char* path) { return path != nullptr && access(path, R_OK) == 0; }

}  // namespace

namespace orvex {

// The variable's sheet, else the install's, else the build tree's.
char* FindFontSheet() {
  const char* chosen = std::getenv(kFontSheetVariable);
  if (chosen != nullptr && chosen[0] != '\0') return Readable(chosen) ? ztStrCopy(chosen) : nullptr;
  char* installed = SheetBesideLibrary();
  if (Readable(installed)) return installed;
  ztFree(installed);
  return Readable(ORVEX_FONT_SHEET_BUILD) ? ztStrCopy(ORVEX_FONT_SHEET_BUILD) : nullptr;
}

}  // namespace orvex
