#pragma once
// The runs waiting for the world board: outbox/ in the player's folder, one
// replay file each, named after the moment it was put in so the oldest
// sorts first (run-MOMENT.zbr; a try of the daily climb adds the board's
// token for the try: run-MOMENT-TOKEN.zbr, so the two are written as one). A run is written whole before anything is
// sent (a crash leaves it whole or absent), sent one at a time, oldest first, and removed only when the board has kept
// it; the board answers a run it already has with the same run, so one sent again after a crash is never two. When the
// board cannot take it now (no network, a time-out, 5xx, 429) the outbox waits, each time longer, and the pause
// outlives the program (outbox/pause.txt). A final refusal moves the run to outbox/refused/ with the board's reason
// beside it, shown once on the score screen.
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

  std::filesystem::path folder_;
  std::vector<std::string> queue_;  // file names, oldest first
  std::vector<std::string> notes_;
  std::vector<int64_t> kept_ids_;
  tboard_call call_;
  int tries_ = 0;        // failed tries in a row
  int64_t next_ms_ = 0;  // no try before this (ms since 1970)
  int64_t last_put_ms_ = 0;
};
