// The web build links no crypto library: its backend signs with the
// browser's Web Crypto (platform/web/web_signing.cpp), and its headless
// tools sign nothing.
#include "platform/signing_key.h"

namespace crypto_library {
std::string trouble() { return "THIS BUILD CANNOT SIGN"; }
signing_key_ref make_key() { return nullptr; }
signing_key_ref key_from_text(std::string_view) { return nullptr; }
bool random_bytes(void*, size_t) { return false; }
}  // namespace crypto_library
