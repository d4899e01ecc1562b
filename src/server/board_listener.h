#pragma once
// The board's HTTP listener: Boost.Beast on Asio. A few threads carry every
// connection's bytes asynchronously, each connection with deadlines of its
// own, so thousands of slow or idle sockets cost memory, not threads; the
// answers come from handle_request on two pools of threads, one for reads
// and one for writes (a run's sender waits there for its replay), so a read
// never waits behind a replay. The listener refuses what it will not read
// (bodies it cannot measure, too-large headers or bodies, too many
// connections from one address) and decides nothing else.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct tboard;

struct tlistener_limits {
  size_t body_bytes = 0;                              // the largest body read
  unsigned header_bytes = 16 * 1024;                  // the request line and headers together
  size_t header_count = 64;                           // header lines
  std::chrono::milliseconds header_deadline{5000};    // a request's headers, also the keep-alive wait
  std::chrono::milliseconds request_deadline{10000};  // headers and body together
  std::chrono::milliseconds answer_deadline{10000};   // sending the answer, and for each
  size_t answer_bytes_per_s = 32 * 1024;              // this many bytes past it (a phone on a slow link)
  int requests_per_connection = 100;
  // Enough for a household or an office behind one address.
  int connections_per_address = 64;
  // Addresses held to the total only: the trusted proxies, through which
  // every client comes.
  std::vector<std::string> uncapped_addresses;
  int connections = 8192;
  std::chrono::milliseconds drain_deadline{120000};  // the longest SIGTERM waits for answers
};

struct tlistener_threads {
  int io = 2;       // carrying bytes
  int reads = 8;    // answering GET, HEAD and OPTIONS
  int writes = 16;  // answering POST and DELETE: more than the runs that can wait for a replay
};

class tboard_listener {
 public:
  // draining is set when SIGTERM or SIGINT arrives.
  tboard_listener(tboard& board, const tlistener_limits& limits, const tlistener_threads& threads,
                  std::atomic<bool>& draining);
  ~tboard_listener();
  tboard_listener(const tboard_listener&) = delete;
  tboard_listener& operator=(const tboard_listener&) = delete;

  // The port listened on (a free one for port 0), or -1.
  int bind(const std::string& host, int port);
  // Serves until SIGTERM or SIGINT; then drains: answers go on (the board
  // refuses new runs while draining), and once every request read has been
  // answered (or drain_deadline has passed, or a second signal came) it
  // returns.
  void serve();
  size_t connections() const;

  struct tstate;

 private:
  std::unique_ptr<tstate> state_;
};
