// Several board servers on one store, as real processes: they hand out one
// daily seed (made once, or taken from an old data folder's secret file),
// each shows a run kept through another at once, and a key or an address
// sending to both is limited as by one server. With the address a run is
// counted by, as a table of what peers and proxies may say.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "board_harness.h"
#include "server/client_address.h"
#include "server/signing.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int quick_frames = 64;

class board_shared : public ::testing::Test {
 protected:
  void SetUp() override {
    if (board_tests_on_postgres()) {
      cluster_ = std::make_unique<tpostgres_cluster>();
      ASSERT_TRUE(cluster_->running());
    }
  }
  std::string db() const {
    return cluster_ ? cluster_->address() : "sqlite:" + (folder_.path / "board.sqlite").string();
  }
  fs::path data(const std::string& server) const { return folder_.path / server; }
  // A data folder as a board before the store kept the secret left it.
  void old_secret(const std::string& server, const std::string& secret) {
    fs::create_directories(data(server));
    std::ofstream(data(server) / "secret", std::ios::binary) << secret;
    fs::permissions(data(server) / "secret", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  }
  std::unique_ptr<tboard_process> start(const std::string& server, const std::vector<std::string>& options = {}) {
    auto p = std::make_unique<tboard_process>(data(server), db(), options);
    EXPECT_TRUE(p->started()) << server;
    return p;
  }
  ttemp_folder folder_;
  std::unique_ptr<tpostgres_cluster> cluster_;
};

// The seed a server hands a player who starts today's daily climb.
int64_t seed_from(const tboard_process& server, const tplayer& p) {
  auto r = post_signed(*server.client(), "/v1/daily/start", "", p);
  if (!r || r->status != 200) return -1;
  return json::parse(r->body)["seed"].get<int64_t>();
}

std::string today(const tboard_process& server) {
  auto r = server.client()->Get("/v1/daily");
  return r && r->status == 200 ? json::parse(r->body)["day"].get<std::string>() : "";
}

// Waits until at least needed seconds are left in this minute of the clock,
// so counts made now fall in one rate window.
void wait_for_a_fresh_minute(int needed) {
  using namespace std::chrono;
  const auto s = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() % 60;
  if (60 - s < needed) std::this_thread::sleep_for(seconds(60 - s + 1));
}

TEST_F(board_shared, servers_started_at_once_on_an_empty_store_agree_on_one_secret) {
  std::unique_ptr<tboard_process> a, b;
  std::thread other([&] { b = start("b"); });
  a = start("a");
  other.join();
  ASSERT_TRUE(a->started() && b->started());
  const tplayer p("seed-reader");
  const int64_t seed = seed_from(*a, p);
  EXPECT_GT(seed, 0);
  EXPECT_EQ(seed_from(*b, p), seed);
  // One board to the games: a request signed for one is good on the other.
  const std::string id = board_id_of(*a->client());
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(board_id_of(*b->client()), id);
  auto forget =
      b->client()->Delete("/v1/players/me", p.signed_headers("DELETE", "/v1/players/me", "", id), "", "text/plain");
  ASSERT_TRUE(forget);
  EXPECT_EQ(forget->status, 200) << forget->body;
  // The secret is the store's: a new data folder holds none.
  EXPECT_FALSE(fs::exists(data("a") / "secret"));
  EXPECT_FALSE(fs::exists(data("b") / "secret"));
  // Started again, a server keeps the seed.
  a.reset();
  a = start("a");
  EXPECT_EQ(seed_from(*a, p), seed);
}

TEST_F(board_shared, an_old_data_folder_keeps_its_daily_seed_after_the_upgrade) {
  const std::string kept(32, 'o');
  old_secret("old", kept);
  old_secret("stray", std::string(32, 's'));
  const tplayer p("seed-reader");
  auto old = start("old");
  const std::string day = today(*old);
  ASSERT_FALSE(day.empty());
  struct tcase {
    const char* server;
    const char* what;
  };
  // Every server on the store, whatever its folder holds, hands out the
  // old folder's seed.
  std::vector<std::unique_ptr<tboard_process>> others;
  for (const tcase& c : {tcase{"old", "the upgraded server itself"}, tcase{"new", "a new server, no secret file"},
                         tcase{"stray", "a server with another secret file"}}) {
    const tboard_process& server = std::string(c.server) == "old" ? *old : *others.emplace_back(start(c.server));
    EXPECT_EQ(seed_from(server, p), daily_seed(kept, day)) << c.what;
  }
  // The stray file is named in the log as overruled.
  std::ifstream log(data("stray").string() + ".log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("differs from the secret in the store"), std::string::npos) << text;
  // Without its file, the old folder's server still has the seed.
  old.reset();
  fs::remove(data("old") / "secret");
  old = start("old");
  EXPECT_EQ(seed_from(*old, p), daily_seed(kept, day));
}

TEST_F(board_shared, a_run_kept_through_one_server_is_in_the_others_answers_at_once) {
  auto a = start("a"), b = start("b");
  const tplayer p("at-once");
  const std::string run = autopilot_replay(1, 777, quick_frames, "ATONCE");
  const char* pages[] = {"/v1/boards/easy", "/v1/boards/easy?limit=5", "/boards/easy", "/"};
  // Read twice, so whatever b keeps of them is kept.
  for (int i = 0; i < 2; ++i)
    for (const char* page : pages) {
      auto r = b->client()->Get(page);
      ASSERT_TRUE(r && r->status == 200) << page;
      EXPECT_EQ(r->body.find("ATONCE"), std::string::npos) << page;
    }
  auto kept = post_signed(*a->client(), "/v1/runs", run, p);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->status, 201) << kept->body;
  const std::string id = std::to_string(json::parse(kept->body)["id"].get<int64_t>());
  for (const char* page : pages) {
    auto r = b->client()->Get(page);
    ASSERT_TRUE(r && r->status == 200) << page;
    EXPECT_NE(r->body.find("ATONCE"), std::string::npos) << page << " on the other server";
    EXPECT_NE(r->body.find(id), std::string::npos) << page;
  }
  // The player leaves through b: gone from a's answers too.
  auto left = forget_signed(*b->client(), p);
  ASSERT_TRUE(left && left->status == 200);
  for (const char* page : pages) {
    auto r = a->client()->Get(page);
    ASSERT_TRUE(r && r->status == 200) << page;
    EXPECT_EQ(r->body.find("ATONCE"), std::string::npos) << page << " after the player left";
  }
}

TEST_F(board_shared, a_key_or_an_address_sending_to_two_servers_is_limited_as_by_one) {
  // 2 runs a minute per key, 12 per address.
  const std::vector<std::string> options = {"--runs-per-minute", "2"};
  auto a = start("a", options), b = start("b", options);
  std::vector<std::string> runs;
  for (int i = 0; i < 16; ++i) runs.push_back(autopilot_replay(1, 900 + i, quick_frames, "LIM" + std::to_string(i)));
  const std::string keyed[] = {autopilot_replay(1, 950, quick_frames, "KEYED"),
                               autopilot_replay(1, 951, quick_frames, "KEYED"),
                               autopilot_replay(1, 952, quick_frames, "KEYED")};
  wait_for_a_fresh_minute(20);
  const tplayer keyed_player("keyed");
  auto ca = client_from("127.0.0.31", a->port()), cb = client_from("127.0.0.31", b->port());
  EXPECT_EQ(post_signed(*ca, "/v1/runs", keyed[0], keyed_player)->status, 201);
  EXPECT_EQ(post_signed(*cb, "/v1/runs", keyed[1], keyed_player)->status, 201);
  auto third = post_signed(*ca, "/v1/runs", keyed[2], keyed_player);
  EXPECT_EQ(third->status, 429) << "the key's third run of the minute, through the first server again";
  EXPECT_TRUE(third->has_header("Retry-After"));
  // One address, fresh keys, both servers: 12 a minute in all (2 were the
  // keyed player's, from another address).
  auto xa = client_from("127.0.0.32", a->port()), xb = client_from("127.0.0.32", b->port());
  int kept = 0;
  for (int i = 0; i < 13; ++i) {
    auto r = post_signed(i % 2 ? *xb : *xa, "/v1/runs", runs[i], tplayer("fresh-" + std::to_string(i)));
    ASSERT_TRUE(r);
    if (r->status == 201)
      ++kept;
    else
      EXPECT_EQ(r->status, 429) << r->body;
  }
  EXPECT_EQ(kept, 12);
  // Another address is its own.
  auto other = client_from("127.0.0.33", b->port());
  EXPECT_EQ(post_signed(*other, "/v1/runs", runs[13], tplayer("fresh-13"))->status, 201);
  // A peer that is no trusted proxy cannot pick its address by header.
  httplib::Headers spoof = tplayer("fresh-14").signed_headers("POST", "/v1/runs", runs[14], board_id_of(*xa));
  spoof.emplace("X-Forwarded-For", "127.0.0.99");
  spoof.emplace("X-Real-IP", "127.0.0.99");
  EXPECT_EQ(post_with(*xa, "/v1/runs", runs[14], spoof)->status, 429);
}

TEST(client_address, believes_only_trusted_proxies_and_the_hop_they_saw) {
  const std::vector<std::string> proxies = {"127.0.0.1", "127.0.0.2"};
  struct tcase {
    const char* peer;
    const char* forwarded_for;
    const char* real_ip;
    const char* counted;
    const char* why;
  };
  const tcase cases[] = {
      {"192.0.2.7", "", "", "192.0.2.7", "no proxy"},
      {"192.0.2.7", "198.51.100.1", "198.51.100.1", "192.0.2.7", "headers from a peer that is no proxy"},
      {"127.0.0.1", "198.51.100.1", "", "198.51.100.1", "the proxy's word"},
      {"127.0.0.1", "203.0.113.9, 198.51.100.1", "", "198.51.100.1", "what the client wrote left of its address"},
      {"127.0.0.1", "198.51.100.1, 127.0.0.2", "", "198.51.100.1", "two trusted hops"},
      {"127.0.0.1", "198.51.100.1,127.0.0.2,", "", "198.51.100.1", "no spaces, a trailing comma"},
      {"127.0.0.1", "127.0.0.2", "", "127.0.0.2", "only trusted hops: the first of them"},
      {"127.0.0.1", "<script>, 198.51.100.1", "", "198.51.100.1", "rubbish left of the address"},
      {"127.0.0.1", "198.51.100.1, rubbish", "", "127.0.0.1", "rubbish from the proxy: counted as the proxy"},
      {"127.0.0.1", "", "198.51.100.4", "198.51.100.4", "X-Real-IP alone"},
      {"127.0.0.1", " , ", "198.51.100.4", "198.51.100.4", "an empty X-Forwarded-For"},
      {"127.0.0.1", "", "not an address", "127.0.0.1", "a bad X-Real-IP"},
      {"127.0.0.1", "2001:db8::5", "", "2001:db8::5", "IPv6"},
  };
  for (const tcase& c : cases)
    EXPECT_EQ(client_address(c.peer, c.forwarded_for, c.real_ip, proxies), c.counted) << c.why;
}

}  // namespace
