#pragma once
// Bytes as text the way the world board spells them: standard base64
// (RFC 4648, "+/" and "=" padding) for keys and signatures, lower-case hex
// for nonces and digests.
#include <optional>
#include <string>
#include <string_view>

std::string base64_encode(std::string_view bytes);
// The bytes, or nothing when the text is not padded standard base64 (a
// stray character, a missing or misplaced "=", bits left over in the last
// character).
std::optional<std::string> base64_decode(std::string_view text);

// Two lower-case hex digits a byte.
std::string hex_encode(std::string_view bytes);
