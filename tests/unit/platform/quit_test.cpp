// The quit poll and the goodbye sequence.
#include <gtest/gtest.h>

#include "platform/maker.h"
#include "platform/quit.h"
#include "support/headless_fixture.h"

namespace {

// Tests that install a local platform must put hp back before they finish, because the local one
// is destroyed at the end of each loop pass.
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
  // Each answer gets a fresh platform, so the close count, dialogs and opened addresses start from
  // nothing and one case can't add to the next.
  for (const tcase& c : {tcase{true, 1}, tcase{false, 0}}) {
    theadless_platform p;
    install_platform(&p);
    p.open_display(1024, 768, false);
    // The answer is queued first because the question is asked inside poll_quit, which doesn't
    // return here.
    p.queue_confirm(c.confirm);
    p.request_quit();
    // On the headless platform the end of the process arrives as a thrown tprocess_end. Catching
    // it gives access to the status and lets the checks below look at what happened before the
    // end.
    try {
      poll_quit();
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
  install_platform(&hp);
}

TEST_F(quit_test, TheRequestIsReadOnce) {
  hp.request_quit();
  EXPECT_THROW(poll_quit(), tprocess_end);
  // The poll has already taken the request, so asking again finds none even though the poll left
  // by an exception.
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
  // The last case queues a yes and still expects no dialog and no opened address, so it is the
  // empty address that suppresses the question, not the player's answer.
  for (const tcase& c : {tcase{"https://maker.example.org", true, 1, 1},
                         tcase{"https://maker.example.org", false, 1, 0}, tcase{"", true, 0, 0}}) {
    theadless_platform p;
    install_platform(&p);
    p.queue_confirm(c.answer);
    // Called directly, with no quit requested, so it returns normally and nothing has to be
    // caught.
    offer_maker_site("maker.example.org", c.url);
    EXPECT_EQ(p.dialogs().size(), c.dialogs) << "address '" << c.url << "'";
    ASSERT_EQ(p.urls_opened().size(), c.urls) << "address '" << c.url << "'";
    if (c.urls) {
      EXPECT_EQ(p.urls_opened()[0], c.url);
    }
  }
  install_platform(&hp);
}

// The site asked about is the one a packager names, else the address's host;
// a build without an address names no site and asks nothing on quit.
TEST_F(quit_test, TheSiteIsNamedByThePackagerOrByTheAddressHost) {
  const struct {
    const char* site;
    const char* url;
    const char* named;
    size_t dialogs;
  } cases[] = {
      {"Games of Ours", "https://games.example.net/zimbozar", "Games of Ours", 1},
      {"", "https://games.example.net/zimbozar", "games.example.net", 1},
      {"", "http://games.example.net", "games.example.net", 1},
      {"", "", "", 0},
  };
  for (const auto& c : cases) {
    set_maker(c.site, c.url);
    EXPECT_EQ(maker_site(), c.named) << c.url;
    EXPECT_EQ(maker_url(), c.url);
    theadless_platform p;
    install_platform(&p);
    p.queue_confirm(false);
    p.request_quit();
    EXPECT_THROW(poll_quit(), tprocess_end) << c.url;
    ASSERT_EQ(p.dialogs().size(), c.dialogs) << c.url;
    if (c.dialogs) {
      EXPECT_EQ(p.dialogs()[0].text, std::string("Visit ") + c.named + " for more cool games?");
    }
    EXPECT_EQ(p.end_status(), 0) << c.url;
  }
  install_platform(&hp);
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
  for (const auto& c : cases) EXPECT_EQ(address_without_scheme(c.url), c.shown) << c.url;
}

}  // namespace
