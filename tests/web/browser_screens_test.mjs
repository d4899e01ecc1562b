// The page's other screens in a real browser, as a player walks them: the
// tutorial plays and Esc leaves it, the CONTROLS help, OPTIONS with its ASSIST
// and key screens, the credits, a HARD game, and the game that waits while the
// page has lost the focus and carries on at the next key.
//   node --experimental-websocket browser_screens_test.mjs URL OUT_DIR
// Screenshots go to OUT_DIR.
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import { signature, wait_menu, differ, frames, wait_frames, press, bad_console } from './page_reading.mjs';

const [url, out] = process.argv.slice(2);
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// Enter on the highlighted item, then the screen it opens once it has been
// drawn for a few frames.
async function open(b, from) {
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 10);
  return differ(from, await b.eval(signature));
}

// Whether the canvas changes within the time: a moving game or tutorial does
// within a second; a waiting one does not.
async function moves(b, ms) {
  const before = await b.eval(signature);
  await sleep(ms);
  return differ(before, await b.eval(signature));
}

// The white pixels in the middle of the canvas, where a waiting game writes
// "PAUSED" and how to carry on.
const white_in_middle = `(() => {
  const cv = document.getElementById('canvas'); const W = cv.width >> 1, H = cv.height >> 2;
  const c = document.createElement('canvas'); c.width = W; c.height = H;
  const g = c.getContext('2d', { willReadFrequently: true });
  g.drawImage(cv, W >> 1, cv.height * 0.3, W, H, 0, 0, W, H);
  const d = g.getImageData(0, 0, W, H).data; let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i] >= 250 && d[i + 1] >= 250 && d[i + 2] >= 250) n++;
  return n; })()`;

const b = await tbrowser.start();
try {
  await b.navigate(url);
  check(await b.until('zimbozarPage.waitingForClick', 30000), 'the start screen asks for a click');
  await b.click(512, 300);
  check(await b.until("document.getElementById('question').style.display === 'flex'", 20000),
        'the first run asks its question');
  await b.key('KeyN', 'n');
  check((await wait_menu(b, 7, 1)).ok, 'the main menu shows on PLAY');
  const menu = await b.eval(signature);

  // ---- the tutorial: a recorded game that plays by itself ----
  await press(b, 'ArrowDown', 'ArrowDown');
  check((await wait_menu(b, 7, 2)).ok, 'Down highlights TUTORIAL');
  check(await open(b, menu) > 100, 'Enter on TUTORIAL leaves the menu');
  await wait_frames(b, 60);
  check(await moves(b, 1000) > 10, 'the tutorial plays');
  await b.screenshot(join(out, 'tutorial.png'));
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 2)).ok, 'Esc leaves the tutorial for the menu on TUTORIAL');

  // ---- the CONTROLS help ----
  await press(b, 'ArrowDown', 'ArrowDown');
  check((await wait_menu(b, 7, 3)).ok, 'Down highlights CONTROLS');
  check(await open(b, await b.eval(signature)) > 100, 'Enter on CONTROLS shows the keys');
  await b.screenshot(join(out, 'controls-help.png'));
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 3)).ok, 'Esc comes back to the menu on CONTROLS');

  // ---- OPTIONS, ASSIST and the player's keys ----
  await press(b, 'ArrowDown', 'ArrowDown');
  check((await wait_menu(b, 7, 4)).ok, 'Down highlights OPTIONS');
  check(await open(b, await b.eval(signature)) > 100, 'Enter on OPTIONS opens the options');
  await press(b, 'ArrowDown', 'ArrowDown', 4);  // FULL SCREEN, RESOLUTION, MUSIC, SOUNDS, then ASSIST
  const options = await b.eval(signature);
  check(await open(b, options) > 100, 'Enter on ASSIST= opens the ASSIST screen');
  await b.screenshot(join(out, 'assist.png'));
  await press(b, 'Escape', 'Escape');
  await wait_frames(b, 10);
  check(differ(options, await b.eval(signature)) < 100, 'Esc comes back to the options');
  await press(b, 'ArrowDown', 'ArrowDown');  // CONTROLS=
  check(await open(b, await b.eval(signature)) > 100, 'Enter on CONTROLS= opens the screen of the player\'s keys');
  await b.screenshot(join(out, 'keys.png'));
  await press(b, 'Escape', 'Escape');
  await wait_frames(b, 10);
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 4)).ok, 'Esc twice comes back to the menu on OPTIONS');

  // ---- the credits ----
  await press(b, 'ArrowDown', 'ArrowDown');
  check((await wait_menu(b, 7, 5)).ok, 'Down highlights CREDITS');
  check(await open(b, await b.eval(signature)) > 100, 'Enter on CREDITS shows them');
  await b.screenshot(join(out, 'credits.png'));
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 5)).ok, 'Esc comes back to the menu on CREDITS');

  // ---- a HARD game, and the page losing the focus ----
  await press(b, 'ArrowUp', 'ArrowUp', 4);
  check((await wait_menu(b, 7, 1)).ok, 'Up comes back to PLAY');
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 4, 2)).ok, 'Enter on PLAY opens the difficulty menu on EASY');
  await press(b, 'ArrowDown', 'ArrowDown', 2);
  check((await wait_menu(b, 4, 4)).ok, 'Down twice highlights HARD');
  check(await open(b, await b.eval(signature)) > 100, 'Enter on HARD starts a game');
  await wait_frames(b, 30);
  check(await moves(b, 1000) > 10, 'the HARD game moves: the monkey falls and the water rises');
  const playing_white = await b.eval(white_in_middle);
  await b.eval("window.dispatchEvent(new FocusEvent('blur')), true");
  await sleep(500);
  await b.screenshot(join(out, 'paused.png'));
  const paused_white = await b.eval(white_in_middle);
  check(paused_white > playing_white + 1000,
        `the waiting game says so in white over its last frame (${paused_white} white pixels, ${playing_white} in play)`);
  const waited = await moves(b, 1500);
  check(waited === 0, `the game waits while the page has lost the focus (${waited} cells changed in 1.5 s)`);
  const shown = await frames(b);
  await press(b, 'KeyX', 'x');
  check(await b.until(`zimbozarPage.frames > ${shown + 30}`, 20000), 'a key carries on');
  check(await moves(b, 1000) > 10, 'the game moves again');
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 4, 4)).ok, 'Esc ends the game; the difficulty menu comes back on HARD');
  check(bad_console(b).length === 0, `no console errors ${JSON.stringify(bad_console(b))}`);
} finally {
  await b.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
