#pragma once
// What the board counts for its operator, answered at /metrics in the
// Prometheus text format: requests by route pattern and status with their
// latency, runs by outcome, replay seconds, store errors, what the listener
// refused before reading a body, and gauges read when asked (queue length,
// open connections, draining).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

// Counts in buckets of upper bounds (seconds), with their sum.
struct thistogram {
  explicit thistogram(std::vector<double> bounds_s);
  void observe(double seconds);
  std::vector<double> bounds;
  std::vector<uint64_t> counts;  // one per bound, then +Inf; not cumulative
  double sum = 0;
  uint64_t total = 0;
};

class tboard_metrics {
 public:
  tboard_metrics();
  // method and route are bounded sets: the route's pattern, never the raw path.
  void count_request(const std::string& method, const std::string& route, int status, double seconds);
  void count_run(const std::string& outcome);
  void observe_replay(double seconds);
  void count_store_error();
  void count_refusal(const std::string& reason);
  // A gauge read each time the metrics are written.
  void add_gauge(const std::string& name, const std::string& help, std::function<double()> read);
  std::string text();

 private:
  std::mutex mutex_;
  std::map<std::tuple<std::string, std::string, int>, uint64_t> requests_;  // method, route, status
  std::map<std::string, thistogram> latency_;                               // by route
  std::map<std::string, uint64_t> runs_;                                    // by outcome
  thistogram replay_;
  uint64_t store_errors_ = 0;
  std::map<std::string, uint64_t> refusals_;  // by reason
  struct tgauge {
    std::string name, help;
    std::function<double()> read;
  };
  std::vector<tgauge> gauges_;
};

// The pattern of the board's route a path asks for ("/v1/runs/{id}/replay"),
// or "other".
std::string route_pattern(const std::string& path);
// The method as counted: one of the methods the board answers, or "other".
std::string counted_method(const std::string& method);
