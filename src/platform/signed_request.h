#pragma once
// What a player's signature covers on the world board (the second form of
// the signed request), spelled once for the game that signs and the board
// that checks. A signature is over the text
//   "zimbozar-v2" \n METHOD \n PATH[?QUERY] \n BOARD \n TIME \n NONCE \n BODY
// where BOARD is the board's id (GET /v1/board), TIME the moment of signing
// in ms since 1970, NONCE a random word used once, and BODY the hex
// BLAKE2b-256 digest of the body. So a signed request is worth one request:
// this method, on this path, on this board, within the board's time window,
// once. The query, when there is one, is in its canonical order: names sorted,
// each name=value with every byte but letters, digits and "-._~" as %XX.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

inline constexpr char signed_text_heading[] = "zimbozar-v2";
// The request's headers (the signature's in base64, the key's too).
inline constexpr char signed_key_header[] = "X-Zimbozar-Key";
inline constexpr char signed_time_header[] = "X-Zimbozar-Time";
inline constexpr char signed_nonce_header[] = "X-Zimbozar-Nonce";
inline constexpr char signed_board_header[] = "X-Zimbozar-Board";  // the id signed for, to tell "another board"
inline constexpr char signed_signature_header[] = "X-Zimbozar-Signature";
// A nonce: 16 to 64 characters of letters, digits, "-" and "_".
inline constexpr size_t nonce_shortest = 16;
inline constexpr size_t nonce_longest = 64;
// The board takes a signature made at most this long before or after its
// own clock, ms: a player's clock may be minutes off (the game corrects it
// with the board's time once per board), and a run waits in the sender's
// queue and the board's verification for up to a minute.
inline constexpr int64_t signed_time_window_ms = 5 * 60000;
// The "code" of a refusal the game acts on: its board id or its clock was
// wrong (it asks the board again and signs anew), or it speaks the older form.
inline constexpr char refusal_another_board[] = "another-board";
inline constexpr char refusal_stale[] = "stale";
inline constexpr char refusal_too_old[] = "too-old";
// The nonce was used before: a request the network sent twice (a client
// library may send a request again on a fresh connection when the first
// died before its answer); the game signs anew and sends once more.
inline constexpr char refusal_sent_before[] = "sent-before";
// A run named otherwise than its key plays as: the refusal names the key's
// name ("name"), and the game sends the run again under it.
inline constexpr char refusal_plays_as[] = "plays-as";

inline bool nonce_well_formed(const std::string& nonce) {
  if (nonce.size() < nonce_shortest || nonce.size() > nonce_longest) return false;
  for (unsigned char c : nonce)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
      return false;
  return true;
}

// The path and its query in canonical form.
inline std::string signed_target(const std::string& path, const std::map<std::string, std::string>& query) {
  auto escaped = [](const std::string& s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  };
  std::string target = path;
  char sep = '?';
  for (const auto& [name, value] : query) {
    target += sep;
    target += escaped(name) + "=" + escaped(value);
    sep = '&';
  }
  return target;
}

inline std::string signed_text(const std::string& method, const std::string& target, const std::string& board_id,
                               int64_t time_ms, const std::string& nonce, const std::string& body_digest_hex) {
  return std::string(signed_text_heading) + "\n" + method + "\n" + target + "\n" + board_id + "\n" +
         std::to_string(time_ms) + "\n" + nonce + "\n" + body_digest_hex;
}
