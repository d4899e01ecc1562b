#pragma once
// The player's identity on the world board: an Ed25519 key pair the
// platform keeps (platform/signing_key.h: libsodium on the desktop, the
// browser's Web Crypto in the page), made when ONLINE is first turned on
// and named in player.key in the player's folder, readable by its owner
// alone. The secret half never leaves the machine: the board knows the
// player by the public half and checks the signature of each write
// (platform/signed_request.h). The randomness and digests a signed request
// needs come from here too, from the platform's services.
//   player.key: "ZIMBOZAR PLAYER KEY 1" and the platform's line for the key
//   (on the desktop its 32-byte seed in base64).
#include <string>
#include <string_view>

#include "platform/signing_key.h"

inline constexpr const char player_key_path[] = "player.key";

class tplayer_key {
 public:
  bool valid() const { return key_ != nullptr; }
  // The public key as the board spells it (standard base64, padded).
  std::string public_b64() const;
  // The signature of exactly these bytes, in base64; empty when the
  // platform could not sign.
  std::string sign_b64(std::string_view bytes) const;
  // A word never used before, for one signed request: 16 bytes of the
  // system's random source in hex. Empty where there is no such source.
  static std::string nonce();
  // The hex BLAKE2b-256 digest of bytes, as a signature covers a body.
  static std::string digest_hex(std::string_view bytes);

  // Makes a new key pair with the platform's random source.
  static tplayer_key make();
  // From its file's text; invalid when the text is not one.
  static tplayer_key from_text(std::string_view text);
  std::string to_text() const;
  // The secret half is let go of where the platform keeps it (the file is
  // the caller's to delete); the key is invalid from then on.
  void forget();

 private:
  signing_key_ref key_;
};

enum class tkey_state { none, loaded, damaged };

// Reads the key; a damaged file is set aside (player.key.damaged) and note
// says so. A file others may read is made owner-only.
tkey_state load_player_key(const std::string& path, tplayer_key& key, std::string& note);
// Writes a new key file crash-safely with owner-only permissions.
bool save_player_key(const std::string& path, const tplayer_key& key);
