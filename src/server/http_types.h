#pragma once
// A request and its answer as plain values: the network library only carries
// their bytes, so the board's handling of them is tested and fuzzed without
// a socket.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct trequest {
  std::string method;  // GET, POST, DELETE, OPTIONS...
  std::string path;    // without the query
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string address;  // the peer's address

  std::string header(const std::string& lower_name) const {
    const auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct tresponse {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};
