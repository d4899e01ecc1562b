// The board as a visitor's browser meets it, asked of a real server process
// on 127.0.0.1 that serves a page folder of the test's own at /play/: the
// page's files (types, caching, gzip or not), path attacks sent byte for byte
// on a socket, the front page and the tables (what the game is, PLAY IN YOUR
// BROWSER, watch and race links, readable times, NO RUNS YET, past days), one
// style of error page, robots.txt and the favicon.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "board_harness.h"
#include "server/board_time.h"
#include "server/page_files.h"
#include "server/signing.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// About ten seconds of play at 16 ms a frame.
constexpr int short_run_frames = 600;
// Bounds each single send or recv, not the whole exchange.
constexpr int raw_timeout_s = 5;

// One request written as given (no client tidies its path), the whole answer
// read until the server closes; bounded by the socket's time-out.
std::string raw_get(int port, const std::string& target) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return "";
  timeval tv{raw_timeout_s, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    // The target goes in as given, so sequences such as %2f or .. reach the server unchanged.
    // "Connection: close" makes the server end the connection after its answer, which is what ends
    // the read loop.
    const std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(s, req.data(), req.size(), 0) == static_cast<ssize_t>(req.size())) {
      char buf[4096];
      // The cap stops an endless answer: 10000 reads of at most 4096 bytes are about 41 MB.
      for (int reads = 0; reads < 10000; ++reads) {
        const ssize_t n = recv(s, buf, sizeof buf, 0);
        // 0 is the server's close and -1 an error or the time-out; either way the bytes read so
        // far are returned. An empty result means that nothing came at all, which callers must
        // check.
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
    }
  }
  close(s);
  return got;
}

// The text a visitor sees: the page without its tags and style.
std::string visible_text(const std::string& html) {
  // Without a </style> find gives npos, and min turns that into the size, so substr returns an
  // empty string instead of throwing.
  std::string body = html.substr(std::min(html.size(), html.find("</style>")));
  // A space takes the place of each tag, so that words from neighbouring cells do not run
  // together.
  return std::regex_replace(body, std::regex("<[^>]*>"), " ");
}

// The suite shares one server and one temporary folder, in which the data folder, the page folder
// and outside.txt lie side by side. A path that climbs out of the page folder would therefore have
// something real to find. Runs kept by one test stay visible to the others.
class board_pages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ttemp_folder;
    fs::create_directories(data());
    fs::permissions(data(), fs::perms::owner_all, fs::perm_options::replace);
    // Written before the server starts, so that the tests know the exact bytes to look for in an
    // answer.
    std::ofstream(data() / "secret", std::ios::binary) << secret();
    fs::permissions(data() / "secret", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    const fs::path page = folder_->path / "page";
    fs::create_directories(page);
    std::ofstream(page / "index.html", std::ios::binary) << index_html();
    // Zeros compress very well, so the gzip answer is sure to be smaller. The hexadecimal part of
    // the name is what earns this file its long caching.
    std::ofstream(page / "index.3f9a2c1d.wasm", std::ios::binary) << std::string(100000, '\0');
    // The plain file and its .gz hold different text on purpose: the content of an answer then
    // tells which of the two was served. The 5000 spaces keep the plain one larger than the
    // compressed one.
    std::ofstream(page / "index.js", std::ios::binary) << "var raw = 1;" << std::string(5000, ' ');
    std::ofstream(page / "index.js.gz", std::ios::binary) << gzip_bytes("var precompressed = 1;");
    std::ofstream(folder_->path / "outside.txt", std::ios::binary) << "OUTSIDE THE PAGE";
    // A link inside the page folder that leads out of it: its own path looks harmless, so it is
    // refused only if the server looks at where it leads.
    fs::create_symlink(folder_->path / "outside.txt", page / "link.txt");
    server_ = new tboard_process(data(), "", {"--workers", "2", "--page", page.string()});
    ASSERT_TRUE(server_->started());
  }
  // The server goes first, since it works on files in the folder.
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }
  // Built from folder_, so it can be called only once SetUpTestSuite has made the folder.
  static fs::path data() { return folder_->path / "data"; }
  static std::string secret() { return std::string(32, 's'); }
  // The newlines give the page enough repetitive bytes for gzip to make it smaller.
  static std::string index_html() { return "<!DOCTYPE html><title>Zimbozar</title>" + std::string(3000, '\n'); }

  std::unique_ptr<httplib::Client> c = server_->client();

  static ttemp_folder* folder_;
  static tboard_process* server_;
};
ttemp_folder* board_pages::folder_ = nullptr;
tboard_process* board_pages::server_ = nullptr;

TEST_F(board_pages, the_page_is_served_with_types_caching_and_gzip) {
  // httplib would otherwise inflate the body itself, and the checks on compressed size and content
  // would see plain bytes.
  c->set_decompress(false);
  struct tcase {
    const char* path;
    const char* type_starts;
    const char* cache;
  };
  // A name with a hash changes along with its content, so it may be cached for a year (365 x 86400
  // = 31536000 s). Plain names must be asked for again each time, or a browser would hold on to an
  // old page.
  const tcase cases[] = {
      {"/play/", "text/html", "no-cache"},
      {"/play/index.html", "text/html", "no-cache"},
      {"/play/index.js", "text/javascript", "no-cache"},
      {"/play/index.3f9a2c1d.wasm", "application/wasm", "public, max-age=31536000, immutable"},
  };
  for (const tcase& k : cases) {
    auto gz = c->Get(k.path, {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(gz) << k.path;
    EXPECT_EQ(gz->status, 200) << k.path;
    EXPECT_EQ(gz->get_header_value("Content-Type").rfind(k.type_starts, 0), 0u) << k.path;
    EXPECT_EQ(gz->get_header_value("Cache-Control"), k.cache) << k.path;
    EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip") << k.path;
    // Expected on the plain answer too: a cache that stored either one without it could hand it to
    // a browser that asked for the other.
    EXPECT_EQ(gz->get_header_value("Vary"), "Accept-Encoding") << k.path;
    auto plain = c->Get(k.path, {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(plain) << k.path;
    // get_header_value gives "" for a missing header, so this means no encoding was declared.
    EXPECT_EQ(plain->get_header_value("Content-Encoding"), "") << k.path;
    EXPECT_EQ(plain->get_header_value("Vary"), "Accept-Encoding") << k.path;
    // Sent once compressed, never twice: the gzip answer inflates to the file.
    EXPECT_EQ(gunzip(gz->body), std::string(k.path) == "/play/index.js" ? "var precompressed = 1;" : plain->body)
        << k.path;
    EXPECT_LT(gz->body.size(), plain->body.size()) << k.path;
    // HEAD tells the length of the answer GET would send.
    auto head = c->Head(k.path, {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(head) << k.path;
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(gz->body.size())) << k.path;
    EXPECT_EQ(head->get_header_value("Content-Encoding"), "gzip") << k.path;
  }
  auto index = c->Get("/play/", {{"Accept-Encoding", "identity"}});
  EXPECT_EQ(index->body, index_html());
  // The client does not follow redirects unless told to, so the 301 itself is seen here.
  auto moved = c->Get("/play");
  EXPECT_EQ(moved->status, 301);
  EXPECT_EQ(moved->get_header_value("Location"), "/play/");
}

TEST_F(board_pages, paths_out_of_the_page_folder_are_refused) {
  // Covers dots written plainly and encoded, encoded twice (%252e becomes %2e, and a dot only if
  // decoded again), absolute paths, a NUL byte, the link, backslashes and an invalid escape.
  const char* const attacks[] = {
      "/play/../secret",
      "/play/..%2fsecret",
      "/play/%2e%2e/secret",
      "/play/%2E%2E/%2E%2E/etc/passwd",
      "/play/%252e%252e/secret",
      "/play//etc/passwd",
      "/play/%2fetc%2fpasswd",
      "/play/index.html%00.js",
      "/play/%00",
      "/play/link.txt",
      "/play/.%2e/outside.txt",
      "/play/%5c..%5csecret",
      "/play/%zz",
  };
  for (const char* target : attacks) {
    const std::string answer = raw_get(server_->port(), target);
    ASSERT_FALSE(answer.empty()) << target;
    // Cut at the first line end, so that a number in the headers or the body cannot pass for the
    // status.
    const std::string status = answer.substr(0, answer.find("\r\n"));
    EXPECT_TRUE(status.find(" 404 ") != std::string::npos || status.find(" 400 ") != std::string::npos)
        << target << ": " << status;
    // Whatever the status says, the answer must not hold the neighbouring file, the board's secret
    // or the start of a password file.
    EXPECT_EQ(answer.find("OUTSIDE THE PAGE"), std::string::npos) << target;
    EXPECT_EQ(answer.find(secret()), std::string::npos) << target;
    EXPECT_EQ(answer.find("root:"), std::string::npos) << target;
  }
  // The plain file still comes, so the refusals above are the paths'.
  EXPECT_NE(raw_get(server_->port(), "/play/index.html").find(" 200 "), std::string::npos);
}

TEST_F(board_pages, front_page_and_tables_are_for_a_visitor) {
  const tplayer erin("erin");
  // The name is markup, so the page must show it escaped: the raw form may appear nowhere, and the
  // exact escaped form is looked for below.
  const std::string name = "<script>alert('erin')</script>";
  auto r = post_signed(*c, "/v1/runs", autopilot_replay(2, 31, short_run_frames, name), erin);
  ASSERT_EQ(r->status, 201) << r->body;
  const std::string id = std::to_string(json::parse(r->body)["id"].get<int64_t>());

  auto front = c->Get("/");
  ASSERT_EQ(front->status, 200);
  const std::string& html = front->body;
  EXPECT_NE(html.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(front->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_NE(html.find("climbing game"), std::string::npos) << "says what the game is";
  EXPECT_NE(html.find("href=\"/play/\""), std::string::npos);
  EXPECT_NE(html.find("PLAY IN YOUR BROWSER"), std::string::npos);
  EXPECT_NE(html.find("href=\"/play/#watch=" + id + "\""), std::string::npos);
  EXPECT_EQ(html.find("#race=" + id), std::string::npos) << "a MEDIUM run is no race";
  EXPECT_EQ(html.find(name), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;erin&#39;)&lt;/script&gt;"), std::string::npos);
  // Times as a visitor reads them, never the instant to the millisecond.
  const std::string seen = visible_text(html);
  EXPECT_NE(seen.find("JUST NOW"), std::string::npos);
  EXPECT_FALSE(std::regex_search(seen, std::regex("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\dZ"))) << seen;
  EXPECT_EQ(seen.find("frames"), std::string::npos);
  // Tables with no run say so; the daily's past days are linked.
  EXPECT_NE(html.find("NO RUNS YET"), std::string::npos) << "EASY has no run here";
  // A day as a plain number, so that today - d is right across the ends of months and years too.
  const int64_t today = *parse_day(
      day_of(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count()));
  for (int d = 1; d <= 7; ++d)
    EXPECT_NE(html.find("href=\"/boards/daily?day=" + day_text(today - d) + "\""), std::string::npos) << d;

  // A past day links to the day before it and back to today, so a visitor can walk through the
  // days either way.
  auto old_day = c->Get(("/boards/daily?day=" + day_text(today - 3)).c_str());
  ASSERT_EQ(old_day->status, 200);
  EXPECT_NE(old_day->body.find("NO RUNS YET"), std::string::npos);
  EXPECT_NE(old_day->body.find("href=\"/boards/daily?day=" + day_text(today - 4) + "\""), std::string::npos);
  EXPECT_NE(old_day->body.find("TODAY"), std::string::npos);
  auto medium = c->Get("/boards/medium");
  EXPECT_NE(medium->body.find("href=\"/play/#watch=" + id + "\""), std::string::npos);
}

TEST_F(board_pages, a_run_of_the_open_day_can_be_raced) {
  const tplayer fred("fred");
  auto start = post_signed(*c, "/v1/daily/start", "", fred);
  ASSERT_EQ(start->status, 200) << start->body;
  // Taken after the answer has arrived, so the wait below is never shorter than the time since the
  // server handed out the try.
  const auto started_at = std::chrono::steady_clock::now();
  const int32_t seed = json::parse(start->body)["seed"];
  const std::string day = json::parse(start->body)["day"];
  const std::string try_token = json::parse(start->body)["try"];
  const int frames = 130;
  // Played on the seed the server gave for the day; the try token then ties the run to this start.
  const std::string daily = autopilot_replay(1, seed, frames, "FRED");
  // Waits for the time the run takes to play plus a margin, 130 x 16 + 500 = 2580 ms after the
  // start. Time already spent making the replay counts towards it.
  std::this_thread::sleep_until(started_at + std::chrono::milliseconds(frames * 16 + 500));
  auto r = post_signed(*c, "/v1/runs?try=" + try_token, daily, fred);
  ASSERT_EQ(r->status, 201) << r->body;
  const std::string id = std::to_string(json::parse(r->body)["id"].get<int64_t>());
  // The day's table is asked for both without a date and by its date, and both must offer the race
  // link as well as the watch link.
  for (const std::string& page : {std::string("/"), std::string("/boards/daily"), "/boards/daily?day=" + day}) {
    auto p = c->Get(page.c_str());
    EXPECT_NE(p->body.find("href=\"/play/#watch=" + id + "\""), std::string::npos) << page;
    EXPECT_NE(p->body.find("href=\"/play/#race=" + id + "\""), std::string::npos) << page;
  }
}

TEST_F(board_pages, errors_are_one_page_outside_the_api_and_json_inside) {
  struct tcase {
    const char* method;
    const char* path;
    int status;
    bool html;
  };
  // The split is by path: what lies under /v1/ answers in JSON, the rest as a page. A known path
  // with the wrong method is 405, an unknown one 404, and 2026-02-30 is 400 because it has the
  // form of a date but is no day.
  const tcase cases[] = {
      {"GET", "/nothing", 404, true},
      {"GET", "/boards/nope", 404, true},
      {"GET", "/boards/daily?day=2026-02-30", 400, true},
      {"GET", "/play/nothing.js", 404, true},
      {"DELETE", "/", 405, true},
      {"POST", "/play/index.html", 405, true},
      {"POST", "/boards/easy", 405, true},
      {"GET", "/v1/nothing", 404, false},
      {"GET", "/v1/runs/999999", 404, false},
      {"DELETE", "/v1/boards/easy", 405, false},
  };
  for (const tcase& k : cases) {
    // A method that is neither GET nor DELETE is sent as a POST with an empty body, so a row with
    // another method would need a branch of its own.
    httplib::Result r = std::string(k.method) == "GET"      ? c->Get(k.path)
                        : std::string(k.method) == "DELETE" ? c->Delete(k.path)
                                                            : c->Post(k.path, "", "text/plain");
    ASSERT_TRUE(r) << k.path;
    EXPECT_EQ(r->status, k.status) << k.method << " " << k.path;
    const std::string type = r->get_header_value("Content-Type");
    if (k.html) {
      // Compares just the beginning, which leaves room for a charset after the type; the JSON type
      // below must match exactly.
      EXPECT_EQ(type.rfind("text/html", 0), 0u) << k.path << ": " << type;
      EXPECT_NE(r->body.find("<!DOCTYPE html>"), std::string::npos) << k.path;
      EXPECT_NE(r->body.find("href=\"/\""), std::string::npos) << k.path;
      EXPECT_NE(r->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos) << k.path;
    } else {
      EXPECT_EQ(type, "application/json") << k.path;
      EXPECT_TRUE(json::parse(r->body).contains("error")) << k.path;
    }
  }
  auto robots = c->Get("/robots.txt");
  ASSERT_EQ(robots->status, 200);
  EXPECT_EQ(robots->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  EXPECT_NE(robots->body.find("User-agent: *"), std::string::npos);
  auto icon = c->Get("/favicon.ico");
  ASSERT_EQ(icon->status, 200);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
  // The eight bytes that begin a PNG file, so the icon is checked by content as well as by its
  // declared type.
  EXPECT_EQ(icon->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
  auto about = c->Get("/v1/board");
  ASSERT_EQ(about->status, 200);
  const json j = json::parse(about->body);
  EXPECT_EQ(j["game"], "zimbozar");
  EXPECT_EQ(j["page"], "/play/");
}

}  // namespace
