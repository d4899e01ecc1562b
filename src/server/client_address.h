#pragma once
// The address a run is counted by. Behind a proxy every player comes from
// the proxy's address, so the proxy's word is taken for who sent it, but only
// when the peer is one of the proxies the operator named (--trusted-proxy):
// the right-most address of X-Forwarded-For that is not a trusted proxy (the
// one the last trusted hop saw; those left of it are the sender's to write),
// else X-Real-IP. Anyone else's headers are ignored.
#include <string>
#include <vector>

std::string client_address(const std::string& peer, const std::string& forwarded_for, const std::string& real_ip,
                           const std::vector<std::string>& trusted_proxies);

// True for text that can be an IPv4 or IPv6 address (digits, hex, '.' and
// ':' only, not empty, short): what a header may name.
bool address_like(const std::string& text);
