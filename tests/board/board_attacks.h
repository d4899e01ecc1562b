#pragma once
// The requests an attacker sent the running board, as bytes, with what a
// board that holds up answers them: shared by the hostile-request test and
// the memory figures (bench/board_figures attacks).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct tattack {
  std::string name;
  std::function<std::string()> bytes;  // made when sent: some are hundreds of MB
  int status;                          // of the first answer
  size_t answer_limit;                 // bytes of all that comes back
};

// Against a board holding the run run_id, whose replay is replay_bytes long.
std::vector<tattack> board_attacks(const std::string& run_id, size_t replay_bytes);
// A replay download asking for 2,700 ranges.
std::string many_ranges_request(const std::string& run_id);

// Sends the bytes on a connection of their own from a thread of their own
// (the server may stop reading them) and returns what the server answers
// meanwhile, within a few seconds.
std::string answer_to(int port, const std::string& bytes);
// The status of an answer's first line; 0 when there is none.
int status_of(const std::string& answer);
// count range requests at once: the largest answer.
size_t largest_of_ranges_at_once(int port, const std::string& run_id, int count);
