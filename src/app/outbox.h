#pragma once
// The runs waiting for the world board: outbox/ in the player's folder, one
// replay file each, named after the moment it was put in so the oldest
// sorts first (run-MOMENT.zbr; a try of the daily climb adds the board's
// token for the try: run-MOMENT-TOKEN.zbr, so the two are written as one). A run is written whole before anything is
// sent (a crash leaves it whole or absent), sent one at a time, oldest first, and removed only when the board has kept
// it; the board answers a run it already has with the same run, so one sent again after a crash is never two. When the
// board cannot take it now (no network, a time-out, 5xx, 429) the outbox waits, each time longer, and the pause
// outlives the program (outbox/pause.txt); a board that could not be reached at all (nothing was sent, so a try
// costs it nothing) is tried again after a short pause, and at once when a screen that shows the outbox opens, so a
// run goes within seconds of the board coming back. A run named otherwise than the board knows its key by is sent
// again under the key's name. A final refusal moves the run to outbox/refused/ with the board's reason beside it,
// shown once on the score screen.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/board_call.h"
#include "app/player_key.h"
#include "platform/net_request.h"

inline constexpr char outbox_folder_name[] = "outbox";
inline constexpr char refused_folder_name[] = "refused";

// The pause after the n-th failed try in a row (n >= 1), ms: doubling from
// 5 s to at most half an hour.
int64_t outbox_pause_ms(int tries);
// The same when the board could not be reached: doubling from 2 s to at most 8 s.
int64_t outbox_away_pause_ms(int tries);
// A screen's nudge tries a board that could not be reached again once this
// long has passed since the last try, ms.
inline constexpr int64_t outbox_nudge_gap_ms = 2000;

// What became of the last run the board answered for.
enum class toutbox_event { none, sent, refused };

// What the outbox is doing, for the line the screens show (outbox_note.h).
struct toutbox_state {
  size_t waiting = 0;
  int tries = 0;        // failed tries in a row
  std::string held_by;  // why the last try failed, when it did in this run of the program
  toutbox_event last = toutbox_event::none;
  std::string sent_as;  // the name the last run went up under
  std::string refusal;  // the last refusal's reason
};

class toutbox {
 public:
  // Looks at the folder: the runs waiting, the pause; a damaged run file is
  // set aside with a note.
  explicit toutbox(std::filesystem::path folder);

  // Puts a run's replay in (with the daily try it used, or none); false
  // when it could not be written or the token is not one the board makes.
  bool put(std::string_view replay_bytes, int64_t now_ms, const std::string& try_token = "");
  // One look, once a frame: takes the answer of the run under way, or sends
  // the oldest when the pause is over, signed for the board as ids knows it.
  // Never waits.
  void pump(const std::string& board, const tplayer_key& key, tboard_ids& ids, int64_t now_ms);

  // Deletes the runs waiting and the pause (the player asked to be forgotten).
  void clear();
  // A screen that shows the outbox opened: when the board could not be
  // reached at the last try, at least outbox_nudge_gap_ms ago, the next try
  // is now. A board that answered "not now" keeps its pause.
  void nudge(int64_t now_ms);

  toutbox_state state() const;
  // The name the board knows the key by, learnt since the last call (a run
  // kept under it, or a refusal naming it); empty when none was.
  std::string take_board_name();

  size_t waiting() const { return queue_.size(); }
  bool sending() const { return call_.under_way(); }
  int tries() const { return tries_; }
  int64_t next_try_ms() const { return next_ms_; }
  // The reasons of refused runs not shown yet; from now on they count as shown.
  std::vector<std::string> take_unshown_refusals();
  // The board's ids of the runs it kept since the last call.
  std::vector<int64_t> take_kept_ids();
  // Notes of damaged files set aside since the last call.
  std::vector<std::string> take_notes();

 private:
  void scan();
  void save_pause();
  void answered(const tnet_answer& answer, int64_t now_ms);
  void refuse(const std::string& name, const std::string& reason);
  // The front run renamed to the key's name on the board; false when it
  // cannot be (the same name already, or its file could not be written).
  bool rename_front(const std::string& board_name);

  std::filesystem::path folder_;
  std::vector<std::string> queue_;  // file names, oldest first
  std::vector<std::string> notes_;
  std::vector<int64_t> kept_ids_;
  tboard_call call_;
  int tries_ = 0;        // failed tries in a row
  int64_t next_ms_ = 0;  // no try before this (ms since 1970)
  int64_t last_put_ms_ = 0;
  bool away_ = false;         // the last try found no board at all
  int64_t last_try_ms_ = 0;   // when the last try was answered
  std::string sending_name_;  // the name of the run under way
  std::string renamed_to_;    // the front run's new name, once renamed to the key's (renamed once at most)
  std::string board_name_;    // learnt, not taken yet
  std::string held_by_;
  toutbox_event last_ = toutbox_event::none;
  std::string sent_as_, refusal_;
};
