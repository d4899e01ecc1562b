// Keys kept as their 32-byte seed, signed with libsodium.
#include <sodium.h>

#include "platform/base64.h"
#include "platform/signing_key.h"

namespace {

// sodium_init gives 0 the first time, 1 when already started and -1 on failure, so every entry
// point below can call this again.
bool sodium_ready() { return sodium_init() >= 0; }

class tsodium_key : public tsigning_key {
 public:
  // Reads exactly crypto_sign_SEEDBYTES from seed with no length to check, so the caller must
  // guarantee them; the same seed always gives the same pair.
  explicit tsodium_key(const unsigned char* seed) { crypto_sign_seed_keypair(public_, secret_, seed); }
  ~tsodium_key() override { sodium_memzero(secret_, sizeof secret_); }
  tsodium_key(const tsodium_key&) = delete;
  tsodium_key& operator=(const tsodium_key&) = delete;

  std::string public_key() const override {
    return std::string(reinterpret_cast<const char*>(public_), sizeof public_);
  }
  std::string sign(std::string_view bytes) const override {
    unsigned char sig[crypto_sign_BYTES];
    // The length pointer may be null because a detached signature always fills crypto_sign_BYTES.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_);
    return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
  }
  // libsodium's secret key begins with the seed.
  std::string to_text() const override {
    // The rest of secret_ is left out: key_from_text derives it again from the seed.
    return base64_encode(std::string_view(reinterpret_cast<const char*>(secret_), crypto_sign_SEEDBYTES));
  }

 private:
  unsigned char public_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_[crypto_sign_SECRETKEYBYTES];
};

}  // namespace

namespace crypto_library {

std::string trouble() { return sodium_ready() ? "" : "THE CRYPTO LIBRARY DID NOT START"; }

signing_key_ref make_key() {
  if (!sodium_ready()) return nullptr;
  unsigned char seed[crypto_sign_SEEDBYTES];
  randombytes_buf(seed, sizeof seed);
  auto key = std::make_shared<const tsodium_key>(seed);
  // The key holds its own expanded copy by now, so the stack's seed can be wiped.
  sodium_memzero(seed, sizeof seed);
  return key;
}

signing_key_ref key_from_text(std::string_view text) {
  if (!sodium_ready()) return nullptr;
  std::optional<std::string> seed = base64_decode(text);
  // Checked before the constructor, which would read past a shorter seed.
  if (!seed || seed->size() != crypto_sign_SEEDBYTES) return nullptr;
  auto key = std::make_shared<const tsodium_key>(reinterpret_cast<const unsigned char*>(seed->data()));
  sodium_memzero(seed->data(), seed->size());
  return key;
}

bool random_bytes(void* out, size_t size) {
  // On failure out keeps whatever it held.
  if (!sodium_ready()) return false;
  randombytes_buf(out, size);
  return true;
}

}  // namespace crypto_library
