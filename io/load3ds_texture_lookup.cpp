// load3ds_texture_lookup.cpp - where the 3DS loader finds the texture files a scene names. A
// map or bitmap name stored in the file is looked up in three steps: the name as stored
// (relative to the working directory, or absolute); when that does not open, the same name in
// the folder of the 3DS file, when the scene is read from a file stream; then, in that folder,
// a file whose name matches the stored name's last component with ASCII letters compared
// case-insensitively (3DS files store names in upper case; when several files match, the first
// in byte order of their names). Backslashes in stored names count as folder separators.
// Relies on the file system (stat, fopen, the folder listing) and the library's allocator.
#include "io/load3ds_internal.h"

#include "core/core.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace orvex::load3ds {
namespace {

// True when path names a regular file that opens for reading.
bool FileOpens(const char* path) {
  struct stat info;
  if (path == nullptr || path[0] == '\0' || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// A new string: folder, a separator and name.
char* JoinPath(const char* folder, size_t folderLength, const char* name) {
  const size_t nameLength = std::strlen(name);
  const size_t total = folderLength + 1 + nameLength + 1;
  if (total > static_cast<size_t>(INT_MAX)) return nullptr;
  char* path = static_cast<char*>(ztMalloc(static_cast<int>(total)));
  if (path == nullptr) return nullptr;
  std::memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, name, nameLength + 1);
  return path;
}

// The last component of a stored name (after its last slash or backslash).
const char* LastComponent(const char* name) {
  const char* last = name;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') last = p + 1;
  }
  return last;
}

// In a folder, the file whose name equals base with ASCII letters folded (the first in byte
// order when several do), as a new path; null when none opens.
char* FindFolded(const char* folder, size_t folderLength, const char* base) {
  if (base[0] == '\0') return nullptr;
  char* folderText = static_cast<char*>(ztMalloc(static_cast<int>(folderLength + 1)));
  if (folderText == nullptr) return nullptr;
  std::memcpy(folderText, folder, folderLength);
  folderText[folderLength] = '\0';
  DIR* dir = opendir(folderText);
  char* best = nullptr;
  if (dir != nullptr) {
    for (const dirent* e = readdir(dir); e != nullptr; e = readdir(dir)) {
      if (ztStrCmpi(e->d_name, base) != 0) continue;
      const char* bestName = best != nullptr ? LastComponent(best) : nullptr;
      if (bestName != nullptr && std::strcmp(e->d_name, bestName) >= 0) continue;
      char* candidate = JoinPath(folder, folderLength, e->d_name);
      if (candidate == nullptr || !FileOpens(candidate)) {
        ztFree(candidate);
        continue;
      }
      ztFree(best);
      best = candidate;
    }
    closedir(dir);
  }
  ztFree(folderText);
  return best;
}

// The last folder separator of the scene file's path, or null: a slash, and on Windows a
// backslash too (a Linux file name may hold backslashes of its own).
const char* LastSeparator(const char* path) {
  const char* slash = std::strrchr(path, '/');
#if defined(_WIN32)
  const char* backslash = std::strrchr(path, '\\');
  if (backslash != nullptr && (slash == nullptr || backslash > slash)) slash = backslash;
#endif
  return slash;
}

// The length of the scene file's folder in its path, given its last separator: the separator
// itself stays when it is the root's ("/x.3ds", and "C:\\x.3ds" on Windows).
size_t FolderLength(const char* path, const char* separator) {
  const size_t before = static_cast<size_t>(separator - path);
  if (before == 0) return 1;
#if defined(_WIN32)
  if (before == 2 && path[1] == ':') return 3;
#endif
  return before;
}

}  // namespace

// The file a stored name stands for, by the three steps of the file comment, as a new path;
// null when no step finds a file that opens.
char* ResolveMapFile(const Loader* l, const char* name) {
  if (FileOpens(name)) return ztStrCopy(name);
  if (l->sceneFile == nullptr) return nullptr;
  const char* slash = LastSeparator(l->sceneFile);
  const char* folder = slash != nullptr ? l->sceneFile : ".";
  const size_t folderLength = slash == nullptr ? 1 : FolderLength(l->sceneFile, slash);
  char* path = JoinPath(folder, folderLength, name);
  if (path == nullptr) return nullptr;
  for (char* p = path + folderLength + 1; *p != '\0'; ++p) {
    if (*p == '\\') *p = '/';
  }
  if (FileOpens(path)) return path;
  ztFree(path);
  return FindFolded(folder, folderLength, LastComponent(name));
}

}  // namespace orvex::load3ds
