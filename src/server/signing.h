#pragma once
// The board's cryptography, all of it libsodium's: players' Ed25519
// signatures (over the text platform/signed_request.h spells), the server's
// secret, and what is made from it with a keyed hash: the board's public id
// and the daily seed, so no one can know a day's seed before the server
// hands it out.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base64.h"

// Must be called once before anything below (it is safe to call again).
bool init_signing();

// Keys and signatures come in standard base64 with padding, spelled as the
// game spells them (platform/base64.h).

// True when signature_b64 is the Ed25519 signature, by the public key
// key_b64, of exactly these bytes (a request's signed text).
bool signature_valid(std::string_view key_b64, std::string_view signature_b64, std::string_view body);

// The hex BLAKE2b-256 digest of bytes: how the board knows a replay it has seen.
std::string content_digest(std::string_view bytes);

// A new secret for a board: 32 random bytes.
std::string make_secret();
// The secret a board kept in its data folder before the store kept it:
// DIR/secret (32 bytes, owner-only permissions). Nothing when there is no
// such file; empty, with the reason in error (which never holds the secret),
// when it is there but unusable.
std::optional<std::string> read_secret_file(const std::filesystem::path& dir, std::string& error);

// The daily climb's generator state for a day ("YYYY-MM-DD"): a keyed hash of
// the day with the secret, folded into the Park-Miller range 1 .. 2^31 - 2.
int32_t daily_seed(std::string_view secret, std::string_view day);

// The board's id, published at GET /v1/board and covered by every signature:
// a keyed hash of a fixed label with the secret, in hex, so every server
// sharing the secret has the same id and the id tells nothing of the secret.
std::string board_id(std::string_view secret);
