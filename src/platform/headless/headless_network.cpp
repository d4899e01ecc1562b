// The headless backend's network: the test's scripted board, answering on
// the virtual clock.
#include "platform/headless/headless_platform.h"

net_ticket theadless_platform::start_request(const tnet_request& request) {
  requests_.push_back(request);
  const net_ticket ticket = next_ticket_++;
  tpending_answer pending;
  // Without a board the request still gets a ticket, and its error can be taken at once.
  if (!board) {
    pending.answer.error = "no network";
    pending.due_us = now_us_;
  } else if (std::optional<tnet_answer> answer = board(request)) {
    pending.answer = std::move(*answer);
    // Milliseconds to the clock's microseconds: a delay of 250 makes the answer due 250000 later.
    pending.due_us = now_us_ + int64_t{answer_delay_ms_} * 1000;
    // An answer exactly at the limit passes; a longer one loses its body but keeps its due time.
    if (pending.answer.outcome == tnet_outcome::answered && pending.answer.body.size() > request.answer_limit) {
      pending.answer = tnet_answer{};
      pending.answer.outcome = tnet_outcome::too_big;
      pending.answer.error = "the answer is longer than " + std::to_string(request.answer_limit) + " bytes";
    }
  } else {
    pending.answer.outcome = tnet_outcome::timed_out;
    pending.answer.error = "no answer";
    // A board that gives nothing stands for a silent server, so the failure shows only once the
    // request's own timeout has passed on the virtual clock.
    pending.due_us = now_us_ + int64_t{request.timeout_ms} * 1000;
  }
  pending_.emplace(ticket, std::move(pending));
  return ticket;
}

std::optional<tnet_answer> theadless_platform::take_answer(net_ticket ticket) {
  const auto it = pending_.find(ticket);
  // Tickets not pending here are left to the base class.
  if (it == pending_.end()) return platform::take_answer(ticket);
  if (now_us_ < it->second.due_us) return std::nullopt;
  tnet_answer answer = std::move(it->second.answer);
  // An answer can be taken from here only once.
  pending_.erase(it);
  return answer;
}

void theadless_platform::drop_request(net_ticket ticket) { pending_.erase(ticket); }
