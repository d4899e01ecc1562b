// The board's pages in a real browser, as a visitor on a phone and on a
// desktop meets them: a real zimbozar-board on a free port of 127.0.0.1
// serving the web build's page at /play/. Each page fits the screen's width
// (nothing scrolls sideways), shows no error in the console (the pages'
// Content-Security-Policy included), and PLAY IN YOUR BROWSER opens the game,
// loaded from the board (gzip, the wasm's content type), to its main menu.
//   node --experimental-websocket browser_board_test.mjs BUILD_DIR BUILD_WEB_DIR OUT_DIR
// Screenshots go to OUT_DIR.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import { wait_menu, bad_console } from './page_reading.mjs';

const [build, web, out] = process.argv.slice(2);
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// The board, its address read from its first line (at most 20 s).
async function start_board(data) {
  const board = spawn(join(build, 'zimbozar-board'),
    ['--listen', '127.0.0.1:0', '--data', data, '--workers', '1', '--page', join(web, 'page')],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  let said = '';
  board.stdout.on('data', (d) => { said += d; });
  for (let i = 0; i < 200 && !/127\.0\.0\.1:(\d+)\//.test(said); i++) await sleep(100);
  const m = said.match(/127\.0\.0\.1:(\d+)\//);
  if (!m) throw new Error(`the board did not start: ${said}`);
  return { board, address: `http://127.0.0.1:${m[1]}` };
}

// How far the page reaches past the screen's width, in CSS pixels.
const overflow = `document.documentElement.scrollWidth - window.innerWidth`;

const screens = [
  { name: 'phone', width: 390, height: 844, scale: 3, mobile: true },
  { name: 'desktop', width: 1280, height: 900, scale: 1, mobile: false },
];
const pages = [
  { name: 'front', path: '/', has: 'PLAY IN YOUR BROWSER' },
  { name: 'daily', path: '/boards/daily', has: 'PAST DAYS' },
  { name: 'easy', path: '/boards/easy', has: 'NO RUNS YET' },
  { name: 'missing', path: '/nothing/here', has: 'NO SUCH PAGE' },
];

const data = mkdtempSync(join(tmpdir(), 'zimbozar-board-'));
const { board, address } = await start_board(data);
let b = null;
try {
  b = await tbrowser.start({ width: 1280, height: 900 });
  for (const s of screens) {
    await b.send('Emulation.setDeviceMetricsOverride',
      { width: s.width, height: s.height, deviceScaleFactor: s.scale, mobile: s.mobile });
    if (s.mobile) await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    for (const p of pages) {
      await b.navigate(address + p.path);
      const shown = await b.until(`document.readyState === 'complete' && document.body &&
        document.body.innerText.includes(${JSON.stringify(p.has)})`, 15000);
      check(shown, `${s.name}: ${p.path} says ${p.has}`);
      // Laid out at the screen's own width (a page without the viewport's
      // meta line is laid out 980 px wide on a phone and shown shrunk).
      const laid_out = await b.eval('window.innerWidth');
      check(laid_out === s.width, `${s.name}: ${p.path} is laid out ${laid_out} px wide`);
      const past = await b.eval(overflow);
      check(past <= 0, `${s.name}: ${p.path} fits the width (${past} px past it)`);
      // A missing page's own 404 is the one message the browser gives.
      const errors = bad_console(b).filter((e) => !(p.name === 'missing' && /status of 404/.test(e)));
      check(errors.length === 0, `${s.name}: ${p.path} without console errors ${errors.join(' | ')}`);
      await b.screenshot(join(out, `board-${p.name}-${s.name}.png`));
    }
  }
  await b.send('Emulation.clearDeviceMetricsOverride');
  await b.send('Emulation.setTouchEmulationEnabled', { enabled: false });

  // The front page's button opens the game, served by the board.
  await b.navigate(address + '/');
  await b.until(`document.querySelector('a.play')`, 15000);
  await b.eval(`document.querySelector('a.play').click()`);
  check(await b.until(`location.pathname === '/play/'`, 15000), 'PLAY IN YOUR BROWSER opens /play/');
  check(await b.until('window.zimbozarPage && zimbozarPage.waitingForClick', 60000),
    'the game served by the board loads to its start screen');
  await b.click(512, 300);
  check(await b.until("document.getElementById('question').style.display === 'flex'", 20000),
    'and, clicked, asks its first question');
  await b.key('KeyN', 'n');
  check((await wait_menu(b, 7, 1)).ok, 'then shows its main menu');
  check(bad_console(b).length === 0, `the game from the board without console errors ${bad_console(b).join(' | ')}`);
  await b.screenshot(join(out, 'board-play.png'));
} finally {
  if (b) await b.close();
  board.kill('SIGTERM');
  await new Promise((done) => { board.on('exit', done); setTimeout(done, 5000); });
  rmSync(data, { recursive: true, force: true });
}
console.log(`${passes} checks passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
