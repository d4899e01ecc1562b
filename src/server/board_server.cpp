#include "server/board_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/folders.h"
#include "server/board_api.h"
#include "server/client_address.h"
#include "server/secret_home.h"
#include "server/signing.h"
#include "server/store.h"
#include "server/verifier.h"

namespace {

// An address may send this many times the runs a key may.
constexpr int address_share = 6;
constexpr int queue_per_worker = 8;
// Threads answering requests: enough that reads go on while every worker's
// senders wait for their replays.
constexpr int request_threads = 64;
constexpr time_t keep_alive_s = 5;
constexpr size_t keep_alive_requests = 1000;
constexpr time_t read_timeout_s = 10;

httplib::Server* running = nullptr;

void stop_on_signal(int) {
  if (running) running->stop();
}

long long milliseconds_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool number(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || end == text || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

const char board_usage[] =
    "usage: zimbozar-board [--listen HOST:PORT] [--data DIR] [--db sqlite:PATH|postgresql://...]\n"
    "                      [--workers N] [--runs-per-minute N] [--queue N] [--game-data DIR]\n"
    "                      [--allow-origin ORIGIN]... [--trusted-proxy ADDR]... [--db-connections N]\n";

bool parse_board_options(int argc, char** argv, tboard_options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      error = a + " needs a value";
      return false;
    }
    const char* v = argv[++i];
    if (a == "--listen") {
      const std::string hp = v;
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
    } else if (a == "--allow-origin") {
      o.allowed_origins.emplace_back(v);
    } else if (a == "--trusted-proxy") {
      if (!address_like(v)) error = "--trusted-proxy is an IP address";
      o.trusted_proxies.emplace_back(v);
    } else if (a == "--db-connections") {
      if (!number(v, 1, 256, o.db_connections)) error = "--db-connections is 1 to 256";
    } else {
      error = "unknown option " + a;
    }
    if (!error.empty()) return false;
  }
  return true;
}

int run_board(const tboard_options& o) {
  if (!init_signing()) {
    std::fprintf(stderr, "zimbozar-board: libsodium cannot start\n");
    return 1;
  }
  std::error_code ec;
  // The folder is the board's alone: made owner-only when it is made.
  if (!std::filesystem::exists(o.data, ec) && std::filesystem::create_directories(o.data, ec))
    std::filesystem::permissions(o.data, std::filesystem::perms::owner_all, ec);
  std::unique_ptr<tstore> store;
  tboard_settings settings;
  try {
    store = open_store(o.db.empty() ? "sqlite:" + o.data + "/board.sqlite" : o.db, o.db_connections);
    const tsecret_found found = board_secret(*store, o.data);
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
  const int workers = o.workers > 0 ? o.workers : std::max(1u, std::thread::hardware_concurrency());
  const std::filesystem::path game_data =
      !o.game_data.empty() ? std::filesystem::path(o.game_data) : find_data_folder(program_folder(), "");
  tverifier verifier(workers, static_cast<size_t>(o.queue > 0 ? o.queue : queue_per_worker * workers), game_data);
  trate_limits limits(*store, o.runs_per_minute, o.runs_per_minute * address_share);
  tboard board{*store,
               [] { return milliseconds_now(); },
               [&verifier](std::shared_ptr<const treplay> r) -> std::optional<tverdict> {
                 auto f = verifier.submit(std::move(r));
                 if (!f) return std::nullopt;
                 return f->get();
               },
               [&verifier] { return verifier.full(); },
               limits,
               settings};

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(request_threads); };
  server.set_payload_max_length(board_body_limit);
  server.set_keep_alive_timeout(keep_alive_s);
  server.set_keep_alive_max_count(keep_alive_requests);
  // An answer's header and body leave at once, not after the peer's delayed
  // acknowledgement (40 ms on Linux).
  server.set_tcp_nodelay(true);
  server.set_read_timeout(read_timeout_s, 0);
  auto serve = [&board](const httplib::Request& in, httplib::Response& out) {
    trequest req;
    req.method = in.method;
    req.path = in.path;
    for (const auto& [k, v] : in.params) req.query.emplace(k, v);
    for (const auto& [k, v] : in.headers) {
      std::string lower = k;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      req.headers.emplace(lower, v);
    }
    req.body = in.body;
    req.address = in.remote_addr;
    const tresponse r = handle_request(req, board);
    out.status = r.status;
    for (const auto& [k, v] : r.headers) out.set_header(k, v);
    if (!r.content_type.empty()) out.set_content(r.body, r.content_type.c_str());
  };
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Delete(".*", serve);
  server.Options(".*", serve);
  server.set_logger([](const httplib::Request& in, const httplib::Response& out) {
    std::fprintf(stderr, "%s %s %s %d\n", in.remote_addr.c_str(), in.method.c_str(), in.path.c_str(), out.status);
  });

  // Port 0 takes a free port (the tests' way); the address printed is the real one.
  const int port = o.port == 0 ? server.bind_to_any_port(o.host) : (server.bind_to_port(o.host, o.port) ? o.port : -1);
  if (port <= 0) {
    std::fprintf(stderr, "zimbozar-board: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  running = &server;
  std::signal(SIGINT, stop_on_signal);
  std::signal(SIGTERM, stop_on_signal);
  std::printf("zimbozar-board: listening on http://%s:%d/ (%d workers, data in %s)\n", o.host.c_str(), port, workers,
              o.data.c_str());
  std::fflush(stdout);
  const bool ok = server.listen_after_bind();
  running = nullptr;
  return ok ? 0 : 1;
}
