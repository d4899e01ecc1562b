// The rule by which a run is a copy of an earlier one (server/run_fingerprint.h),
// on fingerprints made by hand: which checkpoints count and which do not.
#include <gtest/gtest.h>

#include "server/run_fingerprint.h"

namespace {

// A run on level 7 whose own play begins at checkpoint 2 and whose height was
// reached at checkpoint 20, with 40 checkpoints 100, 101, ...
trun_fingerprint owner() {
  trun_fingerprint f;
  f.seed = 7;
  f.difficulty = 1;
  f.frames = 40 * 63 + 30;
  f.final_hash = 999;
  f.own_from = 2;
  f.height_at = 20;
  for (uint64_t k = 0; k < 40; ++k) f.checkpoints.push_back(100 + k);
  return f;
}

// The owner's game changed from checkpoint `from` on.
trun_fingerprint changed_from(size_t from, trun_fingerprint f = owner()) {
  for (size_t k = from; k < f.checkpoints.size(); ++k) f.checkpoints[k] += 5000;
  f.final_hash += 5000;
  return f;
}

// The owner's run with one thing edited.
template <class F>
trun_fingerprint owner_with(F edit, trun_fingerprint f = owner()) {
  edit(f);
  return f;
}

TEST(board_copy_rule, which_agreement_makes_a_copy) {
  const struct {
    const char* what;
    trun_fingerprint later;
    bool copy;
  } cases[] = {
      {"the same game", owner(), true},
      {"the same game, ended otherwise after its last checkpoint", owner_with([](trun_fingerprint& f) {
         f.final_hash = 1;
         f.frames += 10;
       }),
       true},
      {"changed eleven seconds into its play", changed_from(2 + 11), true},
      {"changed at its tenth second", changed_from(2 + 9), false},
      {"changed where its play begins", changed_from(2), false},
      {"on another seed", owner_with([](trun_fingerprint& f) { f.seed = 8; }), false},
      {"another difficulty", owner_with([](trun_fingerprint& f) { f.difficulty = 2; }), false},
      {"its own play beginning a second later", owner_with([](trun_fingerprint& f) { f.own_from = 3; }), false},
      {"its height at its 5th checkpoint, changed after it",
       owner_with([](trun_fingerprint& f) { f.height_at = 5; }, changed_from(6)), true},
      {"its height at its 5th checkpoint, changed at it",
       owner_with([](trun_fingerprint& f) { f.height_at = 5; }, changed_from(5)), false},
      {"a shorter run that agrees as far as it goes", owner_with([](trun_fingerprint& f) {
         f.checkpoints.resize(6);
         f.height_at = 5;
       }),
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(same_game(c.later, owner()), c.copy) << c.what;
}

TEST(board_copy_rule, a_run_with_no_play_of_its_own_is_a_copy_only_of_the_same_whole_game) {
  trun_fingerprint waiting = owner();
  waiting.own_from = -1;
  waiting.height_at = -1;
  trun_fingerprint early = owner();
  early.height_at = 1;  // its height came before its own play showed
  for (const trun_fingerprint& f : {waiting, early}) {
    EXPECT_TRUE(same_game(f, f));
    trun_fingerprint later_end = f;
    later_end.final_hash += 1;
    EXPECT_FALSE(same_game(later_end, f));
    trun_fingerprint longer = f;
    longer.frames += 1;
    EXPECT_FALSE(same_game(longer, f));
    EXPECT_FALSE(same_game(changed_from(30, f), f));
  }
}

TEST(board_copy_rule, checkpoints_keep_every_bit_in_the_store) {
  const std::vector<uint64_t> hashes = {0, 1, 0x8000000000000000ull, 0xffffffffffffffffull, 0x0123456789abcdefull};
  EXPECT_EQ(checkpoints_of(checkpoint_bytes(hashes)), hashes);
  EXPECT_EQ(checkpoint_bytes(hashes).size(), 8 * hashes.size());
  EXPECT_EQ(checkpoint_of_height(0), -1);
  EXPECT_EQ(checkpoint_of_height(62), -1);
  EXPECT_EQ(checkpoint_of_height(63), 0);
  EXPECT_EQ(checkpoint_of_height(125), 0);
  EXPECT_EQ(checkpoint_of_height(126), 1);
}

}  // namespace
