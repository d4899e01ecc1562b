#include "app/board_requests.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace {
// A write waits this long for the board, which replays the run first, ms.
constexpr int write_timeout_ms = 30000;
// A table or the day's seed, ms.
constexpr int read_timeout_ms = 10000;
// The longest reason shown, characters.
constexpr size_t reason_limit = 60;
// A table's answer (a hundred lines) and a replay (the board keeps at most 2 MB).
constexpr size_t table_answer_limit = 256u << 10;
constexpr size_t replay_answer_limit = 2u << 20;

std::string trimmed(const std::string& board) {
  std::string b = board;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

tnet_request signed_request(const char* method, const std::string& url, const tplayer_key& key, std::string body) {
  tnet_request r;
  r.method = method;
  r.url = url;
  r.headers.emplace_back("X-Zimbozar-Key", key.public_b64());
  r.headers.emplace_back("X-Zimbozar-Signature", key.sign_b64(body));
  if (!body.empty()) r.headers.emplace_back("Content-Type", "application/octet-stream");
  r.body = std::move(body);
  r.timeout_ms = write_timeout_ms;
  return r;
}
}  // namespace

tnet_request run_upload(const std::string& board, const tplayer_key& key, const std::string& replay_bytes,
                        const std::string& try_token) {
  const std::string query = try_token.empty() ? "" : "?try=" + try_token;
  return signed_request("POST", trimmed(board) + "/v1/runs" + query, key, replay_bytes);
}

tnet_request daily_start(const std::string& board, const tplayer_key& key) {
  tnet_request r = signed_request("POST", trimmed(board) + "/v1/daily/start", key, "");
  r.timeout_ms = read_timeout_ms;
  return r;
}

tnet_request forget_me(const std::string& board, const tplayer_key& key) {
  return signed_request("DELETE", trimmed(board) + "/v1/players/me", key, "");
}

tnet_request table_read(const std::string& board, const std::string& table) {
  tnet_request r;
  r.url = trimmed(board) + "/v1/boards/" + table;
  r.timeout_ms = read_timeout_ms;
  r.answer_limit = table_answer_limit;
  return r;
}

tnet_request replay_download(const std::string& board, int64_t run_id) {
  tnet_request r;
  r.url = trimmed(board) + "/v1/runs/" + std::to_string(run_id) + "/replay";
  r.timeout_ms = write_timeout_ms;
  r.answer_limit = replay_answer_limit;
  return r;
}

tdelivery delivery_of(const tnet_answer& a) {
  if (a.outcome != tnet_outcome::answered) return tdelivery::later;
  if (a.status >= 200 && a.status < 300) return tdelivery::kept;
  if (a.status >= 400 && a.status < 500 && a.status != 408 && a.status != 429) return tdelivery::refused;
  return tdelivery::later;
}

std::string board_reason(const tnet_answer& a) {
  std::string reason;
  switch (a.outcome) {
    case tnet_outcome::unreachable: reason = "the board cannot be reached"; break;
    case tnet_outcome::timed_out: reason = "the board did not answer in time"; break;
    case tnet_outcome::too_big: reason = "the board's answer was too long"; break;
    case tnet_outcome::answered: {
      const auto j = nlohmann::json::parse(a.body, nullptr, false);
      if (j.is_object() && j.contains("error") && j["error"].is_string())
        reason = j["error"].get<std::string>();
      else
        reason = "the board answered " + std::to_string(a.status);
      break;
    }
  }
  std::string shown;
  for (unsigned char c : reason) {
    if (shown.size() >= reason_limit) break;
    shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(std::toupper(c)) : '?';
  }
  return shown;
}
