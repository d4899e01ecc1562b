#include "app/board_address.h"

#include <nlohmann/json.hpp>

#include "app/board_requests.h"

namespace {
// An address is checked while the player waits on the screen, ms.
constexpr int identity_timeout_ms = 5000;
constexpr size_t identity_answer_limit = 16u << 10;
// The longest host the ONLINE screen names whole, characters: longer ones
// end in "...", so the line stays readable at the game's smallest size.
constexpr size_t host_shown_limit = 40;
constexpr char cut_mark[] = "...";
}  // namespace

std::string board_base(const std::string& address) {
  std::string b = address;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

std::string board_host(const std::string& address) {
  std::string host = address;
  if (const size_t scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  if (host.size() > host_shown_limit) host = host.substr(0, host_shown_limit - (sizeof cut_mark - 1)) + cut_mark;
  return host;
}

tnet_request board_identity(const std::string& address) {
  tnet_request r;
  r.url = board_base(address) + "/v1/board";
  r.timeout_ms = identity_timeout_ms;
  r.answer_limit = identity_answer_limit;
  return r;
}

std::string board_identity_trouble(const tnet_answer& a) {
  if (a.outcome != tnet_outcome::answered) return board_reason(a);
  if (a.status == 404) return "THAT SERVER IS NO WORLD BOARD";
  if (!net_success(a)) return board_reason(a);
  // A board's identity (the id the game signs for) that says it is this game's.
  const nlohmann::json j = nlohmann::json::parse(a.body, nullptr, false);
  if (!identity_of(a, 0) || !j.is_object() || !j.contains("game") || j["game"] != "zimbozar")
    return "THAT SERVER IS NO WORLD BOARD";
  return "";
}

std::string watch_link(const std::string& board, int64_t run_id) {
  return board_base(board) + "/play/#watch=" + std::to_string(run_id);
}

std::string race_link(const std::string& board, int64_t run_id) {
  return board_base(board) + "/play/#race=" + std::to_string(run_id);
}
