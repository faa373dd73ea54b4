// output_file.h - why orvex-render cannot write its image file, in words: checked before the
// frame is drawn (a missing folder, a path through something that is not a folder, a folder
// in place of the file, no permission, a read-only file system), and after a failed save by
// trying to write the same amount of data (a full disk, a quota). Header-only so that the
// tests call it directly.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_render {

inline constexpr size_t kProbeBlockBytes = 64 * 1024;  // zeros written per call when probing
inline constexpr mode_t kProbeFileMode = 0644;         // a file the probe has to create
#if defined(_WIN32)
inline constexpr int kProbeOpenFlags = O_BINARY;       // Windows: binary, no FIFOs to hang on
inline constexpr int kFolderAccess = W_OK;             // Windows folders have no search bit
#else
inline constexpr int kProbeOpenFlags = O_CLOEXEC | O_NONBLOCK;
inline constexpr int kFolderAccess = W_OK | X_OK;
#endif

// The folder a file goes into: its parent, or "." for a bare name.
inline std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Words for the errno of a failed attempt to create or write path in folder.
inline std::string WriteErrorText(int error, const std::string& path, const std::string& folder) {
  switch (error) {
    case ENOENT: return "the folder " + folder + " does not exist";
    case ENOTDIR: return "a part of " + folder + " is not a folder";
    case EISDIR: return path + " is a folder";
    case EACCES:
    case EPERM: return "permission denied (no write access to " + path + " or its folder " + folder + ")";
    case EROFS: return "the file system holding " + folder + " is read-only";
    case ENOSPC: return "the disk is full (no space left on the device holding " + folder + ")";
#ifdef EDQUOT
    case EDQUOT: return "the disk quota for " + folder + " is used up";
#endif
    case EFBIG: return "the file would be larger than the file system allows";
    default: return std::strerror(error);
  }
}

// The nearest of folder and its parents that exists but is not a folder; empty when there
// is none.
inline std::string FirstNonFolder(const std::string& folder) {
  std::filesystem::path p(folder);
  while (!p.empty()) {
    struct stat info;
    if (stat(p.string().c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? std::string() : p.string();
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return {};
}

// Why path cannot be written, found without writing anything; empty when nothing is in the
// way.
inline std::string OutputProblem(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return path + " is a folder";
    if (access(path.c_str(), W_OK) != 0) return WriteErrorText(errno, path, folder);
    return {};
  }
  if (errno != ENOENT && errno != ENOTDIR) return WriteErrorText(errno, path, folder);
  const std::string notAFolder = FirstNonFolder(folder);
  if (!notAFolder.empty()) return notAFolder + " is not a folder";
  if (stat(folder.c_str(), &info) != 0) return WriteErrorText(errno, path, folder);
  if (access(folder.c_str(), kFolderAccess) != 0) return WriteErrorText(errno, path, folder);
  return {};
}

// Why writing bytes into path fails, found by writing that many zeros at its end and taking
// them back (a file the probe made is removed again); empty when the write succeeds.
inline std::string WriteProbeProblem(const std::string& path, size_t bytes) {
  const std::string folder = FolderOf(path);
  struct stat before;
  const bool existed = stat(path.c_str(), &before) == 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | kProbeOpenFlags, kProbeFileMode);
  if (fd < 0) return WriteErrorText(errno, path, folder);
  struct stat opened;
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  const std::vector<char> zeros(kProbeBlockBytes, 0);
  int error = 0;
  for (size_t done = 0; done < bytes && error == 0;) {
    const size_t chunk = bytes - done < zeros.size() ? bytes - done : zeros.size();
    const ssize_t put = write(fd, zeros.data(), chunk);
    if (put <= 0) {
      error = put < 0 ? errno : ENOSPC;
    } else {
      done += static_cast<size_t>(put);
    }
  }
#if defined(_WIN32)
  if (error == 0 && _commit(fd) != 0 && regular) error = errno;
#else
  if (error == 0 && fsync(fd) != 0 && regular) error = errno;
#endif
  if (regular && existed && ftruncate(fd, before.st_size) != 0 && error == 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (regular && !existed) unlink(path.c_str());
  return error == 0 ? std::string() : WriteErrorText(error, path, folder);
}

}  // namespace orvex_render
