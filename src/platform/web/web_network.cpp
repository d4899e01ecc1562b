// The page's network: the browser's Fetch API (web_online.js) behind the
// platform's request values. A request starts at once; its answer waits in
// the page until the game asks for it between frames, so a slow or absent
// board never costs a frame. The time-out and the cap on the answer are the
// request's, as on the desktop.
#include <emscripten.h>

#include <string>

#include "platform/web/web_platform.h"

namespace {

// headers: "name\nvalue\n" pairs.
EM_JS(int, fetch_start,
      (const char* method, const char* url, const char* headers, const char* body, int body_size, int timeout_ms,
       double limit),
      {
        var lines = UTF8ToString(headers).split('\n');
        var h = new Headers();
        for (var i = 0; i + 1 < lines.length; i += 2) h.append(lines[i], lines[i + 1]);
        var bytes = HEAPU8.slice(body, body + body_size);
        return zimbozarOnline.start(UTF8ToString(method), UTF8ToString(url), h, bytes, timeout_ms, limit);
      });

// -1 while under way; else the outcome, with the answer's status, Retry-After
// and body size, and the body and the error kept for fetch_copy.
EM_JS(int, fetch_take, (int id, int* status, int* retry_after, int* body_size, int* error_size), {
  var a = zimbozarOnline.take(id);
  if (!a) return -1;
  HEAP32[status >> 2] = a.status;
  HEAP32[retry_after >> 2] = a.retryAfter;
  HEAP32[body_size >> 2] = a.body.length;
  zimbozarOnline.handed = a;
  zimbozarOnline.takenError = a.error.slice(0, 200);
  HEAP32[error_size >> 2] = lengthBytesUTF8(zimbozarOnline.takenError);
  return a.outcome;
});

EM_JS(void, fetch_copy, (char* body, char* error), {
  HEAPU8.set(zimbozarOnline.handed.body, body);
  stringToUTF8(zimbozarOnline.takenError, error, lengthBytesUTF8(zimbozarOnline.takenError) + 1);
  zimbozarOnline.handed = null;
  zimbozarOnline.takenError = null;
});

EM_JS(void, fetch_drop, (int id), { zimbozarOnline.drop(id); });

}  // namespace

net_ticket tweb_platform::start_request(const tnet_request& request) {
  std::string headers;
  for (const auto& [name, value] : request.headers) headers += name + "\n" + value + "\n";
  return fetch_start(request.method.c_str(), request.url.c_str(), headers.c_str(), request.body.data(),
                     static_cast<int>(request.body.size()), request.timeout_ms,
                     static_cast<double>(request.answer_limit));
}

std::optional<tnet_answer> tweb_platform::take_answer(net_ticket ticket) {
  if (ticket == no_net_ticket) return platform::take_answer(ticket);
  int status = 0, retry_after = -1, body_size = 0, error_size = 0;
  const int outcome = fetch_take(static_cast<int>(ticket), &status, &retry_after, &body_size, &error_size);
  if (outcome < 0) return std::nullopt;
  tnet_answer a;
  a.outcome = static_cast<tnet_outcome>(outcome);
  a.status = status;
  a.retry_after_s = retry_after;
  a.body.resize(static_cast<size_t>(body_size));
  std::string error(static_cast<size_t>(error_size) + 1, '\0');  // and the zero stringToUTF8 ends it with
  fetch_copy(a.body.data(), error.data());
  error.pop_back();
  a.error = error;
  return a;
}

void tweb_platform::drop_request(net_ticket ticket) {
  if (ticket != no_net_ticket) fetch_drop(static_cast<int>(ticket));
}
