#pragma once
// How the tests check a signed request the game made, as the board does:
// the signature over platform/signed_request.h's text, for this board.
#include <sodium.h>

#include <string>

#include "platform/net_request.h"
#include "platform/signed_request.h"

inline std::string header(const tnet_request& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return {};
}

// True when r is signed, by the key it names, for the board board_id at
// address board (the URL's beginning), with a well-formed nonce.
inline bool signature_checks(const tnet_request& r, const std::string& board, const std::string& board_id) {
  if (sodium_init() < 0 || r.url.rfind(board, 0) != 0) return false;
  unsigned char pk[32], sig[64];
  size_t n = 0;
  const std::string k = header(r, signed_key_header), s = header(r, signed_signature_header);
  if (sodium_base642bin(pk, sizeof pk, k.data(), k.size(), nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL) ||
      n != sizeof pk)
    return false;
  if (sodium_base642bin(sig, sizeof sig, s.data(), s.size(), nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL) ||
      n != sizeof sig)
    return false;
  const std::string nonce = header(r, signed_nonce_header), time = header(r, signed_time_header);
  if (!nonce_well_formed(nonce) || time.empty() || header(r, signed_board_header) != board_id) return false;
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(r.body.data()), r.body.size(),
                     nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  const std::string text = signed_text(r.method, r.url.substr(board.size()), board_id, std::stoll(time), nonce, hex);
  return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(text.data()), text.size(), pk) == 0;
}
