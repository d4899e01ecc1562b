#pragma once
// CRC-32 as zlib, PNG and gzip compute it (the reflected polynomial
// 0xEDB88320, starting from and finishing with all ones): the check of the
// replay files. Our own, so that every build of the game, the web page's
// too, computes it without zlib.
#include <cstdint>
#include <string_view>

// The CRC-32 of bytes, continued from crc (the CRC of the bytes before them;
// 0 for none), so a long input can be taken in pieces.
uint32_t crc32_of(std::string_view bytes, uint32_t crc = 0);
