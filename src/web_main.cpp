// The web page's entry: the game runs on the web backend, with the media
// packed beside the page and the player's files in the browser's storage
// (platform/web). The page has started it after the player's first click,
// so sound may play.
#include "app/app.h"
#include "platform/web/web_platform.h"

int main() {
  tweb_platform platform;
  install_platform(&platform);
  tapp app;
  app.run();
  // run() ends the process itself; should it ever return, end normally.
  platform.end_process(0);
}
