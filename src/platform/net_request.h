#pragma once
// Requests to the world board as plain values. The platform starts one and
// hands back a ticket at once; the game asks for the answer once a frame, so
// a slow or absent board never costs a frame. Every request has a time-out
// and a cap on the answer's size, so none can hang or fill memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The time a request may take unless it says otherwise, ms.
constexpr int net_default_timeout_ms = 10000;
// The largest answer read unless a request says otherwise, bytes.
constexpr size_t net_default_answer_limit = 1u << 20;

struct tnet_request {
  std::string method = "GET";  // GET, POST or DELETE
  std::string url;             // http:// or https://
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int timeout_ms = net_default_timeout_ms;
  size_t answer_limit = net_default_answer_limit;
};

enum class tnet_outcome {
  answered,     // the server answered with a status (any status)
  unreachable,  // no answer: no network, refused, not HTTP, cut short
  timed_out,    // nothing complete within the request's time-out
  too_big,      // the answer was longer than the request's limit
};

struct tnet_answer {
  tnet_outcome outcome = tnet_outcome::unreachable;
  int status = 0;  // the HTTP status when answered
  std::string body;
  int retry_after_s = -1;  // the Retry-After header in seconds, -1 when none
  std::string error;       // why there is no answer, for the log
};

// A request under way; 0 is never one.
using net_ticket = int64_t;
constexpr net_ticket no_net_ticket = 0;

// A 2xx answer.
inline bool net_success(const tnet_answer& a) {
  return a.outcome == tnet_outcome::answered && a.status >= 200 && a.status < 300;
}
