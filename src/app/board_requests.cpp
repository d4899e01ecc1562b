/*
 * Builds the requests made to the board and interprets its answers; sending is left to the caller.
 * Writes pass through signed_request, which needs the identity that identity_of took from an
 * earlier answer, while plain reads set only an address, a time limit and an answer limit. On the
 * way back, delivery_of sorts an answer by outcome and status, the refusal checks compare its JSON
 * code, and board_reason makes a line for the screen.
 */
#include "app/board_requests.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "app/board_address.h"
#include "app/online_name.h"
#include "platform/signed_request.h"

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
constexpr size_t day_answer_limit = 4u << 10;  // a day, when it opens and closes
// The longest board id believed, characters.
constexpr size_t board_id_longest = 128;

// A write signed for the board: the time is the player's clock as the
// board's would show it; the query, when there is one, goes in its signed
// spelling.
tnet_request signed_request(const char* method, const std::string& board, const std::string& path,
                            const tplayer_key& key, const tboard_identity& who, int64_t now_ms, std::string body,
                            const std::map<std::string, std::string>& query = {}) {
  // If the board's clock read 1400 when the player's read 1000, clock_ahead_ms is 400, and a write
  // made at 5000 is stamped 5400.
  const int64_t time = now_ms + who.clock_ahead_ms;
  const std::string nonce = tplayer_key::nonce();
  // One string serves both the address and the signed text; spelled separately, the two could
  // differ and the signature would no longer match the request.
  const std::string target = signed_target(path, query);
  tnet_request r;
  r.method = method;
  r.url = board_base(board) + target;
  r.headers.emplace_back(signed_key_header, key.public_b64());
  r.headers.emplace_back(signed_time_header, std::to_string(time));
  r.headers.emplace_back(signed_nonce_header, nonce);
  r.headers.emplace_back(signed_board_header, who.id);
  // The time and nonce must be the very values sent in the headers above. The digest needs body
  // intact, so the move into r.body has to stay after this.
  r.headers.emplace_back(signed_signature_header,
                         key.sign_b64(signed_text(method, target, who.id, time, nonce, tplayer_key::digest_hex(body))));
  if (!body.empty()) r.headers.emplace_back("Content-Type", "application/octet-stream");
  r.body = std::move(body);
  r.timeout_ms = write_timeout_ms;
  return r;
}

std::optional<nlohmann::json> json_object(const tnet_answer& a) {
  if (a.outcome != tnet_outcome::answered) return std::nullopt;
  // With exceptions off, broken JSON parses to a discarded value, which is no object, so it ends
  // as nullopt like an array or a number.
  auto j = nlohmann::json::parse(a.body, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}
}  // namespace

std::optional<tboard_identity> identity_of(const tnet_answer& a, int64_t now_ms) {
  const auto j = json_object(a);
  if (!net_success(a) || !j || !j->contains("id") || !(*j)["id"].is_string()) return std::nullopt;
  tboard_identity who;
  who.id = (*j)["id"].get<std::string>();
  if (who.id.empty() || who.id.size() > board_id_longest) return std::nullopt;
  // The id is sent back as a header value, so spaces, control bytes and anything beyond ASCII are
  // refused; a line break there would spoil the request.
  for (unsigned char c : who.id)
    if (c <= 0x20 || c >= 0x7f) return std::nullopt;
  // The time is optional: without a whole number the identity still stands and the offset stays as
  // initialised. The answer's travel time is part of the offset: a board time of 9000 read at 9200
  // gives -200.
  if (j->contains("time") && (*j)["time"].is_number_integer())
    who.clock_ahead_ms = (*j)["time"].get<int64_t>() - now_ms;
  return who;
}

namespace {
std::string refusal_code(const tnet_answer& a) {
  const auto j = json_object(a);
  if (!j || !j->contains("code") || !(*j)["code"].is_string()) return {};
  return (*j)["code"].get<std::string>();
}
}  // namespace

bool identity_refused(const tnet_answer& a) {
  const std::string code = refusal_code(a);
  return code == refusal_another_board || code == refusal_stale;
}

bool nonce_refused(const tnet_answer& a) { return refusal_code(a) == refusal_sent_before; }

tnet_request run_upload(const std::string& board, const tplayer_key& key, const tboard_identity& who, int64_t now_ms,
                        const std::string& replay_bytes, const std::string& try_token) {
  std::map<std::string, std::string> query;
  if (!try_token.empty()) query["try"] = try_token;
  return signed_request("POST", board, "/v1/runs", key, who, now_ms, replay_bytes, query);
}

tnet_request daily_start(const std::string& board, const tplayer_key& key, const tboard_identity& who, int64_t now_ms) {
  tnet_request r = signed_request("POST", board, "/v1/daily/start", key, who, now_ms, "");
  // Replaces the longer limit signed_request has just set, since no run is sent here for the board
  // to replay.
  r.timeout_ms = read_timeout_ms;
  return r;
}

tnet_request forget_me(const std::string& board, const tplayer_key& key, const tboard_identity& who, int64_t now_ms) {
  return signed_request("DELETE", board, "/v1/players/me", key, who, now_ms, "");
}

tnet_request table_read(const std::string& board, const std::string& table) {
  tnet_request r;
  r.url = board_base(board) + "/v1/boards/" + table;
  r.timeout_ms = read_timeout_ms;
  r.answer_limit = table_answer_limit;
  return r;
}

tnet_request daily_read(const std::string& board) {
  tnet_request r;
  r.url = board_base(board) + "/v1/daily";
  r.timeout_ms = read_timeout_ms;
  r.answer_limit = day_answer_limit;
  return r;
}

tnet_request replay_download(const std::string& board, int64_t run_id) {
  tnet_request r;
  r.url = board_base(board) + "/v1/runs/" + std::to_string(run_id) + "/replay";
  r.timeout_ms = write_timeout_ms;
  r.answer_limit = replay_answer_limit;
  return r;
}

// A 201 is kept; a 400 or 409 is refused, as the same request would fare no better again. No
// answer, 408, 429, a redirect or a 5xx may pass with time, so they come out as later.
tdelivery delivery_of(const tnet_answer& a) {
  if (a.outcome != tnet_outcome::answered) return tdelivery::later;
  if (a.status >= 200 && a.status < 300) return tdelivery::kept;
  if (a.status >= 400 && a.status < 500 && a.status != 408 && a.status != 429) return tdelivery::refused;
  return tdelivery::later;
}

// Both sources of the name go through online_name_valid, so the result is either a valid name or
// empty. A matching code with an invalid name returns empty at once, without trying the reason
// text.
std::string key_name_of(const tnet_answer& a) {
  const auto j = json_object(a);
  if (!j || a.status != 409) return {};
  if (refusal_code(a) == refusal_plays_as && j->contains("name") && (*j)["name"].is_string()) {
    std::string name = (*j)["name"].get<std::string>();
    return online_name_valid(name) ? name : std::string();
  }
  // A board of an older version says it in its reason alone.
  static const std::string older = "this key plays as ";
  if (j->contains("error") && (*j)["error"].is_string()) {
    const std::string reason = (*j)["error"].get<std::string>();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (reason.rfind(older, 0) == 0 && online_name_valid(reason.substr(older.size())))
      return reason.substr(older.size());
  }
  return {};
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
  // The text may come from the board, so it is cut at 60 bytes and each byte outside printable
  // ASCII becomes a question mark; a two-byte UTF-8 letter shows as two. The unsigned type keeps
  // bytes above 0x7f from turning negative in the comparisons.
  for (unsigned char c : reason) {
    if (shown.size() >= reason_limit) break;
    shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(std::toupper(c)) : '?';
  }
  return shown;
}
