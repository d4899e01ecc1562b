#pragma once
// BLAKE2b (RFC 7693) without a key, as the world board digests a signed
// request's body: the same bits on every platform, the page's too (Web
// Crypto has no BLAKE2).
#include <cstddef>
#include <string>
#include <string_view>

// The digest of the bytes, out_bytes long (1 to 64), as raw bytes.
std::string blake2b(std::string_view bytes, size_t out_bytes);
