// The page's files as the board serves them, without a socket: which paths
// name a file, content types, what browsers may keep, gzip (a NAME.gz beside
// the file, else compressed once), links out of the folder refused; and the
// times the board's pages show a visitor.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "board_harness.h"
#include "server/board_time.h"
#include "server/page_files.h"

namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders first, since an ofstream does not create them. The stream is a
// temporary, closed at the end of its statement, so the bytes are on disk before the next line
// reads them; binary mode keeps line ends and odd bytes as given.
void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The first header with exactly this name, letter case included. A missing header gives "", so a
// check against "" passes when the header was not sent.
std::string header(const tresponse& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "";
}

TEST(page_files, names_only_plain_files_under_the_folder) {
  struct tcase {
    const char* path;  // after /play/
    const char* name;  // nullptr: refused
  };
  // The function is given text alone, no folder, so whether a file exists or is a link plays no
  // part in these cases. An empty path or one ending in a slash gets index.html added: "icons/"
  // gives "icons/index.html".
  const tcase cases[] = {
      {"", "index.html"},
      {"index.html", "index.html"},
      {"index.3f9a2c1d.wasm", "index.3f9a2c1d.wasm"},
      {"icons/a-b_c.png", "icons/a-b_c.png"},
      {"icons/", "icons/index.html"},
      {"index%2ehtml", "index.html"},  // an escape that decodes to a name character
      {"..", nullptr},
      {"../secret", nullptr},
      {"a/../../secret", nullptr},
      {"%2e%2e/secret", nullptr},
      {"%2E%2E%2Fsecret", nullptr},
      {"%252e%252e/secret", nullptr},  // decoded once: '%' is no name character
      {"/etc/passwd", nullptr},
      {"a//b", nullptr},
      {".hidden", nullptr},
      {"./index.html", nullptr},
      {"index.html%00.js", nullptr},
      {"a\\..\\secret", nullptr},
      {"%zz", nullptr},
      {"%4", nullptr},
      {"%", nullptr},
      {"index .html", nullptr},
  };
  for (const tcase& c : cases) {
    // An optional: empty means refused. The value_or below turns a wrong refusal into a readable
    // mismatch instead of reading an empty optional.
    const auto got = page_file_name(c.path);
    if (c.name)
      EXPECT_EQ(got.value_or("(refused)"), c.name) << c.path;
    else
      EXPECT_FALSE(got) << c.path << " gave " << got.value_or("");
  }
  // A NUL in the middle (a C string above stops at it).
  EXPECT_FALSE(page_file_name(std::string("index\0.html", 11)));
}

TEST(page_files, types_caching_and_what_is_compressed) {
  struct tcase {
    const char* name;
    // Only the start of the type is compared, so a parameter such as a charset may follow it.
    const char* type_starts;
    // True when a part between dots is eight hex digits, as 3f9a2c1d in index.3f9a2c1d.js.
    bool hashed;
    bool compressible;
  };
  // Hashed and compressible are independent: the .ogg has a hash but is not worth gzip, while
  // index.html is the reverse. A folder in front, such as later/, changes neither.
  const tcase cases[] = {
      {"index.html", "text/html", false, true},
      {"index.js", "text/javascript", false, true},
      {"index.3f9a2c1d.js", "text/javascript", true, true},
      {"index.3f9a2c1d.wasm", "application/wasm", true, true},
      {"index.8be0a1c2.data", "application/octet-stream", true, true},
      {"manifest.webmanifest", "application/manifest+json", false, true},
      {"sw.js", "text/javascript", false, true},
      {"icon.svg", "image/svg+xml", false, true},
      {"style.css", "text/css", false, true},
      {"icon.png", "image/png", false, false},
      {"later/ban.07da4818.wav", "audio/wav", true, true},
      {"later/music.42ab9133.ogg", "audio/ogg", true, false},
      {"later/moviefile.d49cce02.zbm", "application/octet-stream", true, true},
      {"index.1234567.wasm", "application/wasm", false, true},   // seven digits: no hash
      {"index.3f9a2c1g.wasm", "application/wasm", false, true},  // not hex
      {"3f9a2c1d3f9a.wasm", "application/wasm", false, true},    // the name itself, not a part between dots
      {"zimbozar-web-1.2.zip", "application/zip", false, false},
      {"unknown.bin", "application/octet-stream", false, false},
  };
  for (const tcase& c : cases) {
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(page_content_type(c.name).rfind(c.type_starts, 0), 0u) << c.name << ": " << page_content_type(c.name);
    EXPECT_EQ(page_name_is_hashed(c.name), c.hashed) << c.name;
    EXPECT_EQ(page_file_compressible(c.name), c.compressible) << c.name;
  }
}

TEST(page_files, accept_encoding_takes_gzip_unless_refused) {
  // Any spelling of a zero weight refuses gzip, while 0.001 still accepts it. The star stands for
  // gzip only where gzip is not named itself, and names match whole, so "gzipper" is not gzip.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"gzip", true},
      {"GZIP", true},
      {"gzip, deflate, br", true},
      {"deflate, br", false},
      {"br;q=1.0, gzip;q=0.8", true},
      {"gzip;q=0", false},
      {"gzip; q=0.000", false},
      {"gzip;q=0.001", true},
      {"*", true},
      {"*;q=0", false},
      {"gzip;q=0, *", false},  // named and refused: the star does not bring it back
      {"identity", false},
      {"x-gzip", true},
      {"gzipper", false},
  };
  for (const auto& [header, takes] : cases) EXPECT_EQ(accepts_gzip(header), takes) << header;
}

// A small page folder made anew for each test, with a file outside it and links that lead there.
// Requests go straight to tpage_files, and the answers are examined as structs.
class page_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    page = temp.path / "page";
    // The 2000 spaces shrink to almost nothing under gzip, which lets a test tell a compressed
    // body by its size.
    write(page / "index.html", "<!DOCTYPE html><title>the page</title>" + std::string(2000, ' '));
    write(page / "index.3f9a2c1d.wasm", std::string(4096, '\x01'));
    // The raw file and its .gz hold different text on purpose, so a test can see which of the two
    // was sent.
    write(page / "index.js", "console.log('raw');" + std::string(3000, '/'));
    write(page / "index.js.gz", gzip_bytes("console.log('precompressed');"));
    write(page / "icon.png", "\x89PNG....");
    write(temp.path / "secret.txt", "the board's secret");
    // Both links have plain names that pass the check on the path's text, so only a look at where
    // they lead can refuse them: one is a file, the other a folder on the way to the file.
    fs::create_symlink(temp.path / "secret.txt", page / "out.txt");
    fs::create_symlink(temp.path, page / "up");
    files = std::make_unique<tpage_files>(page);
  }
  tresponse get(const std::string& path, const std::string& accept = "") {
    trequest r;
    r.method = "GET";
    r.path = path;
    // Header names are keyed in lower case here. With no accept given the header is left out, not
    // sent empty.
    if (!accept.empty()) r.headers["accept-encoding"] = accept;
    return files->answer(r);
  }
  // Declared before files, so it is destroyed after it.
  ttemp_folder temp;
  fs::path page;
  std::unique_ptr<tpage_files> files;
};

TEST_F(page_folder, serves_each_file_with_its_type_cache_and_encoding) {
  ASSERT_TRUE(files->serving());
  const tresponse html = get("/play/", "gzip, br");
  EXPECT_EQ(html.status, 200);
  EXPECT_EQ(html.content_type.rfind("text/html", 0), 0u);
  // no-cache lets a browser keep the page but makes it ask again before each use, as index.html
  // keeps its name when its content changes.
  EXPECT_EQ(header(html, "Cache-Control"), "no-cache");
  EXPECT_EQ(header(html, "Content-Encoding"), "gzip");
  EXPECT_EQ(header(html, "Vary"), "Accept-Encoding");
  EXPECT_EQ(gunzip(html.body).rfind("<!DOCTYPE html><title>the page</title>", 0), 0u);
  // The file is 2038 bytes: 38 of markup and 2000 spaces.
  EXPECT_LT(html.body.size(), 200u) << "compressed";
  // Compressed once, kept: the same bytes the second time.
  EXPECT_EQ(get("/play/index.html", "gzip").body, html.body);

  const tresponse wasm = get("/play/index.3f9a2c1d.wasm", "gzip");
  EXPECT_EQ(wasm.content_type, "application/wasm");
  // The name counts as hashed, so a browser may keep the file for 31536000 seconds, 365 days,
  // without asking again.
  EXPECT_EQ(header(wasm, "Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(gunzip(wasm.body), std::string(4096, '\x01'));

  // NAME.gz beside the file is sent as it is; without gzip the file itself.
  const tresponse js = get("/play/index.js", "gzip");
  EXPECT_EQ(header(js, "Content-Encoding"), "gzip");
  EXPECT_EQ(gunzip(js.body), "console.log('precompressed');");
  const tresponse raw = get("/play/index.js", "br");
  EXPECT_EQ(header(raw, "Content-Encoding"), "");
  // Sent with the raw body too: a shared cache must know that the answer depends on
  // Accept-Encoding, or it could hand one client's form to another.
  EXPECT_EQ(header(raw, "Vary"), "Accept-Encoding");
  EXPECT_EQ(raw.body.rfind("console.log('raw');", 0), 0u);

  const tresponse png = get("/play/icon.png", "gzip");
  EXPECT_EQ(png.content_type, "image/png");
  EXPECT_EQ(header(png, "Content-Encoding"), "") << "pictures are not compressed again";
  EXPECT_EQ(png.body, "\x89PNG....");

  // Asked again with the ETag it was given: not modified.
  trequest again;
  again.method = "GET";
  again.path = "/play/index.html";
  // Neither this request nor the repeated one accepts gzip, so the ETag is compared for the same
  // form of the file.
  again.headers["if-none-match"] = header(get("/play/index.html"), "ETag");
  EXPECT_EQ(files->answer(again).status, 304);
}

TEST_F(page_folder, refuses_what_is_not_a_file_of_the_folder) {
  // Links out, dot segments plain and escaped, a missing file, and files asked for as if they were
  // folders: the trailing slash makes the last one index.html/index.html.
  for (const char* path : {"/play/out.txt", "/play/up/secret.txt", "/play/../secret.txt", "/play/%2e%2e/secret.txt",
                           "/play/nothing.html", "/play/index.js.gz/", "/play/index.html/"}) {
    const tresponse r = get(path, "gzip");
    EXPECT_EQ(r.status, 404) << path;
    // Catches the outside file's text, and also an error body that repeats a path with "secret" in
    // it.
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
  }
  trequest post;
  post.method = "POST";
  post.path = "/play/index.html";
  // The file exists, so the method alone is the reason for the refusal.
  EXPECT_EQ(files->answer(post).status, 405);
  // A board given no folder serves nothing.
  tpage_files none{fs::path()};
  trequest r;
  r.method = "GET";
  r.path = "/play/index.html";
  EXPECT_FALSE(none.serving());
  EXPECT_EQ(none.answer(r).status, 404);
}

TEST_F(page_folder, finds_the_web_builds_page_beside_the_data) {
  // build/ holds media/; build-web/page beside it is the web build's page.
  write(temp.path / "tree" / "build" / "media" / "icon.png", "\x89PNG icon");
  // The steps build on each other: each write adds one more candidate, so their order matters.
  EXPECT_EQ(find_page_folder(temp.path / "tree" / "build"), fs::path()) << "no web build yet";
  write(temp.path / "tree" / "build-web" / "page" / "index.html", "x");
  // Compared in canonical form, with links and dot segments resolved, because the search starts in
  // build/ and the result lies beside it.
  EXPECT_EQ(find_page_folder(temp.path / "tree" / "build"), fs::canonical(temp.path / "tree" / "build-web" / "page"));
  // An installed game: page/ beside media/ comes first.
  write(temp.path / "tree" / "build" / "page" / "index.html", "y");
  EXPECT_EQ(find_page_folder(temp.path / "tree" / "build"), fs::canonical(temp.path / "tree" / "build" / "page"));
  EXPECT_EQ(read_favicon(temp.path / "tree" / "build"), "\x89PNG icon");
  EXPECT_EQ(read_favicon(temp.path / "nowhere"), "");
}

TEST(board_time_text, instants_read_as_a_visitor_reads_them) {
  // 3 January 2027, 19:25:21.381 UTC.
  const int64_t now = *parse_day("2027-01-03") * ms_per_day + (19 * 60 + 25) * 60000 + 21381;
  // Units are cut, not rounded: 60000 ms is the first "1 MIN AGO". Hours win over the calendar: 23
  // hours back is 20:25 the day before, yet still reads "23 H AGO". From 24 hours on the UTC day
  // decides, so 00:00 on 2 January, over 43 hours back, is still yesterday.
  const std::pair<int64_t, const char*> cases[] = {
      {now, "JUST NOW"},
      {now + 5000, "JUST NOW"},  // the clock a little ahead
      {now - 59999, "JUST NOW"},
      {now - 60000, "1 MIN AGO"},
      {now - 3 * 60000 - 10, "3 MIN AGO"},
      {now - 59 * 60000, "59 MIN AGO"},
      {now - 3600000, "1 H AGO"},
      {now - 23 * 3600000, "23 H AGO"},
      {now - 24 * 3600000, "YESTERDAY 19:25 UTC"},
      {*parse_day("2027-01-02") * ms_per_day + 1, "YESTERDAY 00:00 UTC"},
      {*parse_day("2027-01-01") * ms_per_day + (7 * 60 + 5) * 60000, "1 JAN 2027 07:05 UTC"},
      {*parse_day("2026-12-25") * ms_per_day + 23 * 3600000 + 59 * 60000 + 59999, "25 DEC 2026 23:59 UTC"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(instant_for_visitors(ms, now), text) << ms;
}

TEST(board_time_text, play_time_in_minutes_and_seconds) {
  // 63 frames make a second, and a part of one is dropped: 62 gives 0:00. Minutes do not turn into
  // hours, so 63 * 3600 frames read 60:00, and a negative count reads as zero.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0:00"}, {62, "0:00"}, {63, "0:01"}, {63 * 59, "0:59"}, {63 * 60, "1:00"}, {63 * 3600, "60:00"}, {-5, "0:00"},
  };
  for (const auto& [frames, text] : cases) EXPECT_EQ(play_time_text(frames), text) << frames;
}

}  // namespace
