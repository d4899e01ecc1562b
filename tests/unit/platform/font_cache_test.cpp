// The font cache answers for the file as it is now: the same relative name
// in another working folder, or a font file removed since it was first
// loaded, is not answered with the old font.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/font_atlas.h"
#include "support/headless_fixture.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Two different TrueType faces, when this machine has them.
struct tfaces {
  fs::path a, b;
};
tfaces two_faces() {
  const fs::path game = fs::absolute(test_font_path());
  const fs::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return {game, fs::exists(bold) && fs::absolute(game) != bold ? bold : fs::path()};
}

TEST(font_cache_test, AFontRemovedSinceItWasLoadedNoLongerLoads) {
  const tfaces faces = two_faces();
  ASSERT_FALSE(faces.a.empty()) << "no TrueType font on this machine";
  tscoped_temp_dir dir(false);
  fs::create_directory("media");
  fs::copy_file(faces.a, "media/font.ttf");
  EXPECT_NE(shared_font_atlas("media/font.ttf", 128, false), nullptr);
  fs::remove("media/font.ttf");
  EXPECT_EQ(shared_font_atlas("media/font.ttf", 128, false), nullptr);
}

TEST(font_cache_test, TheSameNameInAnotherFolderIsItsOwnFont) {
  const tfaces faces = two_faces();
  if (faces.a.empty() || faces.b.empty()) GTEST_SKIP() << "needs two TrueType faces";
  double widths[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    tscoped_temp_dir dir(false);
    fs::create_directory("media");
    fs::copy_file(i == 0 ? faces.a : faces.b, "media/font.ttf");
    const auto atlas = shared_font_atlas("media/font.ttf", 128, false);
    ASSERT_NE(atlas, nullptr);
    widths[i] = atlas->text_width("ZIMBOZAR 1234");
  }
  EXPECT_NE(widths[0], widths[1]);
}

}  // namespace
