#include "app/player_key.h"

#include <sys/stat.h>
#ifdef ZB_SODIUM
#include <sodium.h>
#endif

#include <cstring>
#include <fstream>

#include "app/online_file.h"
#include "platform/file_replace.h"

namespace {
const std::string key_heading = "ZIMBOZAR PLAYER KEY 1";
constexpr int owner_only = 0600;
// A longer file is no key of ours.
constexpr std::streamsize key_file_limit = 256;

#ifdef ZB_SODIUM
// A signed request's nonce and a body's digest, bytes.
constexpr size_t nonce_bytes = 16;
constexpr size_t digest_bytes = 32;

bool sodium_ready() { return sodium_init() >= 0; }

std::string to_base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

#endif

}  // namespace

#ifdef ZB_SODIUM
std::string tplayer_key::public_b64() const { return to_base64(public_); }

std::string tplayer_key::sign_b64(std::string_view bytes) const {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       reinterpret_cast<const unsigned char*>(secret_.data()));
  return to_base64(std::string_view(reinterpret_cast<const char*>(sig), sizeof sig));
}

std::string tplayer_key::nonce() {
  if (!sodium_ready()) return {};
  unsigned char bytes[nonce_bytes];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string tplayer_key::digest_hex(std::string_view bytes) {
  if (!sodium_ready()) return {};
  unsigned char digest[digest_bytes];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                     0);
  char hex[2 * sizeof digest + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

tplayer_key tplayer_key::make() {
  if (!sodium_ready()) return {};
  unsigned char seed[crypto_sign_SEEDBYTES];
  randombytes_buf(seed, sizeof seed);
  tplayer_key k = tplayer_key::from_text(key_heading + "\n" +
                                         to_base64(std::string_view(reinterpret_cast<char*>(seed), sizeof seed)));
  sodium_memzero(seed, sizeof seed);
  return k;
}

tplayer_key tplayer_key::from_text(std::string_view text) {
  if (!sodium_ready()) return {};
  const size_t nl = text.find('\n');
  if (nl == std::string_view::npos || text.substr(0, nl) != key_heading) return {};
  std::string_view b64 = text.substr(nl + 1);
  while (!b64.empty() && (b64.back() == '\n' || b64.back() == '\r')) b64.remove_suffix(1);
  unsigned char seed[crypto_sign_SEEDBYTES];
  size_t len = 0;
  if (sodium_base642bin(seed, sizeof seed, b64.data(), b64.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != sizeof seed)
    return {};
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(pk, sk, seed);
  sodium_memzero(seed, sizeof seed);
  tplayer_key k;
  k.public_.assign(reinterpret_cast<char*>(pk), sizeof pk);
  k.secret_.assign(reinterpret_cast<char*>(sk), sizeof sk);
  sodium_memzero(sk, sizeof sk);
  return k;
}

std::string tplayer_key::to_text() const {
  if (!valid()) return {};
  // libsodium's secret key begins with the seed.
  return key_heading + "\n" + to_base64(std::string_view(secret_.data(), crypto_sign_SEEDBYTES)) + "\n";
}

#else
// Built without libsodium (the web page): there is no key to make or read,
// so ONLINE cannot be turned on.
std::string tplayer_key::public_b64() const { return {}; }
std::string tplayer_key::sign_b64(std::string_view) const { return {}; }
std::string tplayer_key::nonce() { return {}; }
std::string tplayer_key::digest_hex(std::string_view) { return {}; }
tplayer_key tplayer_key::make() { return {}; }
tplayer_key tplayer_key::from_text(std::string_view) { return {}; }
std::string tplayer_key::to_text() const { return {}; }
#endif

tkey_state load_player_key(const std::string& path, tplayer_key& key, std::string& note) {
  key = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return tkey_state::none;
  std::string text(static_cast<size_t>(key_file_limit) + 1, '\0');
  in.read(text.data(), key_file_limit + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  in.close();
  if (text.size() <= static_cast<size_t>(key_file_limit)) key = tplayer_key::from_text(text);
  if (!key.valid()) {
    note = set_file_aside(path, "not a player key");
    return tkey_state::damaged;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(path.c_str(), owner_only);
  return tkey_state::loaded;
}

bool save_player_key(const std::string& path, const tplayer_key& key) {
  return key.valid() && replace_file(path, key.to_text(), owner_only);
}
