// The board as web pages for a visitor: what the game is, PLAY IN YOUR
// BROWSER when the board serves the page, every table on the front page and
// a page per table, each run with links to watch it (and, on a daily table
// whose day is open, to race it) in the page; the daily's past days; one
// style of error page; robots.txt and the favicon. Every name is escaped.
#include <string>

#include "server/board_api.h"
#include "server/board_time.h"

namespace {

constexpr int front_page_lines = 10;
// Days of the daily climb linked from its tables, before the one shown.
constexpr int past_days_linked = 7;
constexpr const char* table_names[] = {"easy", "medium", "hard", "daily"};
constexpr const char* table_titles[] = {"EASY", "MEDIUM", "HARD", "DAILY CLIMB"};

const char page_head[] =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<link rel=\"icon\" type=\"image/png\" href=\"/favicon.ico\"><title>";
// Narrow screens drop the columns marked wide; long names wrap anywhere, so
// nothing scrolls sideways on a phone.
const char page_style[] =
    "</title><style>"
    "*{box-sizing:border-box}"
    "body{font-family:sans-serif;background:#00c;color:#fff;margin:0 auto;padding:1em;max-width:50em;"
    "line-height:1.4;overflow-wrap:break-word}"
    "a{color:#ff0}h1{font-size:1.7em;margin:.3em 0}h2{font-size:1.25em;margin:1.2em 0 .3em}"
    ".play{display:inline-block;background:#ff0;color:#00c;font-weight:bold;padding:.6em 1.2em;"
    "border-radius:.4em;text-decoration:none;font-size:1.15em;margin:.4em 0}"
    "table{border-collapse:collapse;width:100%}td,th{padding:.3em .45em;text-align:left;vertical-align:top}"
    "th{font-size:.8em;opacity:.85;white-space:nowrap}tr:nth-child(even) td{background:rgba(255,255,255,.08)}"
    ".num{text-align:right;white-space:nowrap}.name{overflow-wrap:anywhere;width:40%}.links "
    "a{margin-right:.6em;white-space:nowrap}"
    ".empty{font-style:italic;opacity:.85}.days a{margin-right:.7em;white-space:nowrap}"
    "@media (max-width:600px){.wide{display:none}body{padding:.6em}td,th{padding:.25em .25em}"
    "h1{font-size:1.4em}}"
    "</style></head><body>\n";
const char page_end[] = "</body></html>\n";
// No script, no frame around the page, pictures and styles of its own only.
const char page_policy[] =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

const char about_game[] =
    "<p>Zimbozar is an arcade climbing game: a monkey shoots its rope at the grab balls of an endless cave, "
    "swings and climbs while the water rises below, eating bananas for the energy the rope needs. Every run "
    "on these tables was played again by the board, frame by frame, before it was kept.</p>\n";

int index_of(const std::string& table) {
  for (int i = 0; i < 4; ++i)
    if (table == table_names[i]) return i;
  return 0;
}

std::string table_title(const std::string& table, const std::string& day) {
  return std::string(table_titles[index_of(table)]) + (day.empty() ? "" : " " + day);
}

std::string table_address(const std::string& table, const std::string& day) {
  return "/boards/" + table + (day.empty() ? "" : "?day=" + day);
}

std::string table_html(tboard& b, const std::string& table, const std::string& day, int limit) {
  const int64_t now = b.clock();
  const bool raceable = table == "daily" && day == day_of(now);
  const std::vector<tboard_line> lines = b.store.board(table, day, limit);
  if (lines.empty()) return "<p class=\"empty\">NO RUNS YET</p>\n";
  std::string html =
      "<table><tr><th class=\"num\">#</th><th>NAME</th><th class=\"num\">HEIGHT</th>"
      "<th class=\"num wide\">PLAYED</th><th>WHEN</th><th></th></tr>\n";
  for (const tboard_line& l : lines) {
    const std::string id = std::to_string(l.run_id);
    std::string links = "<a href=\"/play/#watch=" + id + "\">WATCH</a>";
    if (raceable) links += "<a href=\"/play/#race=" + id + "\">RACE</a>";
    links += "<a class=\"wide\" href=\"/v1/runs/" + id + "/replay\" download=\"run-" + id +
             ".zbr\" title=\"the replay file, for the desktop game\">FILE</a>";
    html += "<tr><td class=\"num\">" + std::to_string(l.place) + "</td><td class=\"name\">" + html_escape(l.name) +
            "</td><td class=\"num\">" + std::to_string(l.height) + "&nbsp;FT</td><td class=\"num wide\">" +
            play_time_text(l.frames) + "</td><td><time datetime=\"" + instant_text(l.received_ms) + "\">" +
            instant_for_visitors(l.received_ms, now) + "</time></td><td class=\"links\">" + links + "</td></tr>\n";
  }
  return html + "</table>\n";
}

// Links to the daily's days before the one shown (and back to today).
std::string past_days_html(tboard& b, const std::string& day) {
  const int64_t today = *parse_day(day_of(b.clock()));
  const int64_t shown = parse_day(day).value_or(today);
  std::string html = "<p class=\"days\">PAST DAYS: ";
  for (int64_t d = shown - 1; d >= shown - past_days_linked; --d)
    html += "<a href=\"" + table_address("daily", day_text(d)) + "\">" + day_text(d) + "</a>";
  if (shown != today) html += "<a href=\"" + table_address("daily", day_of(b.clock())) + "\">TODAY</a>";
  return html + "</p>\n";
}

std::string play_html(tboard& b) {
  if (!b.page || !b.page->serving()) return "";
  return "<p><a class=\"play\" href=\"/play/\">PLAY IN YOUR BROWSER</a></p>\n";
}

// A whole page as it is sent (also what the read cache keeps).
tresponse html_answer(int status, std::string page) {
  tresponse r;
  r.status = status;
  r.content_type = "text/html; charset=utf-8";
  r.body = std::move(page);
  // Names are escaped; should one ever slip through, it still runs nothing.
  r.headers.emplace_back("Content-Security-Policy", page_policy);
  return r;
}
tresponse html_answer(std::string page) { return html_answer(200, std::move(page)); }

tresponse html_page(int status, const std::string& title, const std::string& body) {
  return html_answer(status, std::string(page_head) + html_escape(title) + page_style + body + page_end);
}

// The minute an instant falls in, as a key: the pages' times read in minutes.
std::string minute_of(int64_t ms) { return std::to_string(ms / 60000); }

}  // namespace

// Works in one pass over the input, so an ampersand it writes is not escaped again: "<a&b" becomes
// "&lt;a&amp;b". Both kinds of quote are covered, which makes the result fit for attribute values.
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
  // Versions only rise, so their sum moves whenever any of the tables does;
  // the minute is in the key too, since the times read "3 MIN AGO".
  int64_t version = 0;
  for (const char* t : table_names) version += b.store.table_version(t, std::string(t) == "daily" ? today : "");
  const std::string what = "html /" + today + "/" + minute_of(b.clock());
  if (auto kept = b.reads->find(what, version)) return html_answer(std::move(*kept));
  std::string html = "<h1>ZIMBOZAR WORLD BOARD</h1>\n" + std::string(about_game) + play_html(b);
  for (const char* t : table_names) {
    const std::string table = t;
    const std::string day = table == "daily" ? today : "";
    html += "<h2><a href=\"" + table_address(table, day) + "\">" + table_title(table, day) + "</a></h2>\n";
    html += table_html(b, table, day, front_page_lines);
  }
  html += past_days_html(b, today);
  tresponse r = html_page(200, "Zimbozar world board", html);
  b.reads->keep(what, version, r.body);
  return r;
}

tresponse table_page(tboard& b, const std::string& table, const std::string& day) {
  const int64_t version = b.store.table_version(table, day);
  const std::string what = "html /boards/" + table + "/" + day + "/" + minute_of(b.clock());
  if (auto kept = b.reads->find(what, version)) return html_answer(std::move(*kept));
  const std::string title = table_title(table, day);
  std::string html = "<p><a href=\"/\">ALL TABLES</a></p>\n<h1>" + html_escape(title) + "</h1>\n" + play_html(b);
  html += table_html(b, table, day, board_line_limit);
  if (table == "daily") html += past_days_html(b, day);
  tresponse r = html_page(200, "Zimbozar world board: " + title, html);
  b.reads->keep(what, version, r.body);
  return r;
}

tresponse error_page(int status, const std::string& reason) {
  const std::string heading = status == 404 ? "NO SUCH PAGE" : "THE BOARD CANNOT ANSWER THIS";
  return html_page(status, "Zimbozar world board: " + heading,
                   "<h1>" + heading + "</h1>\n<p>" + html_escape(reason) + " (" + std::to_string(status) +
                       ")</p>\n<p><a href=\"/\">THE WORLD BOARD</a></p>\n");
}

tresponse robots_txt() {
  tresponse r;
  r.content_type = "text/plain; charset=utf-8";
  // The tables are for everyone; the replay files and the API are not worth
  // a crawler's time.
  r.body = "User-agent: *\nDisallow: /v1/\nAllow: /\n";
  return r;
}

tresponse favicon(tboard& b) {
  if (b.favicon_png.empty()) return error_page(404, "no icon");
  tresponse r;
  r.content_type = "image/png";
  r.body = b.favicon_png;
  r.headers.emplace_back("Cache-Control", "public, max-age=86400");
  return r;
}
