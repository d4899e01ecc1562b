#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

bool write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The mode a new file gets: the old file's, else what the umask allows.
mode_t new_file_mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems refuse fsync on a folder; the rename itself has been
  // done by then, so that is not a failure of the replacement.
  ::fsync(fd);
  ::close(fd);
}

tfile_replaced_hook replaced_hook = nullptr;

}  // namespace

void set_file_replaced_hook(tfile_replaced_hook hook) { replaced_hook = hook; }

bool replace_file(const std::string& path, std::string_view bytes, int mode) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  fs::path target(path);
  std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  // One fixed temporary name: a save cut short by a crash leaves at most one
  // stale temporary beside the file, which the next save overwrites.
  std::string temp = (fs::path(folder) / ("." + target.filename().string() + ".new")).string();
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && ::fchmod(fd, mode >= 0 ? static_cast<mode_t>(mode) : new_file_mode(path)) == 0 &&
            ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  sync_folder(folder);
  if (replaced_hook) replaced_hook(path);
  return true;
}
