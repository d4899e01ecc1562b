// The board as web pages: every table on the front page, and a page per
// table, each line with a link to its replay. Every name is escaped.
#include <string>

#include "server/board_api.h"
#include "server/board_time.h"

namespace {

constexpr int front_page_lines = 10;
constexpr const char* table_names[] = {"easy", "medium", "hard", "daily"};

const char page_head[] =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
const char page_style[] =
    "</title><style>body{font-family:sans-serif;background:#00c;color:#fff;margin:2em}"
    "a{color:#ff0}table{border-collapse:collapse}td,th{padding:.2em .8em;text-align:left}"
    "</style></head><body>\n";

std::string table_html(tboard& b, const std::string& table, const std::string& day, int limit) {
  std::string html =
      "<table><tr><th>place</th><th>name</th><th>height (ft)</th><th>frames</th><th>when</th>"
      "<th>replay</th></tr>\n";
  for (const tboard_line& l : b.store.board(table, day, limit)) {
    const std::string id = std::to_string(l.run_id);
    html += "<tr><td>" + std::to_string(l.place) + "</td><td>" + html_escape(l.name) + "</td><td>" +
            std::to_string(l.height) + "</td><td>" + std::to_string(l.frames) + "</td><td>" +
            instant_text(l.received_ms) + "</td><td><a href=\"/v1/runs/" + id + "/replay\" download=\"run-" + id +
            ".zbr\">run " + id + "</a></td></tr>\n";
  }
  return html + "</table>\n";
}

tresponse html_page(std::string body) {
  tresponse r;
  r.content_type = "text/html; charset=utf-8";
  r.body = std::move(body);
  return r;
}

}  // namespace

std::string html_escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

tresponse front_page(tboard& b) {
  const std::string today = day_of(b.clock());
  // Versions only rise, so their sum moves whenever any of the tables does.
  int64_t version = 0;
  for (const char* t : table_names) version += b.store.table_version(t, std::string(t) == "daily" ? today : "");
  const std::string what = "html /" + today;
  if (auto kept = b.reads->find(what, version)) return html_page(std::move(*kept));
  std::string html = std::string(page_head) + "Zimbozar world board" + page_style + "<h1>Zimbozar world board</h1>\n";
  for (const char* t : table_names) {
    const std::string table = t;
    const std::string day = table == "daily" ? today : "";
    html += "<h2><a href=\"/boards/" + table + "\">" + table + (day.empty() ? "" : " " + day) + "</a></h2>\n";
    html += table_html(b, table, day, front_page_lines);
  }
  html += "</body></html>\n";
  b.reads->keep(what, version, html);
  return html_page(std::move(html));
}

tresponse table_page(tboard& b, const std::string& table, const std::string& day) {
  const int64_t version = b.store.table_version(table, day);
  const std::string what = "html /boards/" + table + "/" + day;
  if (auto kept = b.reads->find(what, version)) return html_page(std::move(*kept));
  const std::string title = "Zimbozar world board: " + table + (day.empty() ? "" : " " + day);
  std::string html =
      std::string(page_head) + title + page_style + "<h1>" + title + "</h1>\n<p><a href=\"/\">all tables</a></p>\n";
  html += table_html(b, table, day, board_line_limit);
  html += "</body></html>\n";
  b.reads->keep(what, version, html);
  return html_page(std::move(html));
}
