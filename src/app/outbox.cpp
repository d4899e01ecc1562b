/*
 * Keeps runs as files in a folder until the board has taken or refused them, and sends them one at
 * a time from the front of a sorted queue. put writes a file and queues its name; scan rebuilds
 * the queue at construction, so waiting runs outlive the program. pump has to be called again and
 * again: it starts an upload or collects the answer, and answered then deletes the run, sets it
 * apart as refused, changes the player's name in it or sets a pause.
 */
#include "app/outbox.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/board_requests.h"
#include "app/online_file.h"
#include "app/online_name.h"
#include "game/replay_file.h"
#include "platform/file_replace.h"
#include "world/player_name.h"

namespace fs = std::filesystem;

namespace {
constexpr int64_t first_pause_ms = 5000;
constexpr int64_t longest_pause_ms = 30 * 60000;
constexpr int64_t first_away_pause_ms = 2000;
constexpr int64_t longest_away_pause_ms = 8000;
constexpr char pause_file[] = "pause.txt";
constexpr char run_prefix[] = "run-";
constexpr char run_suffix[] = ".zbr";
constexpr char reason_suffix[] = ".txt";   // a refusal not shown yet
constexpr char shown_suffix[] = ".shown";  // a refusal shown
// Runs looked at in the folder; more wait for a later start.
constexpr size_t outbox_files_looked_at = 1000;

// Tokens as the board makes them: hex digits, a bounded few.
constexpr size_t try_token_limit = 64;
bool token_shaped(const std::string& t) {
  return !t.empty() && t.size() <= try_token_limit && t.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The try token in a run file's name, or none.
std::string try_token_of(const std::string& name) {
  // The search starts at index 4, past the dash of the prefix itself. In
  // run-000000000005000-ab12.zbr the dash is at 19 and the length is 28, so 28 - 4 - 19 - 1 = 4
  // characters are the token.
  const size_t dash = name.find('-', sizeof run_prefix - 1);
  if (dash == std::string::npos) return {};
  const std::string token = name.substr(dash + 1, name.size() - (sizeof run_suffix - 1) - dash - 1);
  return token_shaped(token) ? token : std::string();
}

// A file set aside as .zbr.damaged no longer ends in .zbr, so a later scan passes it by, as it
// does pause.txt.
bool is_run_file(const std::string& name) {
  return name.rfind(run_prefix, 0) == 0 && name.size() > sizeof run_suffix &&
         name.compare(name.size() - (sizeof run_suffix - 1), std::string::npos, run_suffix) == 0;
}

// At most limit + 1 bytes (one more says the file is too long), read a piece
// at a time: memory follows the file's size, not the limit.
std::string read_all(const fs::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  char piece[64 * 1024];
  while (bytes.size() <= limit) {
    in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, limit + 1 - bytes.size())));
    if (in.gcount() <= 0) break;
    bytes.append(piece, static_cast<size_t>(in.gcount()));
  }
  return bytes;
}
}  // namespace

namespace {
// With first 5000 and longest 1800000, one try gives 5000, two give 10000, nine give 1280000, and
// ten or more give 1800000. The loop ends once longest is reached, so a large tries cannot
// overflow the pause.
int64_t doubling_pause_ms(int tries, int64_t first, int64_t longest) {
  int64_t pause = first;
  for (int i = 1; i < tries && pause < longest; ++i) pause *= 2;
  return std::min(pause, longest);
}
}  // namespace

int64_t outbox_pause_ms(int tries) { return doubling_pause_ms(tries, first_pause_ms, longest_pause_ms); }

int64_t outbox_away_pause_ms(int tries) { return doubling_pause_ms(tries, first_away_pause_ms, longest_away_pause_ms); }

toutbox::toutbox(fs::path folder) : folder_(std::move(folder)) { scan(); }

void toutbox::scan() {
  std::error_code ec;
  queue_.clear();
  for (const auto& e : fs::directory_iterator(folder_, ec)) {
    if (queue_.size() >= outbox_files_looked_at) break;
    const std::string name = e.path().filename().string();
    if (!is_run_file(name) || !e.is_regular_file(ec)) continue;
    treplay r;
    if (decode_replay(read_all(e.path(), replay_file_limit), r) != treplay_error::none) {
      notes_.push_back(set_file_aside(e.path().string(), "not a whole replay"));
      continue;
    }
    queue_.push_back(name);
  }
  std::sort(queue_.begin(), queue_.end());
  // The pause: "TRIES=n", "NEXT=ms" and "AWAY=1" when no board was found;
  // anything else is no pause.
  std::istringstream in(read_all(folder_ / pause_file, 256));
  std::string line;
  while (std::getline(in, line)) {
    long long v = 0;
    if (std::sscanf(line.c_str(), "TRIES=%lld", &v) == 1 && v >= 0 && v < 1000) tries_ = static_cast<int>(v);
    if (std::sscanf(line.c_str(), "NEXT=%lld", &v) == 1 && v >= 0) next_ms_ = v;
    if (std::sscanf(line.c_str(), "AWAY=%lld", &v) == 1) away_ = v == 1;
  }
}

void toutbox::save_pause() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  replace_file((folder_ / pause_file).string(), "TRIES=" + std::to_string(tries_) + "\nNEXT=" +
                                                    std::to_string(next_ms_) + "\n" + (away_ ? "AWAY=1\n" : ""));
}

bool toutbox::put(std::string_view replay_bytes, int64_t now_ms, const std::string& try_token) {
  // The token becomes part of a file name, so anything but hex digits is turned away before a file
  // is written.
  if (!try_token.empty() && !token_shaped(try_token)) return false;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // Names sort by time; two runs in one millisecond still get two names.
  const int64_t stamp = std::max(now_ms, last_put_ms_ + 1);
  char stamp_text[32];
  // Zero-padded to fifteen digits, 1700000000000 becomes 001700000000000, so that sorting the
  // names as text sorts them by time.
  std::snprintf(stamp_text, sizeof stamp_text, "%015" PRId64, stamp);
  const std::string name =
      std::string(run_prefix) + stamp_text + (try_token.empty() ? "" : "-" + try_token) + run_suffix;
  if (!replace_file((folder_ / name).string(), replay_bytes)) return false;
  last_put_ms_ = stamp;
  queue_.push_back(name);
  std::sort(queue_.begin(), queue_.end());
  return true;
}

void toutbox::pump(const std::string& board, const tplayer_key& key, tboard_ids& ids, int64_t now_ms) {
  // While a call is under way no other starts. After its answer the next run waits for another
  // pump, which then sees the queue and the pause as answered left them.
  if (call_.under_way()) {
    std::optional<tnet_answer> a = call_.take_answer();
    if (a) answered(*a, now_ms);
    return;
  }
  if (queue_.empty() || now_ms < next_ms_ || board.empty() || !key.valid()) return;
  std::string bytes = read_all(folder_ / queue_.front(), replay_file_limit);
  if (bytes.empty()) {
    // Gone or emptied behind the game's back: nothing to send.
    queue_.erase(queue_.begin());
    return;
  }
  treplay run;
  sending_name_ = decode_replay(bytes, run) == treplay_error::none ? run.name : std::string();
  // The request is built when the lambda is called with the board's identity, so it owns its
  // board, key, bytes and token and does not depend on the queue staying as it is.
  call_.start(board, ids,
              [board, key, bytes = std::move(bytes), token = try_token_of(queue_.front())](
                  const tboard_identity& who, int64_t at) { return run_upload(board, key, who, at, bytes, token); });
  // A platform without network answers at once.
  if (std::optional<tnet_answer> a = call_.take_answer()) answered(*a, now_ms);
}

void toutbox::answered(const tnet_answer& a, int64_t now_ms) {
  if (queue_.empty()) return;
  const std::string name = queue_.front();
  last_try_ms_ = now_ms;
  switch (delivery_of(a)) {
    case tdelivery::kept: {
      // Parsing without exceptions: a body that is not JSON gives a value that is no object, so
      // the run still counts as sent, only without an id.
      const auto j = nlohmann::json::parse(a.body, nullptr, false);
      if (j.is_object() && j.contains("id") && j["id"].is_number_integer()) kept_ids_.push_back(j["id"].get<int64_t>());
      std::error_code ec;
      fs::remove(folder_ / name, ec);
      queue_.erase(queue_.begin());
      // The board keeps a key's first name: the one this run went up under.
      if (online_name_valid(tidy_name(sending_name_))) board_name_ = tidy_name(sending_name_);
      last_ = toutbox_event::sent;
      sent_as_ = tidy_name(sending_name_);
      renamed_to_.clear();
      held_by_.clear();
      if (tries_ != 0) {
        tries_ = 0;
        next_ms_ = 0;
        away_ = false;
        save_pause();
      }
      break;
    }
    case tdelivery::refused: {
      // Named otherwise than the key plays as: it goes again under that name.
      const std::string plays_as = key_name_of(a);
      // After a successful renaming the run stays at the front and the pause is untouched, so the
      // next pump sends the rewritten file. Otherwise the refusal stands.
      if (!plays_as.empty() && rename_front(plays_as)) {
        board_name_ = plays_as;
        break;
      }
      last_ = toutbox_event::refused;
      refusal_ = board_reason(a);
      sent_as_.clear();
      renamed_to_.clear();
      refuse(name, refusal_);
      queue_.erase(queue_.begin());
      break;
    }
    case tdelivery::later: {
      ++tries_;
      // Nothing reached a board that is not there: it may be tried again soon.
      away_ = a.outcome == tnet_outcome::unreachable;
      held_by_ = board_reason(a);
      int64_t pause = away_ ? outbox_away_pause_ms(tries_) : outbox_pause_ms(tries_);
      // The board can lengthen the pause but not shorten it: on a first try with a pause of 5000
      // ms, a retry_after_s of 120 gives 120000, while 2 leaves 5000. A negative value changes
      // nothing.
      if (a.retry_after_s >= 0) pause = std::max(pause, int64_t{a.retry_after_s} * 1000);
      next_ms_ = now_ms + pause;
      save_pause();
      break;
    }
  }
}

// A filled renamed_to_ marks the front run as already renamed. It is cleared when a run is kept or
// refused, but not by an answer that only postpones, so the limit holds across pauses.
bool toutbox::rename_front(const std::string& board_name) {
  // Once a run at most, whatever a board says next.
  if (queue_.empty() || !renamed_to_.empty() || !online_name_valid(board_name) || same_name(sending_name_, board_name))
    return false;
  const fs::path path = folder_ / queue_.front();
  treplay run;
  if (decode_replay(read_all(path, replay_file_limit), run) != treplay_error::none) return false;
  run.name = board_name;
  // The file keeps its own name, and with it its place in the queue and its try token.
  if (!replace_file(path.string(), encode_replay(run))) return false;
  renamed_to_ = board_name;
  return true;
}

// Only the pause for an unreachable board is cut short, and not within outbox_nudge_gap_ms of the
// last try. tries_ stays, so another failure does not start the pauses over.
void toutbox::nudge(int64_t now_ms) {
  if (away_ && tries_ > 0 && !call_.under_way() && next_ms_ > now_ms && now_ms - last_try_ms_ >= outbox_nudge_gap_ms)
    next_ms_ = now_ms;
}

toutbox_state toutbox::state() const {
  toutbox_state s;
  s.waiting = queue_.size();
  s.tries = tries_;
  s.held_by = held_by_;
  s.last = last_;
  s.sent_as = sent_as_;
  s.refusal = refusal_;
  return s;
}

// The swap empties the member, so a name is handed over once and a second call gives an empty
// string until another answer sets it. take_kept_ids and take_notes work the same way.
std::string toutbox::take_board_name() {
  std::string n;
  n.swap(board_name_);
  return n;
}

void toutbox::refuse(const std::string& name, const std::string& reason) {
  const fs::path refused = folder_ / refused_folder_name;
  std::error_code ec;
  fs::create_directories(refused, ec);
  // The reason first: a crash between the two leaves the run to be sent
  // again, never a refused run without its reason.
  replace_file((refused / (name + reason_suffix)).string(), reason + "\n");
  fs::rename(folder_ / name, refused / name, ec);
  // A run that could not be moved is deleted, so that a later scan does not queue it again.
  if (ec) fs::remove(folder_ / name, ec);
}

// The refused folder, the kept ids and the notes stay. So does last_put_ms_, which keeps later
// names sorting after those already given out.
void toutbox::clear() {
  call_.drop();
  std::error_code ec;
  for (const std::string& name : queue_) fs::remove(folder_ / name, ec);
  queue_.clear();
  fs::remove(folder_ / pause_file, ec);
  tries_ = 0;
  next_ms_ = 0;
  away_ = false;
  held_by_.clear();
  renamed_to_.clear();
  board_name_.clear();
  last_ = toutbox_event::none;
  sent_as_.clear();
  refusal_.clear();
}

std::vector<std::string> toutbox::take_unshown_refusals() {
  std::vector<std::string> reasons;
  std::error_code ec;
  const fs::path refused = folder_ / refused_folder_name;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(refused, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() > sizeof reason_suffix && n.compare(n.size() - 4, 4, reason_suffix) == 0) files.push_back(e.path());
    if (files.size() >= outbox_files_looked_at) break;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string text = read_all(f, 200);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    fs::path shown = f;
    // run-X.zbr.txt becomes run-X.zbr.shown, which the .txt test above no longer matches. Once
    // renamed, a reason is not returned again, even after a restart.
    shown.replace_extension(shown_suffix);
    fs::rename(f, shown, ec);
    reasons.push_back(text);
  }
  return reasons;
}

std::vector<int64_t> toutbox::take_kept_ids() {
  std::vector<int64_t> ids;
  ids.swap(kept_ids_);
  return ids;
}

std::vector<std::string> toutbox::take_notes() {
  std::vector<std::string> n;
  n.swap(notes_);
  return n;
}
