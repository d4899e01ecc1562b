#pragma once
// The player's Ed25519 key as the platform keeps it, so that the game never
// sees a crypto library: libsodium on the desktop and headless
// (signing_sodium.cpp), the browser's Web Crypto in the page (its backend's
// own keys, whose secret half stays inside the browser). The board knows the
// player by the public half and checks a signature over the bytes signed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class tsigning_key {
 public:
  virtual ~tsigning_key() = default;
  // The public half, 32 bytes.
  virtual std::string public_key() const = 0;
  // The 64-byte signature of exactly these bytes; empty when none could be
  // made (the browser's key store failed).
  virtual std::string sign(std::string_view bytes) const = 0;
  // One line of printable text that finds this key again
  // (signing_key_from_text): the secret seed itself where the platform keeps
  // keys in files, a name in the browser's key store in the page.
  virtual std::string to_text() const = 0;
  // The secret half is let go of where the platform keeps it (the file
  // holding the text is the caller's to delete).
  virtual void forget() const {}
};

using signing_key_ref = std::shared_ptr<const tsigning_key>;

// The platform's own crypto library's service (signing_sodium.cpp where
// libsodium is linked, signing_none.cpp in the web build: there the backend
// offers the browser's instead). The platform's defaults call these.
namespace crypto_library {
// Empty when keys can be made and used, else why not, in capitals.
std::string trouble();
signing_key_ref make_key();
// The key a to_text() line names; null when the text is no key.
signing_key_ref key_from_text(std::string_view text);
// Bytes from the system's random source; false when there is none.
bool random_bytes(void* out, size_t size);
}  // namespace crypto_library
