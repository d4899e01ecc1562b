#pragma once
// One signed write to the world board, as the screens and the outbox make
// it: the board is asked who it is first unless the game already knows
// (once per board address, kept in memory in tboard_ids), then the write is
// made with that identity and the time of sending; when the board answers
// that the id or the time was wrong (it moved, or the player's clock did),
// the game asks it again and signs anew, once; when it answers that the
// request was sent before (the network sent it twice), the game signs anew
// and sends it again, once. Never waits: the answer is looked for once a
// frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/board_requests.h"
#include "platform/net_request.h"

// Makes the write for the board's identity at the moment now_ms.
using tsigned_write = std::function<tnet_request(const tboard_identity& who, int64_t now_ms)>;

class tboard_call {
 public:
  // Starts the call (dropping one under way).
  void start(const std::string& board, tboard_ids& ids, tsigned_write write);
  // The write's answer once it came, or the identity's answer when that
  // failed (a refusal, no network, or nonsense: then a 502 that says so);
  // nothing while under way or when no call was started.
  std::optional<tnet_answer> take_answer();
  void drop();
  bool under_way() const { return step_ != tstep::idle; }

 private:
  enum class tstep { idle, identity, write };
  void send_write(const tboard_identity& who);

  std::string board_;
  tboard_ids* ids_ = nullptr;
  tsigned_write write_;
  tstep step_ = tstep::idle;
  net_ticket ticket_ = no_net_ticket;
  bool asked_again_ = false;
};
