// The body definition file reader on hostile files: 100 MB of noise, a
// 10 MB line without a line feed, a million records and binary junk. Prints
// the time per file, the megabytes per second and the peak memory, to show
// that time and memory stay bounded by the file size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "physics/body_file.h"
#include "physics/monkey.h"
#include "platform/headless/headless_platform.h"

namespace {

namespace fs = std::filesystem;

std::string junk_path(const char* name) {
  // The process id keeps two runs at the same time from writing over each other's files.
  return (fs::temp_directory_path() / ("zimbozar-bench-" + std::to_string(getpid()) + "-" + name)).string();
}

// Writes the file once per run; gen(out) appends its bytes.
template <class Gen>
std::string make_file(const char* name, Gen gen) {
  // The stream is closed as this function returns, so the buffered bytes are on disk before
  // load_file asks for the size.
  std::string path = junk_path(name);
  std::ofstream out(path, std::ios::binary);
  gen(out);
  return path;
}

// The high-water mark of the whole process, which never falls: a benchmark run after a hungrier
// one reports at least that one's peak. The division takes ru_maxrss in KiB, as Linux gives it.
double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// Takes over the file at path and removes it at the end, so each caller writes its own just
// before.
void load_file(benchmark::State& state, const std::string& path) {
  theadless_platform hp;
  install_platform(&hp);
  auto size = static_cast<double>(fs::file_size(path));
  std::size_t balls = 0, links = 0, tensions = 0;
  for (auto _ : state) {
    // A new monkey for each pass, so records don't pile up; freeing it falls within the timed loop
    // too.
    tmonkey m;
    load_body(path, m, 0.5, 0.6, nullptr, nullptr, nullptr, nullptr, 0.0, -1000.0, 1.0, 0.5);
    balls = m.balls.size();
    links = m.links.size();
    tensions = m.tensions.size();
  }
  state.counters["MB"] = size / 1e6;
  state.counters["MB/s"] = benchmark::Counter(size / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["balls"] = static_cast<double>(balls);
  state.counters["links"] = static_cast<double>(links);
  state.counters["tensions"] = static_cast<double>(tensions);
  state.counters["peak_rss_MB"] = peak_rss_mb();
  // hp is a local, so it is uninstalled before it goes out of scope.
  install_platform(nullptr);
  fs::remove(path);
}

void noise_100mb(benchmark::State& state) {
  std::string path = make_file("noise", [](std::ofstream& out) {
    std::mt19937 gen(1);
    std::string chunk(1 << 20, ' ');
    for (int mb = 0; mb < 100; ++mb) {
      for (char& c : chunk) c = static_cast<char>(32 + gen() % 96);  // printable, with line feeds now and then
      // The bytes above run from 32 to 127, so line feeds come only from here: at most 4000 per
      // MiB, or lines of some 262 bytes on average.
      for (int i = 0; i < 4000; ++i) chunk[gen() % chunk.size()] = '\n';
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  });
  load_file(state, path);
}

void line_10mb_without_line_feed(benchmark::State& state) {
  std::string path = make_file("longline", [](std::ofstream& out) {
    // Nine short lines open a ball record, so the long line stands where million_records writes
    // its "x".
    out << "New Ball\n1\n1\n0\n0\n10\n0\n0\n0\n";
    out << std::string(10 << 20, 'n');
  });
  load_file(state, path);
}

void million_records(benchmark::State& state) {
  std::string path = make_file("records", [](std::ofstream& out) {
    for (int i = 0; i < 400000; ++i) out << "New Ball\n" << i << "\n1\n" << i % 100 << "\n0\n10\n0\n0\n0\nx\n0\n0\n";
    // Links run one past the balls: the last joins 399999 to 400000, a number no ball record has.
    for (int i = 0; i < 400000; ++i) out << "New Link\n" << i << "\n" << i + 1 << "\n10\n3\nx\n0\n";
    for (int i = 0; i < 200000; ++i) out << "New Tension\n" << i << "\n" << i + 1 << "\n" << i + 2 << "\n180\n4\n";
  });
  load_file(state, path);
}

void binary_junk_100mb(benchmark::State& state) {
  std::string path = make_file("binary", [](std::ofstream& out) {
    std::mt19937 gen(2);
    std::string chunk(1 << 20, '\0');
    for (int mb = 0; mb < 100; ++mb) {
      // Keeps the low byte, so zeros and line feeds turn up as well.
      for (char& c : chunk) c = static_cast<char>(gen());
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  });
  load_file(state, path);
}

// Without a fixed count the library may call the function again with more iterations, writing the
// file anew each time.
BENCHMARK(noise_100mb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(line_10mb_without_line_feed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(million_records)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(binary_junk_100mb)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
