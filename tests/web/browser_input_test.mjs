// The page's own ways of input and output in a real browser (Debian's
// chromium, headless, over the DevTools protocol), on a fresh profile:
//   full screen   answering Yes to "Play Fullscreen?" puts the page in full
//                 screen (the answer is the player's gesture the browser asks
//                 for), FULL SCREEN= 0 in OPTIONS takes it out;
//   a controller  a standard-mapping pad, put in place of the browser's own
//                 before the page loads, walks the menus as on the desktop:
//                 the d-pad and the left stick move the highlight, A enters,
//                 B goes back;
//   F12           saves the frame as a PNG download named as the desktop names
//                 its screenshots, of the canvas's size, showing what the
//                 canvas shows, and the browser does nothing else with the key.
//   node --experimental-websocket browser_input_test.mjs URL OUT_DIR
// OUT_DIR keeps a screenshot of OPTIONS and the picture F12 downloaded.
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import { signature, wait_menu, lit, differ, wait_frames, bad_console } from './page_reading.mjs';

const [url, out] = process.argv.slice(2);
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// The pad: what navigator.getGamepads gives the page, set by the test
// (testPad.button(i, down), testPad.axis(i, value)); testPad.reads counts the
// page's looks at it.
const fake_pad = `(() => {
  const rest = () => ({ pressed: false, touched: false, value: 0 });
  const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, rest) };
  window.testPad = {
    reads: 0,
    button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; },
    axis(i, value) { pad.axes[i] = value; pad.timestamp += 1; },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true,
    value: function () { window.testPad.reads += 1; return [pad, null, null, null]; } });
})()`;
// The standard mapping's places.
const pad = { a: 0, b: 1, up: 12, down: 13, left: 14, left_y: 1 };

// Holds the pad's input until the page has read it in a few frames, then
// lets go the same way: one press, as a player's thumb makes it.
async function hold(b, set, release) {
  for (const js of [set, release]) {
    await b.eval(js);
    const reads = await b.eval('testPad.reads');
    await b.until(`testPad.reads >= ${reads + 3}`, 20000);
    await wait_frames(b, 2);
  }
}
const tap = (b, i) => hold(b, `testPad.button(${i}, true)`, `testPad.button(${i}, false)`);
const push = (b, i, value) => hold(b, `testPad.axis(${i}, ${value})`, `testPad.axis(${i}, 0)`);

// The width and height a PNG file says it has, or null when it is no PNG.
function png_size(bytes) {
  const magic = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(magic) || bytes.toString('latin1', 12, 16) !== 'IHDR') return null;
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}
// The grey signature (page_reading's) of a PNG, decoded by the page.
const png_signature = (bytes) => `(async () => {
  const img = new Image(); img.src = 'data:image/png;base64,${bytes.toString('base64')}'; await img.decode();
  const c = document.createElement('canvas'); c.width = 64; c.height = 48;
  const g = c.getContext('2d'); g.drawImage(img, 0, 0, 64, 48);
  const d = g.getImageData(0, 0, 64, 48).data; const s = [];
  for (let i = 0; i < d.length; i += 4) s.push((d[i] + d[i + 1] + d[i + 2]) / 3 | 0);
  return s; })()`;

const downloads = mkdtempSync(join(tmpdir(), 'zimbozar-downloads-'));
const b = await tbrowser.start();
try {
  await b.send('Page.addScriptToEvaluateOnNewDocument', { source: fake_pad });
  await b.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await b.navigate(url);
  check(await b.until('zimbozarPage.waitingForClick', 30000), 'the page loads with the test pad in place');
  await b.click(512, 300);
  check(await b.until("document.getElementById('question-text').textContent === 'Play Fullscreen?'", 20000),
        'the first run asks "Play Fullscreen?"');

  // ---- full screen: Yes, by its key ----
  await b.key('KeyY', 'y');
  const full = await b.until('document.fullscreenElement === document.documentElement', 10000);
  check(full && await b.eval('zimbozarPage.fullscreenAsked') === 1,
        `Yes puts the page in full screen at once (asked ${await b.eval('zimbozarPage.fullscreenAsked')} times, ` +
        `the screen ${await b.eval('`${screen.width}x${screen.height}`')}, the window ${await b.eval('`${innerWidth}x${innerHeight}`')})`);

  // ---- the controller in the menus ----
  check((await wait_menu(b, 7, 1)).ok, 'the menu shows on PLAY');
  check(await b.eval('testPad.reads') > 0, `the page reads the pad (${await b.eval('testPad.reads')} reads)`);
  const moves = [
    ['the d-pad\'s Down moves the highlight to TUTORIAL', () => tap(b, pad.down), 2],
    ['the left stick pushed down moves it on', () => push(b, pad.left_y, 0.9), 3],
    ['a stick pushed less than half way does not', () => push(b, pad.left_y, 0.4), 3],
    ['the d-pad\'s Down again: OPTIONS', () => tap(b, pad.down), 4],
  ];
  for (const [what, move, highlighted] of moves) {
    await move();
    const seen = await wait_menu(b, 7, highlighted);
    check(seen.ok, `${what} (${JSON.stringify(seen.state)})`);
  }
  const menu = await b.eval(signature);
  await tap(b, pad.a);
  await wait_frames(b, 20);
  check(differ(menu, await b.eval(signature)) > 100, 'A enters OPTIONS');
  await b.screenshot(join(out, 'pad-options.png'));
  // OPTIONS opens on FULL SCREEN= 1: Left makes it 0, and leaving puts it in
  // force.
  await tap(b, pad.left);
  await tap(b, pad.b);
  check(full && await b.until('document.fullscreenElement === null', 10000),
        'the d-pad\'s Left on FULL SCREEN, then B, leaves full screen');
  check((await wait_menu(b, 7, 4)).ok, 'B comes back to the menu on OPTIONS');
  for (let i = 0; i < 3; i++) await tap(b, pad.up);
  check((await wait_menu(b, 7, 1)).ok, 'the d-pad\'s Up three times comes back to PLAY');
  await tap(b, pad.a);
  check((await wait_menu(b, 4, 2)).ok, 'A on PLAY opens the difficulty menu on EASY');
  await tap(b, pad.b);
  check((await wait_menu(b, 7, 1)).ok, 'B comes back to the main menu');

  // ---- F12 ----
  await b.eval(`(() => { window.f12 = [];
    addEventListener('keydown', (e) => { if (e.key === 'F12') f12.push(e.defaultPrevented); }); return true; })()`);
  const key = { code: 'F12', key: 'F12', windowsVirtualKeyCode: 123, nativeVirtualKeyCode: 123 };
  await b.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
  const shown = await b.eval(signature);
  await b.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  check(JSON.stringify(await b.eval('f12')) === '[true]', 'the page keeps F12 from the browser');
  let files = [];
  for (let i = 0; i < 200 && files.length === 0; i++) {
    files = readdirSync(downloads).filter((f) => f.endsWith('.png'));
    if (files.length === 0) await sleep(100);
  }
  check(files.length === 1 && /^zimbozar-\d{8}-\d{6}\.png$/.test(files[0]),
        `F12 downloads one picture named as on the desktop (${JSON.stringify(readdirSync(downloads))})`);
  check(await b.eval("document.getElementById('note').textContent") === 'SCREENSHOT SAVED', 'the page says it is saved');
  if (files.length === 1) {
    const bytes = readFileSync(join(downloads, files[0]));
    copyFileSync(join(downloads, files[0]), join(out, 'f12-download.png'));  // kept for a look
    const size = png_size(bytes);
    const canvas = await b.eval("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
    check(JSON.stringify(size) === JSON.stringify(canvas), `it is a PNG of the canvas's size (${size}, the canvas ${canvas})`);
    const picture = await b.eval(png_signature(bytes));
    // The highlight's colour drifts between the frames; the rest is the same.
    check(lit(picture) > 100 && differ(picture, shown) < 60,
          `it shows the menu on the canvas (${lit(picture)} of 3072 cells lit, ${differ(picture, shown)} differ from the canvas)`);
  }
  check(bad_console(b).length === 0, `no console errors ${JSON.stringify(bad_console(b))}`);
} catch (e) {
  check(false, `the input test ran to its end: ${e.stack || e}`);
} finally {
  await b.close();
  rmSync(downloads, { recursive: true, force: true });
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
