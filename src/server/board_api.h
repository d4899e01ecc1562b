#pragma once
// The board's answers: one function from a request, the store and the clock
// (with the verification it hands work to and the rate limits it counts) to
// an answer. Nothing here touches a socket.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/replay_file.h"
#include "game/replay_world.h"
#include "server/board_metrics.h"
#include "server/http_types.h"
#include "server/page_files.h"
#include "server/rate_limit.h"
#include "server/read_cache.h"
#include "server/store.h"
#include "server/verifier.h"

// The largest body the board reads, bytes.
constexpr size_t board_body_limit = 2u << 20;
// The longest run the board replays: an hour of play.
constexpr uint32_t board_frame_limit = 63u * 3600u;
// Most lines a table answers with.
constexpr int board_line_limit = 100;
// A daily run may arrive this long after its day has closed.
constexpr int64_t daily_grace_ms = 10 * 60000;
// A full queue asks the sender to come back after this many seconds.
constexpr int busy_retry_s = 2;

struct tboard_settings {
  std::string secret;  // the daily seed's and the board id's key
  std::vector<std::string> allowed_origins;
  std::vector<std::string> trusted_proxies;  // peers whose X-Forwarded-For / X-Real-IP are believed
};

// Plays a replay and says how it ended and where its own play began, or
// nothing when no worker can take it now (the queue is full).
using tverify_fn = std::function<std::optional<tverdict>(std::shared_ptr<const treplay>)>;

struct tboard {
  tstore& store;
  std::function<int64_t()> clock;  // ms since 1970, UTC
  tverify_fn verify;
  std::function<bool()> queue_full;
  trate_limits& limits;
  tboard_settings settings;
  std::shared_ptr<tread_cache> reads = std::make_shared<tread_cache>();
  std::shared_ptr<tboard_metrics> metrics = std::make_shared<tboard_metrics>();
  // True once the server was told to stop: it takes no new runs and is not ready.
  std::function<bool()> draining = [] { return false; };
  // The game's web page served at /play/ (none: an empty folder), and the
  // favicon's PNG (the game's icon).
  std::shared_ptr<tpage_files> page = std::make_shared<tpage_files>(std::filesystem::path());
  std::string favicon_png = std::string();
};

tresponse handle_request(const trequest& request, tboard& board);

// How a POST /v1/runs ended, as /metrics counts it: accepted, or why not.
std::string run_outcome(const tresponse& answer);

// The HTML pages: every table (/) and one table (/boards/{table}), the error
// page every path outside /v1/ answers with, robots.txt and the favicon.
tresponse front_page(tboard& board);
tresponse table_page(tboard& board, const std::string& table, const std::string& day);
tresponse error_page(int status, const std::string& reason);
tresponse robots_txt();
tresponse favicon(tboard& board);
// Text made safe inside HTML, attributes included.
std::string html_escape(const std::string& text);
