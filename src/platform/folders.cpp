/*
 * Decides where the game reads its data and where it keeps the player's files, from the program's
 * folder, an optional override and what exists on disk. The two choices are separate, so an
 * override moves the data but not the player's files. Checks for existing files take an error
 * code, so one that fails counts as not found instead of throwing.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>

#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char media_folder[] = "media";
constexpr const char settings_file[] = "prefs.txt";

bool has_media(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / media_folder, ec);
}

std::string under(const fs::path& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return (folder / name).string();
}

}  // namespace

std::string tfolders::data_file(std::string_view name) const { return under(data, name); }
std::string tfolders::user_file(std::string_view name) const { return under(user, name); }

bool writable_folder(const fs::path& folder) {
  const fs::path f = folder.empty() ? fs::path(".") : folder;
  // Adding or removing entries in a folder takes both write and search permission.
  return ::access(f.c_str(), W_OK | X_OK) == 0;
}

fs::path program_folder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

fs::path find_data_folder(const fs::path& program, std::string_view override_folder) {
  if (!override_folder.empty()) {
    std::error_code ec;
    // Made absolute so that a later change of working folder does not move the data.
    fs::path folder = fs::absolute(fs::path(override_folder), ec);
    return ec ? fs::path(override_folder) : folder;
  }
  if (has_media(program)) return program;
  // A program in /usr/bin gives /usr/share/zimbozar; the ".." is resolved in the text alone.
  const fs::path installed = (program / installed_data_from_program).lexically_normal();
  if (has_media(installed)) return installed;
  return program;
}

fs::path tool_data_folder() {
  const char* override_folder = std::getenv(data_folder_variable);
  if (override_folder && *override_folder) return find_data_folder({}, override_folder);
  const fs::path program = program_folder();
  if (program.empty()) return {};
  const fs::path found = find_data_folder(program, "");
  // The search falls back to the program's folder even without media, so the result is checked
  // again before it is used.
  return has_media(found) ? found : fs::path();
}

bool keeps_files_beside(const fs::path& program) {
  if (program.empty() || !writable_folder(program)) return false;
  std::error_code ec;
  return fs::exists(program / settings_file, ec) || has_media(program);
}

tfolders find_folders(const fs::path& program, std::string_view override_folder,
                      const std::function<fs::path()>& per_user_folder) {
  tfolders folders;
  folders.data = find_data_folder(program, override_folder);
  folders.user = program;
  // With no callback, or an empty answer from it, the program's folder set above stays.
  if (!keeps_files_beside(program) && per_user_folder) {
    fs::path user = per_user_folder();
    if (!user.empty()) folders.user = user;
  }
  return folders;
}
