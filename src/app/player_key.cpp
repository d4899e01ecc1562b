/*
 * Wraps the platform's signing key, turns it to and from the text of its file, and spells
 * signatures in base64, nonces and digests in hex. A null key_ is the one invalid state: signing
 * then gives an empty string and saving is refused. Loading goes through from_text and saving
 * through to_text, so the two must change together.
 */
#include "app/player_key.h"

#include <sys/stat.h>

#include <fstream>

#include "app/online_file.h"
#include "platform/base64.h"
#include "platform/blake2b.h"
#include "platform/file_replace.h"
#include "platform/platform.h"

namespace {
const std::string key_heading = "ZIMBOZAR PLAYER KEY 1";
constexpr int owner_only = 0600;
// A longer file is no key of ours.
constexpr std::streamsize key_file_limit = 256;
// A signed request's nonce and a body's digest, bytes.
constexpr size_t nonce_bytes = 16;
constexpr size_t digest_bytes = 32;

}  // namespace

std::string tplayer_key::public_b64() const { return key_ ? base64_encode(key_->public_key()) : ""; }

std::string tplayer_key::sign_b64(std::string_view bytes) const {
  if (!key_) return {};
  const std::string sig = key_->sign(bytes);
  return sig.empty() ? "" : base64_encode(sig);
}

std::string tplayer_key::nonce() {
  unsigned char bytes[nonce_bytes];
  if (!plat().random_bytes(bytes, sizeof bytes)) return {};
  return hex_encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string tplayer_key::digest_hex(std::string_view bytes) { return hex_encode(blake2b(bytes, digest_bytes)); }

tplayer_key tplayer_key::make() {
  tplayer_key k;
  k.key_ = plat().make_signing_key();
  return k;
}

tplayer_key tplayer_key::from_text(std::string_view text) {
  const size_t nl = text.find('\n');
  if (nl == std::string_view::npos || text.substr(0, nl) != key_heading) return {};
  std::string_view line = text.substr(nl + 1);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Line ends after the key are already stripped, so a newline still here means a third line, and
  // the text is refused.
  if (line.empty() || line.find('\n') != std::string_view::npos) return {};
  tplayer_key k;
  k.key_ = plat().signing_key_from_text(line);
  return k;
}

std::string tplayer_key::to_text() const { return key_ ? key_heading + "\n" + key_->to_text() + "\n" : ""; }

void tplayer_key::forget() {
  if (key_) key_->forget();
  key_ = nullptr;
}

tkey_state load_player_key(const std::string& path, tplayer_key& key, std::string& note) {
  key = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return tkey_state::none;
  // Room for one byte past the limit: a file of 257 bytes or more fails the size test below rather
  // than being parsed cut short.
  std::string text(static_cast<size_t>(key_file_limit) + 1, '\0');
  in.read(text.data(), key_file_limit + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  in.close();
  if (text.size() <= static_cast<size_t>(key_file_limit)) key = tplayer_key::from_text(text);
  // The key was emptied at the start, so a file too long to parse ends here as well.
  if (!key.valid()) {
    note = set_file_aside(path, "not a player key");
    return tkey_state::damaged;
  }
  struct stat st {};
  // 077 picks out the group's and others' rights: 0644 leaves 044, so the file becomes 0600.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(path.c_str(), owner_only);
  return tkey_state::loaded;
}

bool save_player_key(const std::string& path, const tplayer_key& key) {
  return key.valid() && replace_file(path, key.to_text(), owner_only);
}
