/*
 * Wraps libsodium to check signatures, digest content, and make or read the board's secret. The
 * daily seed and the board's id are both hashes keyed with that secret, so they stay the same for
 * as long as it does. init_signing has to succeed before the other functions use the library.
 */
#include "server/signing.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t secret_bytes = 32;
constexpr char secret_file[] = "secret";
// The largest key or signature text worth decoding.
constexpr size_t base64_text_limit = 256;
// What the board's id is a hash of, and its size, bytes.
constexpr char board_id_label[] = "zimbozar board id 1";
constexpr size_t board_id_bytes = 16;
}  // namespace

bool init_signing() { return sodium_init() >= 0; }

bool signature_valid(std::string_view key_b64, std::string_view signature_b64, std::string_view body) {
  // The size limit comes first, so an overlong text is refused before any decoding work.
  if (key_b64.size() > base64_text_limit || signature_b64.size() > base64_text_limit) return false;
  const auto key = base64_decode(key_b64);
  const auto sig = base64_decode(signature_b64);
  // The verify call takes bare pointers and reads fixed sizes from them, so both lengths must be
  // exact before it runs.
  if (!key || !sig || key->size() != crypto_sign_PUBLICKEYBYTES || sig->size() != crypto_sign_BYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->data()),
                                     reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                     reinterpret_cast<const unsigned char*>(key->data())) == 0;
}

std::string content_digest(std::string_view bytes) {
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                     0);
  // Two hex digits a byte and a closing zero: 32 bytes give 64 digits.
  char hex[2 * sizeof digest + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string make_secret() {
  std::string secret(secret_bytes, '\0');
  randombytes_buf(secret.data(), secret.size());
  return secret;
}

std::optional<std::string> read_secret_file(const std::filesystem::path& dir, std::string& error) {
  const std::string path = (dir / secret_file).string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Three results are kept apart: nullopt for no file, an empty string with error set for a file
  // that cannot be used, and the secret itself otherwise.
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::string();
  }
  struct stat st {};
  // Any group or other permission bit refuses the file: 0640 & 077 leaves 040, while 0600 leaves
  // 0. Asking the open descriptor, not the path, ties the check to the very file that is read.
  if (::fstat(fd, &st) != 0 || (st.st_mode & 077) != 0) {
    ::close(fd);
    error = path + " must be readable by its owner only (chmod 600)";
    return std::string();
  }
  std::string secret(secret_bytes, '\0');
  const ssize_t got = ::read(fd, secret.data(), secret.size());
  ::close(fd);
  if (got != static_cast<ssize_t>(secret_bytes)) {
    error = path + " is not a secret of " + std::to_string(secret_bytes) + " bytes";
    return std::string();
  }
  return secret;
}

int32_t daily_seed(std::string_view secret, std::string_view day) {
  unsigned char digest[8];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(day.data()), day.size(),
                     reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  uint64_t v = 0;
  // Joining the bytes first to last, not copying memory, gives the same seed on machines of either
  // byte order.
  for (unsigned char b : digest) v = (v << 8) | b;
  // Park-Miller states are 1 .. 2^31 - 2.
  return static_cast<int32_t>(v % 2147483646u + 1);
}

std::string board_id(std::string_view secret) {
  unsigned char digest[board_id_bytes];
  // The size less one leaves the label's closing zero out of the hash; changing the label would
  // change every board's id.
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(board_id_label),
                     sizeof board_id_label - 1, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  char hex[2 * sizeof digest + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}
