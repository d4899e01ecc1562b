// What the board writes about a request that the request's sender chooses:
// the route a request is counted under (a bounded set, so no sender can
// grow /metrics by inventing paths) and the access log's escaping (no
// sender can write a line of their own into the log).
#include <gtest/gtest.h>

#include <set>

#include "server/access_log.h"
#include "server/board_metrics.h"

namespace {

TEST(board_labels, a_path_is_counted_under_its_route_pattern) {
  const struct {
    const char* path;
    const char* route;
  } cases[] = {
      {"/", "/"},
      {"/healthz", "/healthz"},
      {"/metrics", "/metrics"},
      {"/v1/board", "/v1/board"},
      {"/v1/runs", "/v1/runs"},
      {"/v1/runs/12", "/v1/runs/{id}"},
      {"/v1/runs/12/replay", "/v1/runs/{id}/replay"},
      {"/v1/runs/12/replay/more", "other"},
      {"/v1/runs/", "other"},
      {"/v1/boards/easy", "/v1/boards/{table}"},
      {"/v1/boards/easy/x", "other"},
      {"/boards/daily", "/boards/{table}"},
      {"/v1/players/me", "/v1/players/me"},
      {"/v1/players/you", "other"},
      {"/healthz/", "other"},
      {"/play", "/play"},
      {"/play/", "/play/{file}"},
      {"/play/zimbozar.3f2a.wasm", "/play/{file}"},
      {"/robots.txt", "/robots.txt"},
      {"", "other"},
  };
  for (const auto& c : cases) EXPECT_EQ(route_pattern(c.path), c.route) << c.path;
  std::set<std::string> routes, methods;
  for (int k = 0; k < 1000; ++k) {
    routes.insert(route_pattern("/v1/runs/" + std::to_string(k) + "/x" + std::to_string(k)));
    routes.insert(route_pattern("/v1/boards/t" + std::to_string(k)));
    routes.insert(route_pattern("/play/f" + std::to_string(k) + ".js"));
    methods.insert(counted_method("M" + std::to_string(k)));
  }
  EXPECT_EQ(routes, (std::set<std::string>{"other", "/v1/boards/{table}", "/play/{file}"}));
  EXPECT_EQ(methods, std::set<std::string>{"other"});
}

TEST(board_labels, the_access_log_escapes_what_the_sender_wrote) {
  const struct {
    std::string text, logged;
  } cases[] = {
      {"/v1/boards/easy", "/v1/boards/easy"},
      {"/a\nb", "/a\\x0ab"},
      {"/a\r\nFORGED 200", "/a\\x0d\\x0aFORGED\\x20200"},
      {std::string("/a\0b", 4), "/a\\x00b"},
      {"/\x1b[31mred", "/\\x1b[31mred"},
      {"/caf\xc3\xa9", "/caf\\xc3\\xa9"},
      {"/\"quoted\"\\", "/\\x22quoted\\x22\\x5c"},
  };
  for (const auto& c : cases) EXPECT_EQ(log_escaped(c.text), c.logged);
  const std::string line = access_line({"127.0.0.1", "GET", "/x\ny", 404, 25, 0.25});
  EXPECT_EQ(line, "127.0.0.1 GET /x\\x0ay 404 25 0.2ms");
}

}  // namespace
