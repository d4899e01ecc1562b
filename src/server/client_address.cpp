#include "server/client_address.h"

#include <algorithm>

namespace {

// Longer than any IPv6 address in text.
constexpr size_t address_text_limit = 45;

bool trusted(const std::string& address, const std::vector<std::string>& proxies) {
  return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool address_like(const std::string& text) {
  if (text.empty() || text.size() > address_text_limit) return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' || c == ':';
  });
}

std::string client_address(const std::string& peer, const std::string& forwarded_for, const std::string& real_ip,
                           const std::vector<std::string>& trusted_proxies) {
  if (!trusted(peer, trusted_proxies)) return peer;
  if (forwarded_for.find_first_not_of(" \t,") != std::string::npos) {
    // From the right: each trusted hop vouches for the one before it.
    std::string hop = peer;
    size_t end = forwarded_for.size();
    while (true) {
      const size_t comma = forwarded_for.rfind(',', end == 0 ? 0 : end - 1);
      const size_t start = comma == std::string::npos || comma >= end ? 0 : comma + 1;
      const std::string entry = trimmed(forwarded_for.substr(start, end - start));
      if (!entry.empty()) {
        // What a trusted hop wrote that is not an address is not believed:
        // the run counts against that hop.
        if (!address_like(entry)) return hop;
        if (!trusted(entry, trusted_proxies)) return entry;
        hop = entry;
      }
      if (start == 0) return hop;
      end = start - 1;
    }
  }
  const std::string real = trimmed(real_ip);
  return address_like(real) ? real : peer;
}
