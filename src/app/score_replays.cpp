/*
 * Ties replay files to entries of the score tables without storing a link: a file belongs to an
 * entry when table, name and height agree. find_entry_replays and tidy_entry_replays share the
 * same scan and matching, so what is offered for watching and what is kept from deletion follow
 * one rule. A new score must be in the tables before tidying, or the replay just kept for it is
 * deleted.
 */
#include "app/score_replays.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/replay_file.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* table_names[score_table_count] = {"easy", "medium", "hard"};
constexpr char replay_extension[] = ".zbr";

fs::path folder() { return fs::path(plat().folders().user_file(replays_folder_name)); }

// Table index of a difficulty, or -1 for PRACTICE and anything else.
int table_of(int difficulty) {
  // Difficulties 1 to 3 become tables 0 to 2; 0 would give -1 and 4 would give 3, and both end as
  // -1.
  const int t = difficulty - 1;
  return t >= 0 && t < score_table_count ? t : -1;
}

struct tfound {
  std::string path;
  int table = -1;
  std::string name;
  int64_t height = 0;
  // Set once an entry has claimed the file.
  bool taken = false;
};

// The replays of the folder, by file name; what cannot be read is left out.
std::vector<tfound> replays_in_folder() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    if (paths.size() >= replay_files_looked_at) break;
    if (it->path().extension() == replay_extension && it->is_regular_file(ec)) paths.push_back(it->path().string());
  }
  // Sorted so that the same files are claimed in the same order whatever order the directory lists
  // them in.
  std::sort(paths.begin(), paths.end());
  std::vector<tfound> found;
  for (const std::string& path : paths) {
    treplay r;
    if (read_replay_file(path, r) != treplay_error::none) continue;
    found.push_back({path, table_of(r.difficulty), r.name, r.height});
  }
  return found;
}

// Gives each entry the first free file that matches. Marking it taken lets two entries of equal
// name and height get two different replays, and a file of table -1 matches none.
tentry_replays claim(const score_table_array& tables, std::vector<tfound>& found) {
  tentry_replays paths;
  for (int t = 0; t < score_table_count; ++t) {
    size_t i = 0;
    for (const ref<tscore>& entry : tables[t]) {
      if (i >= table_entries) break;
      if (entry) {
        for (tfound& f : found) {
          if (f.taken || f.table != t || f.name != entry->name || f.height != entry->score) continue;
          f.taken = true;
          paths[t][i] = f.path;
          break;
        }
      }
      // Empty places are counted too, so i stays the entry's position in its table.
      ++i;
    }
  }
  return paths;
}

}  // namespace

tentry_replays find_entry_replays(const score_table_array& tables) {
  std::vector<tfound> found = replays_in_folder();
  return claim(tables, found);
}

bool keep_entry_replay(const treplay& replay) {
  const int t = table_of(replay.difficulty);
  if (t < 0) return false;
  std::error_code ec;
  fs::create_directories(folder(), ec);
  // Sixteen hex digits and the closing NUL. The name comes from table and hash, so keeping the
  // same replay again writes to the same file.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(replay.hash));
  const std::string name = std::string(table_names[t]) + "-" + hash + replay_extension;
  return write_replay_file((folder() / name).string(), replay);
}

void tidy_entry_replays(const score_table_array& tables) {
  std::vector<tfound> found = replays_in_folder();
  // Called only for the taken marks it leaves in found; the paths it returns are not needed here.
  claim(tables, found);
  std::vector<std::string> kept;
  for (const tfound& f : found)
    if (f.taken) kept.push_back(f.path);
  std::error_code ec;
  // Gathered first and deleted after the listing, so the directory is not changed under the
  // iterator. Replays that could not be read are never claimed and go as well.
  std::vector<fs::path> remove;
  for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != replay_extension) continue;
    if (std::find(kept.begin(), kept.end(), it->path().string()) == kept.end()) remove.push_back(it->path());
  }
  for (const fs::path& p : remove) fs::remove(p, ec);
}
