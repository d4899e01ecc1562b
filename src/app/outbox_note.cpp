/*
 * Puts the outbox's state into one line; runs still waiting come before news of the last run, so a
 * refusal shows only once nothing waits.
 */
#include "app/outbox_note.h"

namespace {
std::string runs(size_t n) { return std::to_string(n) + (n == 1 ? " RUN" : " RUNS"); }
}  // namespace

std::string outbox_note(const toutbox_state& s) {
  if (s.waiting > 0 && s.tries == 0) return "SENDING " + runs(s.waiting) + " TO THE BOARD...";
  // With two runs and no reason held: "2 RUNS WAITING FOR THE BOARD".
  if (s.waiting > 0) return runs(s.waiting) + " WAITING" + (s.held_by.empty() ? " FOR THE BOARD" : ": " + s.held_by);
  switch (s.last) {
    case toutbox_event::sent:
      return s.sent_as.empty() ? "LAST RUN SENT TO THE BOARD" : "LAST RUN SENT TO THE BOARD AS " + s.sent_as;
    case toutbox_event::refused: return "LAST RUN REFUSED: " + s.refusal;
    case toutbox_event::none: break;
  }
  return {};
}
