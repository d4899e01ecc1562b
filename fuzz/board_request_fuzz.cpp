// The board's request handling, without the network: any method, path,
// query, headers and body reach handle_request with a real SQLite store in
// memory. The first byte's low bit has the request signed by a fixed player, so
// the fuzzer gets past the signature check to the reader, the store and the
// tables. Verification is a stand-in that believes the replay's header (the
// replay's play is fuzzed by replay_fuzz). The promises checked: a status
// from the contract, JSON answers that parse, Retry-After on every 429 and
// 503, and no name unescaped in a page.
#include <sodium.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.h"
#include "platform/signed_request.h"
#include "server/board_api.h"
#include "server/signing.h"
#include "server/store.h"

namespace {

const std::string board_secret(32, 's');

struct tfixture {
  tfixture() : store(open_sqlite_store(":memory:")), limits(*store, 1000, 6000) {
    init_signing();
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(pk, secret_key, seed);
    key_b64 = base64_encode(std::string(reinterpret_cast<char*>(pk), sizeof pk));
  }
  std::unique_ptr<tstore> store;
  trate_limits limits;
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  std::string key_b64;
  int64_t now = 1790000000000;  // a fixed day; each input moves it on a little
};

// Reads a line (up to '\n') from the input.
std::string line_of(std::string_view& in) {
  const size_t end = in.find('\n');
  std::string line(in.substr(0, end));
  in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tfixture f;
  if (size == 0) return 0;
  const bool sign = data[0] & 1;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  trequest req;
  req.method = line_of(in);
  std::string target = line_of(in);
  const size_t q = target.find('?');
  req.path = target.substr(0, q);
  if (q != std::string::npos) {
    std::string_view query(target);
    query.remove_prefix(q + 1);
    while (!query.empty()) {
      const size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      const size_t eq = pair.find('=');
      req.query.emplace(std::string(pair.substr(0, eq)),
                        eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1)));
      query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    }
  }
  for (std::string h; !(h = line_of(in)).empty();) {
    const size_t colon = h.find(':');
    if (colon != std::string::npos) req.headers.emplace(h.substr(0, colon), h.substr(colon + 1));
  }
  req.body = std::string(in);
  req.address = "127.0.0.1";
  f.now += 1000;
  if (sign) {
    // Signed as the game signs: this request, this board, now, a fresh nonce.
    const std::string nonce = "fuzz" + std::to_string(f.now);
    const std::string text = signed_text(req.method, signed_target(req.path, req.query), board_id(board_secret), f.now,
                                         nonce, content_digest(req.body));
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), f.secret_key);
    req.headers["x-zimbozar-key"] = f.key_b64;
    req.headers["x-zimbozar-time"] = std::to_string(f.now);
    req.headers["x-zimbozar-nonce"] = nonce;
    req.headers["x-zimbozar-signature"] = base64_encode(std::string(reinterpret_cast<char*>(sig), sizeof sig));
  }
  tboard board{*f.store,
               [] { return f.now; },
               [](std::shared_ptr<const treplay> r) -> std::optional<tverdict> {
                 tverdict v;
                 v.outcome.frames = r->frames;
                 v.outcome.height = r->height;
                 v.outcome.hash = r->hash;
                 v.outcome.match = true;
                 return v;
               },
               [] { return false; },
               f.limits,
               {board_secret, {"https://allowed.example"}}};
  const tresponse r = handle_request(req, board);
  const int s = r.status;
  zb_fuzz::check(s == 200 || s == 201 || s == 204 || s == 301 || s == 304 || s == 400 || s == 401 || s == 404 ||
                     s == 405 || s == 409 || s == 410 || s == 413 || s == 421 || s == 422 || s == 426 || s == 429 ||
                     s == 503,
                 "a status of the contract");
  if (r.content_type == "application/json" && req.method != "HEAD")
    zb_fuzz::check(nlohmann::json::accept(r.body), "JSON answers parse");
  if (s == 429 || s == 503) {
    bool retry = false;
    for (const auto& [k, v] : r.headers) retry = retry || k == "Retry-After";
    zb_fuzz::check(retry, "Retry-After on 429 and 503");
  }
  if (r.content_type.rfind("text/html", 0) == 0)
    zb_fuzz::check(r.body.find("<script") == std::string::npos, "names are escaped in pages");
  return 0;
}
