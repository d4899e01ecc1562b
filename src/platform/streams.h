#pragma once
// Reading and writing the game's files: text lines (prefs.txt, scores.txt,
// the body definition file) and big-endian 32-bit values (the movie file).
// Readers never read past the end of the file and never allocate more than
// a line's cap, whatever the file holds. Writers build the bytes in memory;
// replace_file (platform/file_replace.h) puts them on disk crash-safely.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class tfile_reader {
 public:
  // Longest line kept, in bytes; the rest of a longer line is skipped.
  static constexpr size_t max_line_length = 64 * 1024;

  tfile_reader() = default;
  explicit tfile_reader(const std::string& path) { open(path); }
  ~tfile_reader() { close(); }
  tfile_reader(const tfile_reader&) = delete;
  tfile_reader& operator=(const tfile_reader&) = delete;

  bool open(const std::string& path);  // false when the file cannot be opened
  void close();
  bool is_open() const { return file_ != nullptr; }
  // True when no byte is left (or no file is open).
  bool eof();

  // One line: bytes up to a line feed or a zero byte (either ends the line
  // and is consumed) or the end of the file; carriage returns anywhere are
  // dropped. Empty at the end of the file.
  std::string read_line();

  // A big-endian 32-bit integer or IEEE single. False, with value 0, when
  // fewer than four bytes are left (the bytes that were there are consumed).
  bool read_int32(int32_t& value);
  bool read_float32(float& value);

 private:
  bool read4(uint8_t (&bytes)[4]);
  std::FILE* file_ = nullptr;
};

class tbyte_writer {
 public:
  // The low 8 bits of each character (each byte of the text), then CR LF.
  void write_line(std::string_view text);
  void write_int32(int32_t value);  // big-endian
  void write_float32(float value);  // big-endian IEEE single
  const std::string& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};
