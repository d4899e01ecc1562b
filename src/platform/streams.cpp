/*
 * Reads text lines and big-endian 32-bit values through one C file handle, and builds the same two
 * forms in a memory buffer. Floats travel as the integer with the same bits, so both directions
 * share the integer code and its byte order. Each read moves the one file position, so values have
 * to be read in the order they were written.
 */
#include "platform/streams.h"

#include <cstring>

namespace {

// The same bits read as another type of the same size (std::bit_cast, which
// the web build's library lacks).
template <typename tto, typename tfrom>
tto bits_as(tfrom from) {
  static_assert(sizeof(tto) == sizeof(tfrom));
  tto to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace

bool tfile_reader::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

void tfile_reader::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool tfile_reader::eof() {
  if (!file_) return true;
  // Taking a byte and pushing it back finds the end before a read has failed on it.
  int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

std::string tfile_reader::read_line() {
  std::string line;
  if (!file_) return line;
  for (;;) {
    int c = std::fgetc(file_);
    if (c == EOF || c == '\n' || c == 0) break;
    if (c == '\r') continue;
    // Bytes past the cap are still consumed, so the next call starts at the next line.
    if (line.size() < max_line_length) line.push_back(static_cast<char>(c));
  }
  return line;
}

bool tfile_reader::read4(uint8_t (&bytes)[4]) {
  if (!file_) return false;
  return std::fread(bytes, 1, 4, file_) == 4;
}

bool tfile_reader::read_int32(int32_t& value) {
  uint8_t b[4] = {};
  if (!read4(b)) {
    value = 0;
    return false;
  }
  // The bytes 00 00 01 02 give 0x0102, which is 258.
  uint32_t u = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  value = static_cast<int32_t>(u);
  return true;
}

bool tfile_reader::read_float32(float& value) {
  int32_t bits = 0;
  bool ok = read_int32(bits);
  value = ok ? bits_as<float>(bits) : 0.0f;
  return ok;
}

void tbyte_writer::write_line(std::string_view text) {
  bytes_.append(text);
  bytes_ += "\r\n";
}

void tbyte_writer::write_int32(int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<char>((u >> shift) & 0xff));
}

void tbyte_writer::write_float32(float value) { write_int32(bits_as<int32_t>(value)); }
