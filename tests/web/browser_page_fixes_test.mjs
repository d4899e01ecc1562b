// The page's own faults a new player met, each tried as they met it (Debian's
// chromium, headless, a 1280 x 800 window, a fresh profile each):
//   a click whose press and release fall in one frame is read where it was
//     on the canvas (not in the window's coordinates): on OPTIONS, a quick
//     click left of the middle on MUSIC VOLUME lowers it;
//   answering "Play Fullscreen?" with a click leaves the next TUTORIAL playing;
//   a click on the black bar beside the canvas does not pause it;
//   quitting (Cancel on the first question, Esc on the main menu, then OK on
//     the question whether to visit the maker's site when the build names
//     one, ZB_MAKER_URL in the environment) shows the page's goodbye, not an
//     error; a build without a site asks nothing;
//   leaving OPTIONS with Esc after FULL SCREEN= 1 does not turn full screen on
//     and off again with the same Esc (it comes with the next click);
//   a browser without WebGL 2 is told so on the page.
//   node --experimental-websocket browser_page_fixes_test.mjs URL OUT_DIR
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import {
  signature, wait_menu, differ, wait_frames, press, bad_console, text_lines, shown, button_at,
} from './page_reading.mjs';

const [url, out] = process.argv.slice(2);
const maker_url = process.env.ZB_MAKER_URL || '';
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}
async function moves(b, ms) {
  const before = await b.eval(signature);
  await sleep(ms);
  return differ(before, await b.eval(signature));
}
// The middle of the page's element in the window.
const read_prefs = (b) => b.eval("FS.readFile('/player/prefs.txt', { encoding: 'utf8' })").catch(() => '');

// A fresh page up to its first question.
async function fresh(options = {}) {
  const b = await tbrowser.start({ width: 1280, height: 800 });
  if (options.script) await b.send('Page.addScriptToEvaluateOnNewDocument', { source: options.script });
  await b.navigate(url);
  if (!await b.until('zimbozarPage.waitingForClick', 30000)) throw new Error('the page did not load');
  await b.click(640, 400);
  return b;
}
async function answer(b, label) {
  if (!await b.until(`(${button_at(label)}) !== null`, 20000)) throw new Error('no question');
  const [x, y] = await b.eval(button_at(label));
  await b.click(x, y);
}

async function run(what, body) {
  let b = null;
  try {
    b = await body();
  } catch (e) {
    check(false, `${what} ran to its end: ${e.stack || e}`);
  } finally {
    if (b) await b.close();
  }
}

// ---- the question answered by a click, the TUTORIAL, a click on the bar ----
await run('the tutorial after a click', async () => {
  const b = await fresh();
  await answer(b, 'No');
  check((await wait_menu(b, 7, 1)).ok, 'No, clicked, comes to the menu');
  await press(b, 'ArrowDown', 'ArrowDown');
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 30);
  check(await moves(b, 1000) > 10, 'the tutorial plays after the question was answered by a click');
  await b.click(30, 400);  // the black bar left of the canvas
  await wait_frames(b, 10);
  check(await moves(b, 1000) > 10, 'a click on the bar beside the canvas does not pause it');
  await b.screenshot(join(out, 'fixes-tutorial-after-bar-click.png'));
  check(bad_console(b).length === 0, `no console errors ${JSON.stringify(bad_console(b))}`);
  return b;
});

// ---- a quick click on OPTIONS, then full screen left with Esc ----
await run('OPTIONS', async () => {
  const b = await fresh();
  await answer(b, 'No');
  check((await wait_menu(b, 7, 1)).ok, 'the menu shows');
  await press(b, 'ArrowDown', 'ArrowDown', 3);
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 10);
  // FULL SCREEN= 1 (OPTIONS opens on it).
  await press(b, 'ArrowRight', 'ArrowRight');
  // MUSIC VOLUME= is the third line; the click stands 60 CSS pixels left of
  // the canvas's middle (the window's coordinates would put it 107 right).
  const lines = await b.eval(text_lines);
  const at = await b.eval(`(() => { const cv = document.getElementById('canvas'), r = cv.getBoundingClientRect();
    const l = ${JSON.stringify(lines)}[3]; return [r.left + r.width / 2 - 60, r.top + (l.top + l.bottom) / 2 * r.height / cv.height]; })()`);
  await b.mouse('mouseMoved', at[0], at[1]);
  await b.mouse('mousePressed', at[0], at[1]);
  await b.mouse('mouseReleased', at[0], at[1]);
  await wait_frames(b, 6);
  await b.screenshot(join(out, 'fixes-options-clicked.png'));
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 4)).ok, 'Esc leaves OPTIONS');
  const music = Number((await read_prefs(b)).split('\r\n')[2]);
  check(music === 5, `a quick click left of the middle lowered MUSIC VOLUME from 6 (${music})`);
  await sleep(300);
  check(await b.eval('zimbozarPage.fullscreenAsked') === 0 && await b.eval('document.fullscreenElement === null'),
        'Esc that left OPTIONS with FULL SCREEN= 1 asked for no full screen');
  await b.click(640, 400);
  check(await b.until('document.fullscreenElement === document.documentElement', 10000),
        'the next click puts the page in full screen');
  return b;
});

// ---- every way of quitting ends on the page's goodbye ----
for (const [what, how] of [
  ['Cancel on the first question', async (b) => answer(b, 'Cancel')],
  [maker_url ? 'Esc on the main menu, then OK' : 'Esc on the main menu, asking nothing without a site', async (b) => {
    await answer(b, 'No');
    await wait_menu(b, 7, 1);
    await press(b, 'Escape', 'Escape');
    if (maker_url) {
      await answer(b, 'OK');
    } else if (await b.until(`(${button_at('OK')}) !== null`, 2000)) {
      throw new Error('a question, from a build without a maker\'s site');
    }
  }],
]) {
  await run(what, async () => {
    const b = await fresh();
    await how(b);
    const ended = await b.until(shown('ended'), 10000);
    await sleep(300);
    const problem = await b.eval(`${shown('problem')} ? document.getElementById('problem').textContent : ''`);
    check(ended && problem === '', `${what} shows the goodbye and no problem (${JSON.stringify(problem)})`);
    return b;
  });
}

// ---- no WebGL 2 ----
await run('no WebGL 2', async () => {
  const b = await fresh({ script: `(() => { const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest); }; })()` });
  await answer(b, 'No');
  const said = await b.until(`${shown('problem')} && /WebGL 2/.test(document.getElementById('problem').textContent)`, 20000);
  check(said && !await b.eval(shown('ended')), 'a browser without WebGL 2 is told it lacks WebGL 2, with no goodbye ' +
        JSON.stringify(await b.eval("[document.getElementById('problem').textContent, " + shown('ended') + ']')));
  await b.screenshot(join(out, 'fixes-no-webgl2.png'));
  return b;
});

console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
