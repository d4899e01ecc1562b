// online.txt and player.key: what is read, what is damaged and set aside,
// and the key's permissions and signatures.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/online.h"
#include "app/online_file.h"
#include "app/player_key.h"
#include "game/replay_file.h"
#include "support/headless_fixture.h"

namespace fs = std::filesystem;

namespace {

using online_files_test = headless_folder_test;

// Binary mode puts the bytes on disk as given, so \r\n and \xff arrive unchanged. Opening
// truncates whatever the file held, and the temporary stream closes at the end of the statement,
// so the text is complete before the next read.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(online_files_test, SettingsAreReadOrSetAside) {
  // Differs from the boards written in the rows, so a row can tell a kept default from a value
  // read: without a BOARD line the result is this address, with "BOARD=" it is the empty string.
  const std::string def = "https://board.example.org";
  struct tcase {
    const char* what;
    const char* text;  // null: no file
    bool on;
    const char* board;
    bool damaged;
  };
  // Damage is judged for the whole file: "ONLINE=1" followed by a bad line still expects ONLINE
  // off and the default board, not the part read before the damage. An unknown name with a value
  // is no damage.
  const tcase cases[] = {
      {"no file", nullptr, false, "https://board.example.org", false},
      {"on", "ONLINE=1\nBOARD=http://127.0.0.1:8080\n", true, "http://127.0.0.1:8080", false},
      {"off, Windows line ends", "ONLINE=0\r\nBOARD=https://b.test/\r\n", false, "https://b.test/", false},
      {"no board line keeps the build's", "ONLINE=1\n", true, "https://board.example.org", false},
      {"an empty board is none", "ONLINE=1\nBOARD=\n", true, "", false},
      {"a later version's setting", "ONLINE=1\nGLOW=3\n", true, "https://board.example.org", false},
      {"a line without =", "ONLINE=1\nnonsense\n", false, "https://board.example.org", true},
      {"ONLINE neither 0 nor 1", "ONLINE=yes\n", false, "https://board.example.org", true},
      {"a board that is no address", "BOARD=ftp://x\n", false, "https://board.example.org", true},
      {"bytes that are not text", "ONLINE=1\n\x01\x02\xff", false, "https://board.example.org", true},
      {"far too long", nullptr, false, "https://board.example.org", true},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(online_file_path);
    // The rows share one folder. A file set aside by an earlier damaged row would otherwise still
    // be there and fail the check of the next sound one.
    fs::remove(std::string(online_file_path) + set_aside_suffix);
    if (c.text) write(online_file_path, c.text);
    // Null text with damaged set is the "far too long" row: its file is 5000 letters A, built here
    // rather than spelt out in the table.
    if (!c.text && c.damaged) write(online_file_path, std::string(5000, 'A'));
    std::string note;
    const tonline_settings s = read_online_settings(online_file_path, def, note);
    EXPECT_EQ(s.on, c.on);
    EXPECT_EQ(s.board, c.board);
    EXPECT_EQ(!note.empty(), c.damaged);
    EXPECT_EQ(fs::exists(std::string(online_file_path) + set_aside_suffix), c.damaged);
    // A sound file stays in place, a damaged one is gone from its old name, and reading a missing
    // file does not create it.
    EXPECT_EQ(fs::exists(online_file_path), c.text && !c.damaged);
  }
}

TEST_F(online_files_test, SettingsSurviveAWriteAndARead) {
  const tonline_settings s{true, "http://127.0.0.1:9/"};
  ASSERT_TRUE(write_online_settings(online_file_path, s));
  std::string note;
  // The default passed is empty, so the board compared below can only have come from the file.
  const tonline_settings back = read_online_settings(online_file_path, "", note);
  EXPECT_TRUE(note.empty());
  EXPECT_EQ(back.on, s.on);
  EXPECT_EQ(back.board, s.board);
}

TEST_F(online_files_test, TheKeyIsTheOwnersAloneAndSignsExactBytes) {
  const tplayer_key k = tplayer_key::make();
  ASSERT_TRUE(k.valid());
  ASSERT_TRUE(save_player_key(player_key_path, k));
  struct stat st {};
  ASSERT_EQ(::stat(player_key_path, &st), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions: read
  // and write for the owner, nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A key file someone made readable by others is made owner-only again.
  ::chmod(player_key_path, 0644);
  tplayer_key back;
  std::string note;
  EXPECT_EQ(load_player_key(player_key_path, back, note), tkey_state::loaded);
  // st still holds the values from before the chmod, so the file must be asked again; loading
  // alone has to have restored the mode.
  ASSERT_EQ(::stat(player_key_path, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(back.public_b64(), k.public_b64());
  EXPECT_NE(tplayer_key::make().public_b64(), k.public_b64());

  const std::string body = "replay bytes";
  unsigned char pk[32], sig[64];
  size_t n = 0;
  const std::string kb = k.public_b64(), sb = k.sign_b64(body);
  // The key and the signature are standard base64 with padding. The buffers are exactly the sizes
  // of an Ed25519 public key and signature, and libsodium returns nonzero when the decoded bytes
  // would not fit or a character is not base64.
  ASSERT_EQ(sodium_base642bin(pk, 32, kb.data(), kb.size(), nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL), 0);
  ASSERT_EQ(sodium_base642bin(sig, 64, sb.data(), sb.size(), nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL), 0);
  EXPECT_EQ(crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(body.data()), body.size(), pk), 0);
  // Same length as the signed text, with only the last letter changed, so a refusal can only come
  // from the content.
  const std::string other = "replay bytez";
  EXPECT_NE(crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(other.data()), other.size(), pk),
            0);
}

TEST_F(online_files_test, ADamagedKeyIsSetAsideAndANewOneMadeWhenAsked) {
  // Four kinds of damage: an empty file, a right heading over text that is not base64, a right
  // heading over valid base64 that decodes to only three bytes, and no heading at all.
  for (const char* text : {"", "ZIMBOZAR PLAYER KEY 1\nnot base64!\n", "ZIMBOZAR PLAYER KEY 1\nAAAA\n", "junk"}) {
    SCOPED_TRACE(text);
    write(player_key_path, text);
    tplayer_key k;
    std::string note;
    EXPECT_EQ(load_player_key(player_key_path, k, note), tkey_state::damaged);
    EXPECT_FALSE(k.valid());
    EXPECT_NE(note.find("player.key"), std::string::npos);
    EXPECT_FALSE(fs::exists(player_key_path));
    EXPECT_TRUE(fs::exists(std::string(player_key_path) + set_aside_suffix));
  }
  // The application carries on: the notes say so, ONLINE is off, and
  // turning it on makes a new key.
  write(player_key_path, "junk");
  // This file is sound and asks for ONLINE, so the inactive state below comes from the damaged
  // key, and the single note is the key's.
  write(online_file_path, "ONLINE=1\nBOARD=http://b.test\n");
  tonline online;
  online.load();
  EXPECT_FALSE(online.active());
  EXPECT_TRUE(online.needs_consent());
  EXPECT_EQ(online.take_notes().size(), 1u);
  EXPECT_TRUE(online.set_on(true));
  EXPECT_TRUE(online.active());
  EXPECT_TRUE(fs::exists(player_key_path));
}

TEST_F(online_files_test, TheSecretHalfIsNeverSent) {
  tonline online;
  online.load();
  online.settings.board = "http://b.test";
  ASSERT_TRUE(online.set_on(true));
  std::ifstream in(player_key_path);
  std::string heading, seed;
  std::getline(in, heading);
  std::getline(in, seed);
  // The second line of player.key is the secret. Were it read as empty, find would match it at
  // position 0 of any string and the checks below would mean nothing.
  ASSERT_FALSE(seed.empty());
  treplay r;
  r.name = "FAY";
  r.game_version = game_version();
  r.add_frame(treplay_input{});
  ASSERT_TRUE(online.keep_run(r));
  hp.board = [](const tnet_request&) -> std::optional<tnet_answer> { return tnet_answer{}; };
  for (int i = 0; i < 5; ++i) online.between_frames();
  // Without at least one request the loop below would pass having looked at nothing.
  ASSERT_FALSE(hp.requests().empty());
  for (const tnet_request& req : hp.requests()) {
    // The search is for the secret as the file spells it, in bodies and header values alike.
    EXPECT_EQ(req.body.find(seed), std::string::npos);
    for (const auto& [name, value] : req.headers) EXPECT_EQ(value.find(seed), std::string::npos) << name;
  }
}

}  // namespace

namespace {

// The GHOST line: a file without one (an older version's) means the day's
// best; a value that is none of the three is damage.
TEST_F(online_files_test, TheGhostLineIsReadOrSetAside) {
  struct tcase {
    const char* what;
    const char* text;
    tghost_choice ghost;
    bool damaged;
  };
  // The GHOST line may stand before or after ONLINE, and its words are matched in capitals only. A
  // refused value gives the same choice as a missing line, so only the note tells the two apart.
  const tcase cases[] = {
      {"an older file without it", "ONLINE=1\nBOARD=http://b.test\n", tghost_choice::best_of_day, false},
      {"the day's best", "ONLINE=1\nGHOST=BEST\n", tghost_choice::best_of_day, false},
      {"the player's own", "ONLINE=1\nGHOST=MINE\n", tghost_choice::my_best, false},
      {"none", "GHOST=OFF\r\nONLINE=0\r\n", tghost_choice::off, false},
      {"a value of no choice", "ONLINE=1\nGHOST=SOMETIMES\n", tghost_choice::best_of_day, true},
      {"lower case", "ONLINE=1\nGHOST=off\n", tghost_choice::best_of_day, true},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(std::string(online_file_path) + set_aside_suffix);
    write(online_file_path, c.text);
    std::string note;
    const tonline_settings s = read_online_settings(online_file_path, "", note);
    EXPECT_EQ(s.ghost, c.ghost);
    EXPECT_EQ(!note.empty(), c.damaged);
  }
  // Each choice must come back from its own written line; best_of_day alone would also pass if the
  // line were never written.
  for (const tghost_choice g : {tghost_choice::best_of_day, tghost_choice::my_best, tghost_choice::off}) {
    tonline_settings s{true, "http://127.0.0.1:9/"};
    s.ghost = g;
    ASSERT_TRUE(write_online_settings(online_file_path, s));
    std::string note;
    const tonline_settings back = read_online_settings(online_file_path, "", note);
    EXPECT_TRUE(note.empty());
    EXPECT_EQ(back.ghost, g);
    EXPECT_EQ(back.on, true);
    EXPECT_EQ(back.board, s.board);
  }
}

// The order is best of the day, my best, off. A step of 1 from the last wraps to the first, -1
// from the first wraps to the last, and 0 stays put.
TEST_F(online_files_test, TheGhostChoicesGoRoundBothWays) {
  EXPECT_EQ(next_ghost_choice(tghost_choice::best_of_day, 1), tghost_choice::my_best);
  EXPECT_EQ(next_ghost_choice(tghost_choice::my_best, 1), tghost_choice::off);
  EXPECT_EQ(next_ghost_choice(tghost_choice::off, 1), tghost_choice::best_of_day);
  EXPECT_EQ(next_ghost_choice(tghost_choice::best_of_day, -1), tghost_choice::off);
  EXPECT_EQ(next_ghost_choice(tghost_choice::my_best, 0), tghost_choice::my_best);
  // These are the words for the player, not those of online.txt, which has BEST and MINE for the
  // first two; changing one set must leave the other alone.
  EXPECT_STREQ(ghost_choice_text(tghost_choice::best_of_day), "BEST OF THE DAY");
  EXPECT_STREQ(ghost_choice_text(tghost_choice::my_best), "MY BEST");
  EXPECT_STREQ(ghost_choice_text(tghost_choice::off), "OFF");
}

}  // namespace
