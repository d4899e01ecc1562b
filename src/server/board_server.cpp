/*
 * Turns a command line into a running board. parse_board_options fills the options, then run_board
 * builds the parts in the order they depend on each other: signing, store and secret, verifier,
 * rate limits, board, listener. They are locals tied together by references and lambdas, so they
 * must stay alive until serve() returns. One atomic flag, draining, is shared by the run
 * submission, the busy test, the listener and a gauge.
 */
#include "server/board_server.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/folders.h"
#include "server/board_api.h"
#include "server/board_listener.h"
#include "server/client_address.h"
#include "server/secret_home.h"
#include "server/signing.h"
#include "server/store.h"
#include "server/verifier.h"

namespace {

// An address may send this many times the runs a key may.
constexpr int address_share = 6;
// Used when no queue length is given: 4 workers allow 32 waiting runs.
constexpr int queue_per_worker = 8;
// Threads that answer writes beyond the runs that can wait for a replay (one
// being played on each worker, the queue's waiting): a write that is not a
// run, or a run to refuse, always finds one.
constexpr int write_reserve = 8;

// Descriptors kept for the store, the log and the listening socket.
constexpr rlim_t spare_descriptors = 64;

// Every connection is a descriptor: the listener may hold thousands. Raises
// the soft limit to the hard one and returns how many connections fit.
int connections_that_fit(int wanted) {
  // When the limit cannot be read, the wanted number stands unchanged.
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return wanted;
  if (r.rlim_cur < r.rlim_max) {
    // The limit is read again afterwards because the raise may be refused; what counts is the
    // value in force.
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
    getrlimit(RLIMIT_NOFILE, &r);
  }
  if (r.rlim_cur == RLIM_INFINITY) return wanted;
  // A limit of 1024 leaves room for 960 connections. At 128 or less the answer is a flat 64, and
  // the unsigned subtraction is not made, so it cannot wrap round.
  const rlim_t room = r.rlim_cur > 2 * spare_descriptors ? r.rlim_cur - spare_descriptors : spare_descriptors;
  // The smaller value is picked in the wide type before the cast, so a huge limit cannot overflow
  // an int.
  return static_cast<int>(std::min<rlim_t>(room, static_cast<rlim_t>(wanted)));
}

// Wall-clock time since 1970, not a steady clock, because days and the times shown are worked out
// from it.
long long milliseconds_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The offset a test's clock file holds, ms; 0 without one.
long long test_clock_offset(const std::string& path) {
  long long offset = 0;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    // Text that does not start with a number counts as no offset. A negative number is taken and
    // sets the clock back.
    if (std::fscanf(f, "%lld", &offset) != 1) offset = 0;
    std::fclose(f);
  }
  return offset;
}

// Takes the text only if all of it is a number within low and high: "12x" leaves characters over,
// and an empty text leaves end at its start. A value too big for long comes back as the largest
// long and fails the range. On failure out keeps its old value, so the default survives.
bool number(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || end == text || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

const char board_usage[] =
    "usage: zimbozar-board [OPTION]...\n"
    "The world board: keeps the runs players send after replaying them, and serves the world's tables.\n"
    "\n"
    "  --listen HOST:PORT             where to listen (default 127.0.0.1:8765)\n"
    "  --data DIR                     the board's own folder: its secret and the default store\n"
    "                                 (default board-data)\n"
    "  --db sqlite:PATH|postgresql://...\n"
    "                                 the store (default sqlite:DIR/board.sqlite)\n"
    "  --db-connections N             the store's pool of connections (default 8)\n"
    "  --workers N                    threads that replay runs (default one per core)\n"
    "  --queue N                      runs that may wait for a worker before the board answers 503\n"
    "                                 (default eight per worker)\n"
    "  --runs-per-minute N            runs one player's key may send a minute (default 10; one\n"
    "                                 address may send six times as many)\n"
    "  --connections-per-address N    connections one address may hold open (default 64)\n"
    "  --allow-origin ORIGIN          a web page's origin that may call the board from a browser\n"
    "                                 (repeat for more)\n"
    "  --trusted-proxy ADDR           a proxy whose X-Forwarded-For and X-Real-IP are believed\n"
    "                                 (repeat for more)\n"
    "  --game-data DIR                the folder holding the game's media/ (default: found as the\n"
    "                                 game finds it)\n"
    "  --test-clock FILE              tests only: a file holding the ms the board's clock runs ahead\n";

// Every option takes a value, so the loop moves two arguments at a time. A repeated option
// overwrites the earlier one, except origins and proxies, which add up. error must be empty on
// entry, since its content is what marks a failure; o may be partly filled when false comes back.
bool parse_board_options(int argc, char** argv, tboard_options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Tested before the name is looked at, so an unknown option in last place is reported as
    // needing a value.
    if (i + 1 >= argc) {
      error = a + " needs a value";
      return false;
    }
    const char* v = argv[++i];
    if (a == "--listen") {
      const std::string hp = v;
      // Split at the last colon, since an IPv6 host has colons of its own: "[::1]:8765" gives port
      // 8765 and host "[::1]", which then loses its brackets and becomes "::1".
      const size_t colon = hp.rfind(':');
      if (colon == std::string::npos || colon == 0 || !number(hp.c_str() + colon + 1, 0, 65535, o.port)) {
        error = "--listen is HOST:PORT";
        return false;
      }
      o.host = hp.substr(0, colon);
      if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
        o.host = o.host.substr(1, o.host.size() - 2);
    } else if (a == "--data") {
      o.data = v;
    } else if (a == "--db") {
      o.db = v;
    } else if (a == "--game-data") {
      o.game_data = v;
    } else if (a == "--workers") {
      if (!number(v, 1, 256, o.workers)) error = "--workers is 1 to 256";
    } else if (a == "--runs-per-minute") {
      if (!number(v, 1, 1000000, o.runs_per_minute)) error = "--runs-per-minute is 1 to 1000000";
    } else if (a == "--queue") {
      if (!number(v, 1, 100000, o.queue)) error = "--queue is 1 to 100000";
    } else if (a == "--connections-per-address") {
      if (!number(v, 1, 100000, o.connections_per_address)) error = "--connections-per-address is 1 to 100000";
    } else if (a == "--allow-origin") {
      o.allowed_origins.emplace_back(v);
    } else if (a == "--trusted-proxy") {
      if (!address_like(v)) error = "--trusted-proxy is an IP address";
      o.trusted_proxies.emplace_back(v);
    } else if (a == "--db-connections") {
      if (!number(v, 1, 256, o.db_connections)) error = "--db-connections is 1 to 256";
    } else if (a == "--test-clock") {
      o.test_clock = v;
    } else {
      error = "unknown option " + a;
    }
    // The branches above only set error; this one check ends the parse for them.
    if (!error.empty()) return false;
  }
  return true;
}

int run_board(const tboard_options& o) {
  // libsodium must be started before its other functions are used, so this comes ahead of the
  // secret.
  if (!init_signing()) {
    std::fprintf(stderr, "zimbozar-board: libsodium cannot start\n");
    return 1;
  }
  // The calls taking ec report failure through it instead of throwing, as they stand outside the
  // try below. A folder that already exists keeps the permissions it has.
  std::error_code ec;
  // The folder is the board's alone: made owner-only when it is made.
  if (!std::filesystem::exists(o.data, ec) && std::filesystem::create_directories(o.data, ec))
    std::filesystem::permissions(o.data, std::filesystem::perms::owner_all, ec);
  // Declared outside the try because the limits and the board use the store until the end of the
  // function.
  std::unique_ptr<tstore> store;
  tboard_settings settings;
  try {
    store = open_store(o.db.empty() ? "sqlite:" + o.data + "/board.sqlite" : o.db, o.db_connections);
    const tsecret_found found = board_secret(*store, o.data);
    // No secret ends the start; a warning is printed and the start goes on.
    if (found.secret.empty()) {
      std::fprintf(stderr, "zimbozar-board: %s\n", found.error.c_str());
      return 1;
    }
    if (!found.warning.empty()) std::fprintf(stderr, "zimbozar-board: %s\n", found.warning.c_str());
    settings.secret = found.secret;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zimbozar-board: %s\n", e.what());
    return 1;
  }
  settings.allowed_origins = o.allowed_origins;
  settings.trusted_proxies = o.trusted_proxies;
  // hardware_concurrency may answer 0 when the number of cores is unknown, so at least one worker
  // is made.
  const int workers = o.workers > 0 ? o.workers : std::max(1u, std::thread::hardware_concurrency());
  const size_t queue = static_cast<size_t>(o.queue > 0 ? o.queue : queue_per_worker * workers);
  const std::filesystem::path game_data =
      !o.game_data.empty() ? std::filesystem::path(o.game_data) : find_data_folder(program_folder(), "");
  // Shared, because the verifier's callback and the board each hold it alongside this function.
  auto metrics = std::make_shared<tboard_metrics>();
  tverifier verifier(workers, queue, game_data, [metrics](double s) { metrics->observe_replay(s); });
  // With the default of 10 runs a minute for a key, an address gets 60.
  trate_limits limits(*store, o.runs_per_minute, o.runs_per_minute * address_share);
  // Set by SIGTERM: from then on no run is taken (503 with Retry-After).
  std::atomic<bool> draining{false};
  tboard board{*store,
               [clock_file = o.test_clock]() -> int64_t {
                 if (clock_file.empty()) return milliseconds_now();
                 return milliseconds_now() + test_clock_offset(clock_file);
               },
               [&verifier, &draining](std::shared_ptr<const treplay> r) -> std::optional<tverdict> {
                 // Looked at before submitting, so a run already handed over when draining begins
                 // is still waited for. An empty result means the run was not taken, either here
                 // or because submit gave no future.
                 if (draining) return std::nullopt;
                 auto f = verifier.submit(std::move(r));
                 if (!f) return std::nullopt;
                 // Blocks the calling thread until the replay has its verdict, which is why the
                 // number of write threads below is reckoned from workers and queue.
                 return f->get();
               },
               [&verifier, &draining] { return draining || verifier.full(); },
               limits,
               settings};
  // no_page wins over a named folder; with neither set, the page is looked for from the game data.
  const std::filesystem::path page = o.no_page        ? std::filesystem::path()
                                     : o.page.empty() ? find_page_folder(game_data)
                                                      : std::filesystem::path(o.page);
  board.page = std::make_shared<tpage_files>(page);
  // An empty path means running without the page, which is fine. A folder that was named or found
  // but cannot be served stops the start.
  if (!page.empty() && !board.page->serving()) {
    std::fprintf(stderr, "zimbozar-board: no page folder %s\n", page.string().c_str());
    return 1;
  }
  board.favicon_png = read_favicon(game_data);

  board.metrics = metrics;
  board.draining = [&draining] { return draining.load(); };

  tlistener_limits listen_limits;
  listen_limits.body_bytes = board_body_limit;
  listen_limits.connections_per_address = o.connections_per_address;
  listen_limits.uncapped_addresses = o.trusted_proxies;
  tlistener_threads threads;
  // With 4 workers and a queue of 32 this makes 44: up to 36 can sit waiting for verdicts while 8
  // stay free.
  threads.writes = workers + static_cast<int>(queue) + write_reserve;
  listen_limits.connections = connections_that_fit(listen_limits.connections);
  tboard_listener listener(board, listen_limits, threads, draining);
  // The gauges are added only now because one of them reads the listener. They hold references to
  // locals of this function, so the metrics text must not be asked for once it has returned.
  metrics->add_gauge("zimbozar_board_queue_length", "Runs waiting for a worker.",
                     [&verifier] { return static_cast<double>(verifier.waiting()); });
  metrics->add_gauge("zimbozar_board_replays_playing", "Runs being replayed now.",
                     [&verifier] { return static_cast<double>(verifier.playing()); });
  metrics->add_gauge("zimbozar_board_connections", "Connections open.",
                     [&listener] { return static_cast<double>(listener.connections()); });
  metrics->add_gauge("zimbozar_board_draining", "1 once told to stop.", [&draining] { return draining ? 1.0 : 0.0; });

  // Port 0 takes a free port (the tests' way); the address printed is the real one.
  const int port = listener.bind(o.host, o.port);
  if (port <= 0) {
    std::fprintf(stderr, "zimbozar-board: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  std::printf("zimbozar-board: listening on http://%s:%d/ (%d workers, data in %s)\n", o.host.c_str(), port, workers,
              o.data.c_str());
  if (board.page->serving())
    std::printf("zimbozar-board: the game's page on http://%s:%d%s (from %s)\n", o.host.c_str(), port, page_prefix,
                page.string().c_str());
  // Output to a pipe or file is buffered, and serve() holds this thread until the board stops;
  // without the flush, whoever waits for the address would not see it.
  std::fflush(stdout);
  listener.serve();
  std::fprintf(stderr, "zimbozar-board: stopped\n");
  return 0;
}
