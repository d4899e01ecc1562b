#pragma once
// ONLINE as the application holds it: the settings (online.txt), the
// player's key (player.key), the name the board knows it by
// (online-name.txt), the outbox of runs for the board, and the notes about
// damaged files still to show. With ONLINE off nothing is sent: no
// request at all is made.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/board_requests.h"
#include "app/online_file.h"
#include "app/outbox.h"
#include "app/player_key.h"

struct treplay;

class tonline {
 public:
  tonline_settings settings;
  tplayer_key key;
  std::unique_ptr<toutbox> outbox;
  // Who the boards are, as they said (asked once per board while the game runs).
  tboard_ids board_ids;
  // The board's ids of the player's own runs (own-runs.txt), so the world
  // tables can mark them.
  std::set<int64_t> own_runs;
  // Damaged files set aside and runs the board refused, to show once.
  std::vector<std::string> notes;

  // Reads the settings, the key and the outbox from the player's folder.
  void load();
  // There is a board to talk to (the build's, or one the player typed).
  bool offered() const { return !settings.board.empty(); }
  // Runs are sent: ONLINE on, a board and a key.
  bool active() const { return settings.on && offered() && key.valid(); }
  // Whether turning ONLINE on asks first: the first time, or again after
  // FORGET ME (no key yet).
  bool needs_consent() const { return !key.valid(); }
  // Turns ONLINE on (making and keeping the key when there is none) or off;
  // false when the key or the settings could not be written.
  bool set_on(bool on);
  // The key is deleted and ONLINE goes off (after the board was asked to
  // forget the player).
  void forget_key();

  // The work between frames: the outbox sends while ONLINE is on.
  void between_frames();
  // A run that entered a local table, or a daily run (with the try the board
  // handed out for it): into the outbox while ONLINE is on, under the name
  // the board knows the key by when it knows one (the board refuses any
  // other). False when it could not be kept.
  bool keep_run(const treplay& replay, const std::string& try_token = "");
  // The name the board knows the player's key by; empty while it has not said.
  std::string board_name() const;
  // What the outbox is doing, as one line (outbox_note.h); empty with ONLINE off.
  std::string outbox_line() const;
  // A screen that shows the outbox opened: a board that was away is tried
  // again now (toutbox::nudge).
  void nudge();
  // The notes not shown yet (damaged files, refused runs); now shown.
  std::vector<std::string> take_notes();

 private:
  std::string logged_line_;  // the outbox's line as the log last had it
};
