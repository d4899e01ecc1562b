// The quit poll and the goodbye sequence.
#include <gtest/gtest.h>

#include "platform/maker.h"
#include "platform/quit.h"
#include "support/headless_fixture.h"

namespace {

class quit_test : public headless_test {};

TEST_F(quit_test, PollDoesNothingWithoutARequest) {
  hp.open_display(640, 480, false);
  poll_quit();
  EXPECT_TRUE(hp.display_open());
  EXPECT_TRUE(hp.dialogs().empty());
  EXPECT_FALSE(hp.ended());
}

TEST_F(quit_test, ARequestClosesTheDisplayOffersTheSiteAndEndsWithStatus0) {
  struct tcase {
    bool confirm;
    size_t urls;
  };
  for (const tcase& c : {tcase{true, 1}, tcase{false, 0}}) {
    // A fresh platform for each case, so the counts of dialogs, closings and opened addresses
    // start at zero.
    theadless_platform p;
    install_platform(&p);
    p.open_display(1024, 768, false);
    // The answer must be queued before the poll, because the question is asked and answered inside
    // poll_quit.
    p.queue_confirm(c.confirm);
    p.request_quit();
    try {
      poll_quit();
      // Reached only if poll_quit returns; on the headless platform the end of the process arrives
      // as a thrown tprocess_end that carries the status.
      ADD_FAILURE() << "the process should have ended";
    } catch (const tprocess_end& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_FALSE(p.display_open());
    EXPECT_EQ(p.display_close_count(), 1);
    ASSERT_EQ(p.dialogs().size(), 1u);
    EXPECT_EQ(p.dialogs()[0].kind, tdialog_kind::confirm);
    EXPECT_EQ(p.dialogs()[0].text, "Visit " + maker_site() + " for more cool games?");
    ASSERT_EQ(p.urls_opened().size(), c.urls);
    if (c.urls) {
      EXPECT_EQ(p.urls_opened()[0], maker_url());
    }
  }
  // Each p is destroyed when its pass of the loop ends, so the fixture's own platform is installed
  // again before anything else uses it.
  install_platform(&hp);
}

TEST_F(quit_test, TheRequestIsReadOnce) {
  hp.request_quit();
  EXPECT_THROW(poll_quit(), tprocess_end);
  // The poll took the request even though it left by an exception, so a second reading finds none.
  EXPECT_FALSE(hp.take_quit_request());
}

// A packager may build without the maker's address; the question then goes.
TEST_F(quit_test, TheSiteIsOfferedOnlyWithAnAddress) {
  struct tcase {
    std::string url;
    bool answer;
    size_t dialogs;
    size_t urls;
  };
  // The last case queues a yes and still expects no dialog: without an address the question is
  // skipped, not merely declined.
  for (const tcase& c : {tcase{"https://maker.example.org", true, 1, 1},
                         tcase{"https://maker.example.org", false, 1, 0}, tcase{"", true, 0, 0}}) {
    theadless_platform p;
    install_platform(&p);
    p.queue_confirm(c.answer);
    offer_maker_site("maker.example.org", c.url);
    EXPECT_EQ(p.dialogs().size(), c.dialogs) << "address '" << c.url << "'";
    ASSERT_EQ(p.urls_opened().size(), c.urls) << "address '" << c.url << "'";
    if (c.urls) {
      EXPECT_EQ(p.urls_opened()[0], c.url);
    }
  }
  install_platform(&hp);
}

TEST_F(quit_test, TheMakerIsOursNotAThirdParty) {
  EXPECT_FALSE(maker_site().empty());
  // An empty address is a valid build, and the checks below would fail on it, so they are skipped.
  if (maker_url().empty()) GTEST_SKIP() << "built without the maker's address";
  EXPECT_NE(maker_url().find(maker_site()), std::string::npos);
  // rfind from position 0 can match only at the very start, so this tests the prefix and accepts
  // both http and https.
  EXPECT_EQ(maker_url().rfind("http", 0), 0u);
}

TEST_F(quit_test, TheShownAddressHasNoScheme) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"https://zimbozar.example.org", "zimbozar.example.org"},
      {"http://example.org/games/", "example.org/games/"},
      {"example.org", "example.org"},
      {"", ""},
  };
  // Only the scheme goes: a path and its closing slash stay, and an address without a scheme comes
  // back unchanged.
  for (const auto& c : cases) EXPECT_EQ(address_without_scheme(c.url), c.shown) << c.url;
}

}  // namespace
