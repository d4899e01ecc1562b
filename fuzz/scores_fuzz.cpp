// scores.txt as a player's disk may hold it: any bytes at all. Every table
// keeps ten entries, names stay single lines no longer than the line cap,
// inserting a result still works, and the saved tables read back the same.
#include "app/app.h"
#include "app/scores.h"
#include "fuzz_support.h"
#include "platform/streams.h"

namespace {

void fill_defaults(tapp& app) {
  for (auto& table : app.score_tables) {
    table.clear();
    fill_default_scores(table);
  }
}

bool one_line(const std::string& name) {
  return name.size() <= tfile_reader::max_line_length &&
         name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zb_fuzz;
  folder();
  tinstalled_platform platform;
  write_file("scores.txt", data, size);

  tapp app;
  fill_defaults(app);
  app.load_scores();
  for (const auto& table : app.score_tables) {
    check(table.size() == table_entries, "every table holds ten entries after reading");
    for (const auto& entry : table) {
      check(entry != nullptr, "every entry exists after reading");
      check(one_line(entry->name), "a name read is one line within the cap");
    }
  }
  check(platform.hp.dialogs().empty(), "reading scores.txt reports nothing");

  insert_score("FUZZ", 123, app.score_tables[medium_table]);
  check(app.score_tables[medium_table].size() == table_entries, "an insertion keeps ten entries");
  app.save_scores();

  tapp again;
  fill_defaults(again);
  again.load_scores();
  for (int t = 0; t < score_table_count; ++t)
    for (int i = 0; i < table_entries; ++i) {
      const tscore& a = *app.score_tables[t][i];
      const tscore& b = *again.score_tables[t][i];
      check(a.name == b.name && a.score == b.score, "saved tables read back the same");
    }
  return 0;
}
