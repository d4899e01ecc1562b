/*
 * Keeps the player's online state: settings, key, own run ids and the outbox of runs to send.
 * load() fills it from the user's files and creates the outbox, keep_run() queues a finished run,
 * and between_frames() drives the sending and stores what comes back. Without an outbox, or while
 * online play is not active, queuing and sending do nothing.
 */
#include "app/online.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/online_name.h"
#include "app/outbox_note.h"
#include "game/replay_file.h"
#include "platform/platform.h"
#include "world/player_name.h"

namespace {
constexpr char own_runs_path[] = "own-runs.txt";
constexpr size_t own_runs_limit = 10000;
}  // namespace

void tonline::load() {
  const tfolders& f = plat().folders();
  std::string note;
  // A game served by a board (the page at its /play/) speaks to that board.
  const std::string serving = plat().serving_board();
  settings =
      read_online_settings(f.user_file(online_file_path), serving.empty() ? default_board_address() : serving, note);
  // The serving board wins even over an address read from the settings file.
  if (!serving.empty()) settings.board = serving;
  if (!note.empty()) notes.push_back(note);
  // Emptied so that the settings' note is not reported again as the key's.
  note.clear();
  load_player_key(f.user_file(player_key_path), key, note);
  if (!note.empty()) notes.push_back(note);
  outbox = std::make_unique<toutbox>(f.user_file(outbox_folder_name));
  own_runs.clear();
  std::ifstream in(f.user_file(own_runs_path));
  long long id = 0;
  while (own_runs.size() < own_runs_limit && in >> id) own_runs.insert(id);
  for (std::string& n : outbox->take_notes()) notes.push_back(std::move(n));
}

bool tonline::set_on(bool on) {
  const tfolders& f = plat().folders();
  // The key is made only once: switching off keeps it, and switching on again reuses it. A fresh
  // one is adopted only after it is saved, so a failed save leaves both the key and the setting as
  // they were.
  if (on && !key.valid()) {
    tplayer_key fresh = tplayer_key::make();
    if (!save_player_key(f.user_file(player_key_path), fresh)) return false;
    key = fresh;
  }
  settings.on = on;
  return write_online_settings(f.user_file(online_file_path), settings);
}

// Clears each thing tied to the key, in memory and on disk, so a later key starts without the old
// runs or name. The board's address stays in the settings, which are written last with online off.
void tonline::forget_key() {
  const tfolders& f = plat().folders();
  std::error_code ec;
  key.forget();
  std::filesystem::remove(f.user_file(player_key_path), ec);
  settings.on = false;
  own_runs.clear();
  std::filesystem::remove(f.user_file(own_runs_path), ec);
  std::filesystem::remove(f.user_file(online_name_path), ec);
  // The runs still waiting were the forgotten player's too.
  if (outbox) outbox->clear();
  write_online_settings(f.user_file(online_file_path), settings);
}

void tonline::between_frames() {
  if (!active() || !outbox) return;
  outbox->pump(settings.board, key, board_ids, plat().utc_ms());
  const std::string learnt = outbox->take_board_name();
  // The name is stored with the public key and the board, and read back by the same pair; an
  // unchanged name causes no write.
  if (!learnt.empty() && learnt != board_name())
    write_online_name(plat().folders().user_file(online_name_path), key.public_b64(), settings.board, learnt);
  // Each new line of the outbox's goes to the log too.
  if (std::string line = outbox_line(); line != logged_line_) {
    if (!line.empty()) std::fprintf(stderr, "zimbozar: online: %s\n", line.c_str());
    logged_line_ = std::move(line);
  }
  const std::vector<int64_t> kept = outbox->take_kept_ids();
  // Most frames end here, before the file is opened.
  if (kept.empty()) return;
  // Appended, not replaced: the list only marks lines on a screen.
  std::ofstream out(plat().folders().user_file(own_runs_path), std::ios::app);
  for (int64_t id : kept) {
    own_runs.insert(id);
    out << id << "\n";
  }
}

bool tonline::keep_run(const treplay& replay, const std::string& try_token) {
  if (!active() || !outbox) return false;
  // The name as the tables show it: the board keeps it so.
  treplay sent = replay;
  sent.name = tidy_name(replay.name);
  const std::string known = board_name();
  // The board's name replaces the replay's only when same_name finds them different; otherwise the
  // player's own spelling is sent.
  if (!known.empty() && !same_name(sent.name, known)) sent.name = known;
  return outbox->put(encode_replay(sent), plat().utc_ms(), try_token);
}

std::string tonline::board_name() const {
  if (!key.valid()) return {};
  return read_online_name(plat().folders().user_file(online_name_path), key.public_b64(), settings.board);
}

std::string tonline::outbox_line() const { return active() && outbox ? outbox_note(outbox->state()) : std::string(); }

void tonline::nudge() {
  if (active() && outbox) outbox->nudge(plat().utc_ms());
}

std::vector<std::string> tonline::take_notes() {
  std::vector<std::string> shown;
  // The swap empties notes, so each is handed out once.
  shown.swap(notes);
  if (!outbox) return shown;
  // The last refusal of this run of the program is on the outbox's line already.
  const toutbox_state state = outbox->state();
  // Only with nothing waiting and a refusal as the last event is that refusal left out below;
  // refusals with another text are still listed.
  const bool on_the_line = active() && state.waiting == 0 && state.last == toutbox_event::refused;
  for (std::string& r : outbox->take_unshown_refusals())
    if (!on_the_line || r != state.refusal) shown.push_back("THE BOARD REFUSED A RUN: " + r);
  return shown;
}
