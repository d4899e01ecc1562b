#pragma once
// Standard base64 (RFC 4648, "+/" and "=" padding), as the world board spells
// keys and signatures.
#include <optional>
#include <string>
#include <string_view>

std::string base64_encode(std::string_view bytes);
// The bytes, or nothing when the text is not padded standard base64 (a
// stray character, a missing or misplaced "=", bits left over in the last
// character).
std::optional<std::string> base64_decode(std::string_view text);
