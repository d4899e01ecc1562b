/*
 * Keeps counts in memory behind one mutex and writes them out as metrics text when asked. The
 * recording calls each take the lock and raise a map entry, a plain counter or a histogram; text()
 * takes the same lock to write them, then reads the gauges after letting go of it. route_pattern
 * and counted_method reduce what a client sent to fixed label values, so that the maps keyed by
 * them cannot grow with the variety of paths and methods. Label values go out unescaped, so
 * callers must pass strings without quotes, backslashes or line breaks.
 */
#include "server/board_metrics.h"

#include <cstdio>

#include "server/page_files.h"

namespace {

// Bounds must ascend: observe stops at the first one the value does not exceed.
const std::vector<double> request_bounds_s = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
// A replay of a second of play takes milliseconds, an hour's several seconds.
const std::vector<double> replay_bounds_s = {0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30};

// Nine significant digits without trailing zeros, so the bound 0.0025 reads "0.0025" and 10 reads
// "10".
std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// labels is a ready list such as route="/play", or empty; sep puts a comma between it and le only
// when there is one. The format wants each bucket to include those below it, so stored counts 2,
// 1, 0 are written as 2, 3, 3.
void write_histogram(std::string& out, const std::string& name, const std::string& labels, const thistogram& h) {
  const std::string sep = labels.empty() ? "" : ",";
  uint64_t cumulative = 0;
  for (size_t k = 0; k < h.bounds.size(); ++k) {
    cumulative += h.counts[k];
    out += name + "_bucket{" + labels + sep + "le=\"" + number_text(h.bounds[k]) + "\"} " + std::to_string(cumulative) +
           "\n";
  }
  // The total already includes what lay above the last bound, so the extra count needs no adding.
  out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(h.total) + "\n";
  const std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out += name + "_sum" + braces + " " + number_text(h.sum) + "\n";
  out += name + "_count" + braces + " " + std::to_string(h.total) + "\n";
}

void write_head(std::string& out, const std::string& name, const char* type, const std::string& help) {
  out += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

// The size comes from the member, not from the emptied parameter. This works because bounds is
// declared before counts and so is initialised first.
thistogram::thistogram(std::vector<double> bounds_s) : bounds(std::move(bounds_s)), counts(bounds.size() + 1, 0) {}

// A value equal to a bound belongs to that bound's bucket, as "le" means. With the request bounds,
// 0.005 lands at index 2, 0.006 at index 3, and 11 runs past all thirteen to index 13, the +Inf
// count.
void thistogram::observe(double seconds) {
  size_t k = 0;
  while (k < bounds.size() && seconds > bounds[k]) ++k;
  ++counts[k];
  sum += seconds;
  ++total;
}

tboard_metrics::tboard_metrics() : replay_(replay_bounds_s) {}

void tboard_metrics::count_request(const std::string& method, const std::string& route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{method, route, status}];
  // The histogram is built from the bounds only when a route is first seen; later calls get the
  // one already there.
  latency_.try_emplace(route, request_bounds_s).first->second.observe(seconds);
}

void tboard_metrics::count_run(const std::string& outcome) {
  std::lock_guard lock(mutex_);
  ++runs_[outcome];
}

void tboard_metrics::observe_replay(double seconds) {
  std::lock_guard lock(mutex_);
  replay_.observe(seconds);
}

void tboard_metrics::count_store_error() {
  std::lock_guard lock(mutex_);
  ++store_errors_;
}

void tboard_metrics::count_refusal(const std::string& reason) {
  std::lock_guard lock(mutex_);
  ++refusals_[reason];
}

// The function is kept and called later, on whichever thread asks for the text, so whatever it
// refers to must still exist then. Names are not checked for repeats.
void tboard_metrics::add_gauge(const std::string& name, const std::string& help, std::function<double()> read) {
  std::lock_guard lock(mutex_);
  gauges_.push_back({name, help, std::move(read)});
}

std::string tboard_metrics::text() {
  std::vector<tgauge> gauges;
  std::string out;
  {
    // One lock over all the counters makes them a picture of a single moment.
    std::lock_guard lock(mutex_);
    gauges = gauges_;
    write_head(out, "zimbozar_board_requests_total", "counter", "Requests answered, by method, route and status.");
    for (const auto& [k, n] : requests_)
      out += "zimbozar_board_requests_total{method=\"" + std::get<0>(k) + "\",route=\"" + std::get<1>(k) +
             "\",status=\"" + std::to_string(std::get<2>(k)) + "\"} " + std::to_string(n) + "\n";
    write_head(out, "zimbozar_board_request_seconds", "histogram",
               "Seconds from a request's first header to its answer, by route.");
    for (const auto& [route, h] : latency_)
      write_histogram(out, "zimbozar_board_request_seconds", "route=\"" + route + "\"", h);
    write_head(out, "zimbozar_board_runs_total", "counter", "Runs sent, by outcome (accepted or why refused).");
    for (const auto& [outcome, n] : runs_)
      out += "zimbozar_board_runs_total{outcome=\"" + outcome + "\"} " + std::to_string(n) + "\n";
    write_head(out, "zimbozar_board_replay_seconds", "histogram", "Seconds a worker took to replay a run.");
    write_histogram(out, "zimbozar_board_replay_seconds", "", replay_);
    write_head(out, "zimbozar_board_store_errors_total", "counter", "Requests the store failed.");
    out += "zimbozar_board_store_errors_total " + std::to_string(store_errors_) + "\n";
    write_head(out, "zimbozar_board_listener_refusals_total", "counter",
               "Connections and requests refused before their body was read, by reason.");
    for (const auto& [reason, n] : refusals_)
      out += "zimbozar_board_listener_refusals_total{reason=\"" + reason + "\"} " + std::to_string(n) + "\n";
  }
  // Read outside the lock: a gauge may take locks of its own.
  for (const tgauge& g : gauges) {
    write_head(out, g.name, "gauge", g.help);
    // A gauge without a function is written as 0.
    out += g.name + " " + number_text(g.read ? g.read() : 0) + "\n";
  }
  return out;
}

std::string route_pattern(const std::string& path) {
  static const char* const fixed[] = {"/",           "/healthz",        "/readyz",  "/metrics",
                                      "/robots.txt", "/favicon.ico",    "/play",    "/v1/board",
                                      "/v1/daily",   "/v1/daily/start", "/v1/runs", "/v1/players/me"};
  for (const char* f : fixed)
    if (path == f) return f;
  // Fails when nothing follows the prefix, so "/boards/" alone counts as "other".
  auto tail_after = [&](const std::string& prefix, std::string& tail) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return false;
    tail = path.substr(prefix.size());
    return true;
  };
  std::string tail;
  if (tail_after(page_prefix, tail) || path == page_prefix) return std::string(page_prefix) + "{file}";
  if (tail_after("/boards/", tail) && tail.find('/') == std::string::npos) return "/boards/{table}";
  if (tail_after("/v1/boards/", tail) && tail.find('/') == std::string::npos) return "/v1/boards/{table}";
  if (tail_after("/v1/runs/", tail)) {
    // For "/v1/runs/12/replay" the tail is "12/replay" and the part from the slash is "/replay";
    // any other ending falls through to "other".
    const size_t slash = tail.find('/');
    if (slash == std::string::npos) return "/v1/runs/{id}";
    if (tail.substr(slash) == "/replay") return "/v1/runs/{id}/replay";
  }
  return "other";
}

std::string counted_method(const std::string& method) {
  for (const char* m : {"GET", "HEAD", "POST", "DELETE", "OPTIONS"})
    if (method == m) return m;
  return "other";
}
