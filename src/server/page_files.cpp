/*
 * Turns a request under the page prefix into a complete answer from a folder on disk. The path is
 * first decoded and checked as text, then resolved on disk and checked again to lie inside the
 * folder, and then its size and time of writing make the ETag, so an unchanged file is answered
 * before its bytes are read. For a client that takes gzip, a packed file on disk is tried first,
 * then the copy in memory, then fresh compression. The map of compressed copies and its byte count
 * are the state that requests share, both guarded by one mutex.
 */
#include "server/page_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The largest page file the board reads (the packed media are a few MB).
constexpr uintmax_t page_file_limit = 256u << 20;
// Compressed copies kept in memory at most, bytes.
constexpr size_t kept_limit = 64u << 20;
// Holds for one part of a path between slashes, not for the whole path.
constexpr size_t name_limit = 255;
constexpr size_t hash_digits_min = 8;
constexpr char gzip_suffix[] = ".gz";
constexpr char index_name[] = "index.html";
const char* const immutable = "public, max-age=31536000, immutable";
// A browser may keep the file but must ask before using it again, which the ETag can answer with a
// short 304.
const char* const revalidate = "no-cache";

// Formats that are packed already (ogg, png, ico, zip here) are marked not compressible, so no
// time goes into packing them again.
struct ttype {
  const char* extension;
  const char* content_type;
  bool compressible;
};
constexpr ttype types[] = {
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".mjs", "text/javascript; charset=utf-8", true},
    {".wasm", "application/wasm", true},
    {".data", "application/octet-stream", true},
    {".json", "application/json", true},
    {".webmanifest", "application/manifest+json", true},
    {".svg", "image/svg+xml", true},
    {".css", "text/css; charset=utf-8", true},
    {".txt", "text/plain; charset=utf-8", true},
    {".wav", "audio/wav", true},
    {".zbm", "application/octet-stream", true},  // the tutorial's movie
    {".ogg", "audio/ogg", false},
    {".png", "image/png", false},
    {".ico", "image/x-icon", false},
    {".zip", "application/zip", false},
};

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The dot belongs to the extension, so "a.mjs" does not match ".js". Case counts: "A.PNG" finds no
// type and is sent as plain bytes.
const ttype* type_of(const std::string& name) {
  for (const ttype& t : types)
    if (ends_with(name, t.extension)) return &t;
  return nullptr;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

tresponse not_found() {
  tresponse r;
  r.status = 404;
  r.content_type = "text/plain; charset=utf-8";
  r.body = "no such file\n";
  return r;
}

// size is what the caller measured before. A file that has shrunk since gives nothing rather than
// a body padded with zero bytes; one that has grown is cut at size, so the body keeps the length
// the ETag was made from.
std::optional<std::string> read_whole(const fs::path& file, uintmax_t size) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<uintmax_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

// A regular file no larger than the limit: its size.
std::optional<uintmax_t> regular_size(const fs::path& file) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link is refused here even when it points to a
  // regular file.
  if (!fs::is_regular_file(fs::symlink_status(file, ec)) || ec) return std::nullopt;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > page_file_limit) return std::nullopt;
  return size;
}

// Size and time of writing stand for the content, so no bytes are read: 4096 bytes give a tag
// starting "1000-". The "-gz" keeps the packed and the plain form of one file from sharing a tag.
std::string etag_of(uintmax_t size, fs::file_time_type written, bool gzipped) {
  const auto ticks = static_cast<unsigned long long>(written.time_since_epoch().count());
  char text[64];
  std::snprintf(text, sizeof text, "\"%llx-%llx%s\"", static_cast<unsigned long long>(size), ticks,
                gzipped ? "-gz" : "");
  return text;
}

}  // namespace

// Escapes are decoded once and before any check, so an escaped dot or slash meets the same rules
// as a plain one: "%2e%2e/x" becomes "../x" and is refused. "%252e" becomes "%2e", refused because
// '%' is not a name character.
std::optional<std::string> page_file_name(const std::string& path) {
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      decoded += path[i];
      continue;
    }
    // Two digits must follow the '%': in "ab%4" i is 2 and i + 2 equals the size, so the path is
    // refused before reading past its end.
    if (i + 2 >= path.size()) return std::nullopt;
    const int hi = hex_value(path[i + 1]), lo = hex_value(path[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    decoded += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (decoded.empty()) return std::string(index_name);
  // Parts of names only: no empty part (a doubled or leading slash), no part
  // starting with a dot (".", "..", hidden files), nothing but name characters.
  std::string name;
  size_t start = 0;
  // The equal case matters: after "media/" start equals the size, and one more turn finds the
  // empty last part that stands for the folder's index.
  while (start <= decoded.size()) {
    const size_t slash = decoded.find('/', start);
    const size_t end = slash == std::string::npos ? decoded.size() : slash;
    const std::string part = decoded.substr(start, end - start);
    if (part.empty()) {
      // An empty part is accepted just at the end: "media/" becomes "media/index.html", while "/"
      // and "a//b" are refused.
      if (slash != std::string::npos || start == 0) return std::nullopt;
      name += index_name;  // a folder: its index
      break;
    }
    if (part[0] == '.' || part.size() > name_limit) return std::nullopt;
    for (char c : part)
      if (!name_character(c)) return std::nullopt;
    name += part;
    if (slash == std::string::npos) break;
    name += '/';
    start = slash + 1;
  }
  return name;
}

std::string page_content_type(const std::string& name) {
  const ttype* t = type_of(name);
  return t ? t->content_type : "application/octet-stream";
}

bool page_file_compressible(const std::string& name) {
  const ttype* t = type_of(name);
  return t && t->compressible;
}

// Looks at the parts with a dot on both sides, so "deadbeef.js" is not hashed: its hex part comes
// before the first dot. The folders in the name are left out.
bool page_name_is_hashed(const std::string& name) {
  const std::string file = fs::path(name).filename().string();
  size_t start = file.find('.');
  while (start != std::string::npos) {
    const size_t next = file.find('.', start + 1);
    if (next == std::string::npos) break;
    const std::string part = file.substr(start + 1, next - start - 1);
    bool hex = part.size() >= hash_digits_min;
    for (char c : part) hex = hex && hex_value(c) >= 0;
    if (hex) return true;
    start = next;
  }
  return false;
}

bool accepts_gzip(const std::string& accept) {
  // Codings separated by commas, each with optional parameters: gzip or *
  // with a q other than 0.
  size_t start = 0;
  bool star = false, gzip = false, gzip_named = false;
  while (start <= accept.size()) {
    const size_t comma = accept.find(',', start);
    std::string item = accept.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string coding = item.substr(0, item.find(';'));
    auto trim = [](std::string s) {
      const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    coding = trim(coding);
    for (char& c : coding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool refused = false;
    if (const size_t semi = item.find(';'); semi != std::string::npos) {
      std::string params = trim(item.substr(semi + 1));
      if (params.rfind("q=", 0) == 0 || params.rfind("Q=", 0) == 0) {
        const std::string q = trim(params.substr(2));
        // A q made up of zeros and dots refuses: "0" and "0.000" do, "0.5" does not because of its
        // 5.
        refused = !q.empty() && q.find_first_not_of("0.") == std::string::npos;
      }
    }
    if (coding == "gzip" || coding == "x-gzip") {
      gzip_named = true;
      gzip = !refused;
    } else if (coding == "*") {
      star = !refused;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // A coding named outright beats the star, whatever their order: "gzip;q=0, *" gets no gzip, "br,
  // *" does.
  return gzip || (!gzip_named && star);
}

// Empty means failure, since even empty input packs to a header and trailer.
std::string gzip_bytes(const std::string& bytes) {
  z_stream z{};
  // 15 window bits + 16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can end the
  // stream. It must come after deflateInit2, whose settings it depends on.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return done == Z_STREAM_END ? out : std::string();
}

tpage_files::tpage_files(fs::path folder) {
  std::error_code ec;
  // Links and ".." are resolved once here because inside() compares this path with other resolved
  // ones. A folder that cannot be resolved is cleared, which makes serving() false.
  if (!folder.empty()) folder_ = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(folder_)) folder_.clear();
}

// The file a checked name stands for, when it is a regular file wholly
// inside the folder (a link inside pointing out is refused).
std::optional<fs::path> tpage_files::inside(const std::string& name) const {
  std::error_code ec;
  const fs::path file = fs::canonical(folder_ / name, ec);
  if (ec) return std::nullopt;
  // Compares whole path parts, not characters, so with the folder /srv/page a file in
  // /srv/page-old does not pass as inside. The file's links are already resolved, so its real
  // place is what counts.
  const auto [f_end, _] = std::mismatch(folder_.begin(), folder_.end(), file.begin(), file.end());
  if (f_end != folder_.end()) return std::nullopt;
  return file;
}

std::string tpage_files::gzipped(const fs::path& file, const std::string& bytes, uintmax_t size,
                                 fs::file_time_type written) {
  const std::string key = file.string();
  {
    std::lock_guard lock(mutex_);
    const auto it = kept_.find(key);
    if (it != kept_.end() && it->second.size == size && it->second.written == written) return it->second.gzipped;
  }
  // Compressed without the lock, so other requests are not held up meanwhile. Two threads may pack
  // the same file at once; the later one then replaces the earlier one's copy.
  std::string packed = gzip_bytes(bytes);
  std::lock_guard lock(mutex_);
  auto& k = kept_[key];
  // The old copy's bytes come off before the new ones are counted, otherwise each change to a file
  // would use up the limit. A new entry is empty and takes off nothing.
  kept_bytes_ -= std::min(kept_bytes_, k.gzipped.size());
  // Nothing is evicted to make room: with 60 MB kept, a 5 MB copy is returned but not stored, and
  // is packed again at the next request.
  if (kept_bytes_ + packed.size() <= kept_limit) {
    k = {size, written, packed};
    kept_bytes_ += packed.size();
  } else {
    kept_.erase(key);
  }
  return packed;
}

tresponse tpage_files::answer(const trequest& req) {
  if (!serving() || req.path.rfind(page_prefix, 0) != 0) return not_found();
  if (req.method != "GET" && req.method != "HEAD") {
    tresponse r;
    r.status = 405;
    r.content_type = "text/plain; charset=utf-8";
    r.body = "method not allowed\n";
    r.headers.emplace_back("Allow", "GET");
    return r;
  }
  // sizeof counts the closing NUL, so one less is the prefix's length, 6.
  const auto name = page_file_name(req.path.substr(sizeof page_prefix - 1));
  if (!name) return not_found();
  const auto file = inside(*name);
  if (!file) return not_found();
  const auto size = regular_size(*file);
  if (!size) return not_found();
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(*file, ec);
  if (ec) return not_found();

  tresponse r;
  r.content_type = page_content_type(*name);
  r.headers.emplace_back("Cache-Control", page_name_is_hashed(*name) ? immutable : revalidate);
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  const bool compressible = page_file_compressible(*name);
  const bool gzip = compressible && accepts_gzip(req.header("accept-encoding"));
  // Sent with the plain form too, so a shared cache does not hand one client's encoding to a
  // client that takes another.
  if (compressible) r.headers.emplace_back("Vary", "Accept-Encoding");
  const std::string etag = etag_of(*size, written, gzip);
  r.headers.emplace_back("ETag", etag);
  // The ETag and cache headers are already set, so the browser can renew its copy from this answer
  // without a body.
  if (req.header("if-none-match") == etag) {
    r.status = 304;
    r.content_type.clear();
    return r;
  }
  std::optional<std::string> body;
  if (gzip) {
    // A NAME.gz beside the file, inside the folder too, is sent as it is.
    const fs::path packed = fs::path(file->string() + gzip_suffix);
    // The resolved path must equal the plain one, so a .gz that is a link to some other file is
    // passed over and the file itself is compressed.
    if (const auto packed_file = inside(*name + gzip_suffix); packed_file && *packed_file == packed)
      if (const auto packed_size = regular_size(packed)) body = read_whole(packed, *packed_size);
    if (!body) {
      const auto raw = read_whole(*file, *size);
      if (!raw) return not_found();
      body = gzipped(*file, *raw, *size, written);
      if (body->empty()) body.reset();
      // Compression failed: the plain bytes go out, and without Content-Encoding, which would make
      // the browser try to unpack them.
      if (!body) {
        r.body = *raw;
        return r;
      }
    }
    r.headers.emplace_back("Content-Encoding", "gzip");
    r.body = std::move(*body);
    return r;
  }
  body = read_whole(*file, *size);
  if (!body) return not_found();
  r.body = std::move(*body);
  return r;
}

fs::path find_page_folder(const fs::path& game_data) {
  if (game_data.empty()) return {};
  // The first candidate that holds an index.html wins, so a page folder inside the game's data
  // goes before the web build's.
  for (const fs::path& candidate : {game_data / "page", game_data / ".." / "build-web" / "page"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate / index_name, ec)) return fs::canonical(candidate, ec);
  }
  return {};
}

std::string read_favicon(const fs::path& game_data) {
  const fs::path icon = game_data / "media" / "icon.png";
  const auto size = regular_size(icon);
  if (!size) return {};
  return read_whole(icon, *size).value_or(std::string());
}
