#include "board_attacks.h"

#include <zlib.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "board_harness.h"

namespace {

constexpr int answer_wait_ms = 5000;

// size bytes of zeros, gzip-compressed (about a thousandth of the size).
std::string gzip_of_zeros(size_t size) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  for (size_t done = 0; done < size; done += zeros.size()) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    const int flush = done + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

std::string chunked(size_t chunks, size_t chunk_bytes) {
  std::ostringstream size;
  size << std::hex << chunk_bytes;
  const std::string one = size.str() + "\r\n" + std::string(chunk_bytes, 'x') + "\r\n";
  std::string out;
  out.reserve(one.size() * chunks + 5);
  for (size_t k = 0; k < chunks; ++k) out += one;
  return out + "0\r\n\r\n";
}

}  // namespace

std::string many_ranges_request(const std::string& run_id) {
  std::string ranges = "bytes=0-";
  for (int k = 1; k < 2700; ++k) ranges += ",0-";
  return "GET /v1/runs/" + run_id + "/replay HTTP/1.1\r\nHost: board\r\nRange: " + ranges + "\r\n\r\n";
}

std::vector<tattack> board_attacks(const std::string& run_id, size_t replay_bytes) {
  const std::string post = "POST /v1/runs HTTP/1.1\r\nHost: board\r\n";
  const std::string length = "Content-Length: ";
  return {
      {"gzip body of 1 MB inflating to 1 GB",
       [=] {
         const std::string gz = gzip_of_zeros(size_t(1) << 30);
         return post + "Content-Encoding: gzip\r\n" + length + std::to_string(gz.size()) + "\r\n\r\n" + gz;
       },
       415, 1024},
      {"chunked body of 256 MB", [=] { return post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(256, 1 << 20); },
       411, 1024},
      {"body of 64 MB without a length",
       [=] { return post + "Connection: close\r\n\r\n" + std::string(size_t(64) << 20, 'x'); }, 411, 1024},
      {"body of 3 MB, past the limit",
       [=] { return post + length + std::to_string(3 << 20) + "\r\n\r\n" + std::string(3 << 20, 'x'); }, 413, 1024},
      {"body of 8 MB past its Content-Length of 10",
       [=] { return post + length + "10\r\n\r\n" + std::string(size_t(8) << 20, 'x'); }, 401, 2048},
      {"2,700 ranges of a replay", [=] { return many_ranges_request(run_id); }, 200, 1024 + replay_bytes},
      {"10,000 headers",
       [] {
         std::string many;
         for (int k = 0; k < 10000; ++k) many += "X-H" + std::to_string(k) + ": v\r\n";
         return "GET / HTTP/1.1\r\nHost: board\r\n" + many + "\r\n";
       },
       431, 1024},
      {"a header line of 128 MB",
       [] { return "GET / HTTP/1.1\r\nHost: board\r\nX-Big: " + std::string(size_t(128) << 20, 'a') + "\r\n\r\n"; },
       431, 1024},
      {"a newline in the path",
       [] { return std::string("GET /v1/boards/easy%0a127.0.0.1%20GET%20/%20200 HTTP/1.1\r\nHost: b\r\n\r\n"); }, 404,
       1024},
  };
}

std::string answer_to(int port, const std::string& bytes) {
  traw_connection c(port);
  if (!c.connected()) return "";
  std::thread sender([&] {
    c.send(bytes);
    c.close_write();
  });
  const std::string answer = c.receive(answer_wait_ms);
  c.abort();
  sender.join();
  return answer;
}

int status_of(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0) return 0;
  return std::atoi(answer.c_str() + 9);
}

size_t largest_of_ranges_at_once(int port, const std::string& run_id, int count) {
  const std::string request = many_ranges_request(run_id);
  std::vector<std::thread> many;
  std::atomic<size_t> largest{0};
  for (int k = 0; k < count; ++k)
    many.emplace_back([&] {
      const size_t n = answer_to(port, request).size();
      size_t seen = largest;
      while (n > seen && !largest.compare_exchange_weak(seen, n)) {
      }
    });
  for (auto& t : many) t.join();
  return largest;
}
