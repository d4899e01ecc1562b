#pragma once
// The game's web page as the board serves it under /play/: a file of the
// page's folder for a path, with its content type, how long a browser may
// keep it (a name carrying a content hash, "index.3f9a2c1d.wasm", never
// changes; every other file is asked again), and gzip for the text and wasm
// files (NAME.gz beside the file when there, else compressed once and kept in
// memory). Only regular files under the folder are ever read: no "..", no
// hidden names, no symbolic links out, no NUL or backslash, percent escapes
// checked. Nothing here touches a socket.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/http_types.h"

// Where the page is served on the board.
inline constexpr char page_prefix[] = "/play/";

// The file a path under /play/ names, relative to the page's folder
// ("index.html" for the folder itself), or nothing when the path is not one
// the board serves (a bad escape, a hidden or dotted part, a character that
// is not in a page file's name).
std::optional<std::string> page_file_name(const std::string& path_under_prefix);

// The content type of a page file, by its extension.
std::string page_content_type(const std::string& name);
// True when the name carries a content hash (a part of 8 or more hex digits
// between dots): such a file is kept by browsers for a year.
bool page_name_is_hashed(const std::string& name);
// True for the files worth compressing (html, js, wasm, data, json,
// webmanifest, svg, css, txt, and the later media's wav and zbm).
bool page_file_compressible(const std::string& name);
// True when an Accept-Encoding header takes gzip (a q of 0 refuses it).
bool accepts_gzip(const std::string& accept_encoding);

// gzip of the bytes (a complete gzip member, RFC 1952).
std::string gzip_bytes(const std::string& bytes);

class tpage_files {
 public:
  // An empty folder serves nothing: every path answers 404.
  explicit tpage_files(std::filesystem::path folder);
  bool serving() const { return !folder_.empty(); }
  // The answer for a request whose path starts with /play/.
  tresponse answer(const trequest& request);

 private:
  struct tkept {
    uintmax_t size = 0;
    std::filesystem::file_time_type written;
    std::string gzipped;
  };
  std::optional<std::filesystem::path> inside(const std::string& name) const;
  std::string gzipped(const std::filesystem::path& file, const std::string& bytes, uintmax_t size,
                      std::filesystem::file_time_type written);

  std::filesystem::path folder_;  // canonical
  std::mutex mutex_;
  std::map<std::string, tkept> kept_;  // compressed on the fly, by file
  size_t kept_bytes_ = 0;
};

// The folder of the page the board serves when none is given: the web
// build's page beside the game's data (build-web/page of the tree the data
// folder is in, or page/ beside media/), or empty when there is none.
std::filesystem::path find_page_folder(const std::filesystem::path& game_data);

// The game's icon (media/icon.png of the game's data), the board's favicon;
// empty when it cannot be read.
std::string read_favicon(const std::filesystem::path& game_data);
