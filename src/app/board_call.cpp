/*
 * Carries one signed write through a small state machine that moves on only when take_answer is
 * polled. A board already in ids gets its write at once; otherwise its identity is fetched and
 * stored there first. The map belongs to the caller and is held by pointer, so it must outlive the
 * call.
 */
#include "app/board_call.h"

#include "app/board_address.h"
#include "platform/platform.h"

namespace {
// What the game makes of an identity answer it cannot read.
tnet_answer nonsense_identity() {
  tnet_answer a;
  a.outcome = tnet_outcome::answered;
  a.status = 502;
  a.body = R"({"error":"the board did not say who it is"})";
  return a;
}
}  // namespace

void tboard_call::start(const std::string& board, tboard_ids& ids, tsigned_write write) {
  drop();
  board_ = board;
  ids_ = &ids;
  write_ = std::move(write);
  asked_again_ = false;
  if (const auto it = ids.find(board); it != ids.end()) {
    send_write(it->second);
    return;
  }
  step_ = tstep::identity;
  ticket_ = plat().start_request(board_identity(board));
}

void tboard_call::send_write(const tboard_identity& who) {
  step_ = tstep::write;
  ticket_ = plat().start_request(write_(who, plat().utc_ms()));
}

std::optional<tnet_answer> tboard_call::take_answer() {
  if (step_ == tstep::idle) return std::nullopt;
  std::optional<tnet_answer> a = plat().take_answer(ticket_);
  if (!a) return std::nullopt;
  ticket_ = no_net_ticket;
  if (step_ == tstep::identity) {
    const std::optional<tboard_identity> who = identity_of(*a, plat().utc_ms());
    if (!who) {
      step_ = tstep::idle;
      // Passed on as it is, a 200 without a usable identity would read as kept in delivery_of,
      // though no write was made; the 502 reads as later.
      return net_success(*a) || a->outcome == tnet_outcome::too_big ? nonsense_identity() : *a;
    }
    (*ids_)[board_] = *who;
    send_write(*who);
    return std::nullopt;
  }
  // Both refusals share asked_again_, so a call signs anew at most once; a second refusal of
  // either kind ends it as the answer.
  if (nonce_refused(*a) && !asked_again_) {
    asked_again_ = true;
    send_write((*ids_)[board_]);
    return std::nullopt;
  }
  if (identity_refused(*a) && !asked_again_) {
    asked_again_ = true;
    ids_->erase(board_);
    step_ = tstep::identity;
    ticket_ = plat().start_request(board_identity(board_));
    return std::nullopt;
  }
  step_ = tstep::idle;
  return a;
}

void tboard_call::drop() {
  if (ticket_ != no_net_ticket) plat().drop_request(ticket_);
  ticket_ = no_net_ticket;
  step_ = tstep::idle;
}
