// ONLINE in the page against a real world board (zimbozar-board on
// 127.0.0.1, behind online_site.py, which serves the page at /play/ as a
// board does): a #watch= link of a run sent by another player plays that
// run's replay to its end and the menu follows; links to no run, to a board
// answering nonsense and to a damaged replay each say so and the menu comes,
// nothing of the player's lost; ONLINE is turned on through its consent
// screen, the key a non-extractable Web Crypto key in IndexedDB; with the
// board stopped a run waits in the page's outbox across reloads and is
// delivered once the board is back, exactly once; a #race= link of a daily
// run starts a try of the day's climb with it as the ghost, and a #race= of
// an EASY run says it cannot be raced.
//   node --experimental-websocket browser_online_test.mjs BUILD_DIR PAGE_DIR OUT_DIR WORK_DIR
import { spawn, execFileSync } from 'node:child_process';
import { generateKeyPairSync, sign, createPublicKey } from 'node:crypto';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tbrowser, sleep } from './cdp.mjs';
import { wait_menu, wait_frames, press, bad_console, frames, text_lines } from './page_reading.mjs';

const [build, page, out, work] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++; else failures++;
}

const free_port = () => new Promise((ok) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => ok(p)); });
});

// ---- the board, the site, another player's runs ----
let board = null, board_port = 0;
async function start_board(port) {
  board = spawn('./zimbozar-board', ['--listen', `127.0.0.1:${port}`, '--data', join(work, 'board')],
                { cwd: build, stdio: ['ignore', 'pipe', 'ignore'] });
  let said = '';
  board.stdout.on('data', (d) => { said += d; });
  for (let i = 0; i < 100; i++) {
    const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
    if (m) { board_port = Number(m[1]); return; }
    await sleep(100);
  }
  throw new Error('the board did not start');
}
async function stop_board() {
  const gone = new Promise((r) => { board.once('exit', r); setTimeout(r, 5000); });
  board.kill('SIGTERM');
  await gone;
  board = null;
}
const board_url = () => `http://127.0.0.1:${board_port}`;
const board_get = async (path) => (await fetch(board_url() + path, { signal: AbortSignal.timeout(5000) })).json();

// Another player's key, signing as the game's clients do.
const other = generateKeyPairSync('ed25519');
const other_public = createPublicKey(other.privateKey).export({ format: 'der', type: 'spki' }).subarray(-32).toString('base64');
async function signed(method, path, body) {
  const r = await fetch(board_url() + path, {
    method, body: body.length ? body : undefined, signal: AbortSignal.timeout(30000),
    headers: { 'X-Zimbozar-Key': other_public, 'X-Zimbozar-Signature': sign(null, body, other.privateKey).toString('base64'),
               'Content-Type': 'application/octet-stream' },
  });
  return { status: r.status, json: await r.json() };
}
function autopilot_run(seed, name, file) {
  execFileSync('./autopilot', ['--difficulty', '1', '--seed', String(seed), '--frames', '600', '--name', name, '--replay', file],
               { cwd: build, stdio: 'ignore' });
  return readFileSync(file);
}
const replay_check = (file) => execFileSync('./replay-check', [file], { cwd: build, encoding: 'utf8' }).trim();

mkdirSync(work, { recursive: true });
await start_board(0);
const native_file = join(work, 'native.zbr');
const native_bytes = autopilot_run(3, 'NATIVE', native_file);
const native_checked = replay_check(native_file);
const native_frames = Number(/frames=(\d+)/.exec(native_checked)[1]);
const sent = await signed('POST', '/v1/runs', native_bytes);
check(sent.status >= 200 && sent.status < 300 && sent.json.id > 0, `another player's run is on the board (${JSON.stringify(sent.json)})`);
const native_id = sent.json.id;

const site_port = await free_port();
const site = spawn('python3', [join(here, 'online_site.py'), String(site_port), page, board_url(), String(native_id)],
                   { stdio: 'ignore' });
const play = `http://127.0.0.1:${site_port}/play/index.html`;
for (let i = 0; i < 50; i++) {
  try { if ((await fetch(play)).ok) break; } catch {}
  await sleep(100);
}

const b = await tbrowser.start();
const file = (path) => b.eval(`FS.analyzePath('${path}').exists ? FS.readFile('${path}', { encoding: 'utf8' }) : ''`);
const said = (text) => b.console.some((m) => m.text.includes(text));
const canvas_png = "document.getElementById('canvas').toDataURL('image/png').split(',')[1]";
const keep_canvas = async (name) => writeFileSync(join(out, name), Buffer.from(await b.eval(canvas_png), 'base64'));
// Opens the page at the link and starts the game (the first visit answers
// the first-run question).
async function open(hash, first = false) {
  await b.navigate('about:blank');  // a new hash alone would not load the page again
  await sleep(100);
  await b.navigate(play + hash);
  const t0 = Date.now();
  if (!await b.until('zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead', 30000)) throw new Error('the page did not load');
  await b.click(512, 300);
  if (first) {
    await b.until("document.getElementById('question').style.display === 'flex'", 20000);
    await b.key('KeyN', 'n');
  }
  return t0;
}
try {
  // ---- #watch= of another player's run ----
  const opened = await open(`#watch=${native_id}`, true);
  const replay_url = `/v1/runs/${native_id}/replay`;
  check(await b.until(`zimbozarOnline.taken.some((t) => t.url.endsWith('${replay_url}') && t.status === 200)`, 30000),
        'the page fetched the linked run\'s replay from the board it was served by');
  const taken_frame = await frames(b);
  await wait_frames(b, 1);
  const first_frame_ms = Date.now() - opened;
  console.log(`     from opening the link to the replay's first frame: ${first_frame_ms} ms (with the test's click)`);
  await wait_frames(b, 120);
  await keep_canvas('watch.png');
  check(said(`watching RUN ${native_id}, NATIVE`), 'the replay plays under the player\'s name and height');
  const back = await wait_menu(b, 7, 1, 300000);
  const shown = (await frames(b)) - taken_frame;
  check(back.ok && shown >= native_frames, `the replay plays to its end and the menu follows (${shown} frames shown for ${native_frames} recorded)`);
  check(!said('DID NOT END AS IT WAS RECORDED') && /match=1/.test(native_checked),
        `the page's replay ends as the native replay-check says (${native_checked})`);
  const prefs = await file('/player/prefs.txt');

  // ---- bad links: each says so, and the menu comes ----
  for (const [hash, words, shot] of [
    ['#watch=987654321', 'THERE IS NO RUN 987654321 ON THE BOARD', 'link-no-run.png'],
    ['#watch=900000001', 'MADE NO SENSE', 'link-nonsense.png'],
    ['#watch=900000002', 'THE REPLAY OF RUN 900000002 IS DAMAGED', 'link-damaged.png'],
    [`#race=${native_id}`, 'IS NOT A DAILY CLIMB', 'link-race-easy.png'],
  ]) {
    await open(hash);
    const told = await b.until(`zimbozarPage.frames > 0`, 20000) && await (async () => {
      for (let i = 0; i < 300 && !said(words); i++) await sleep(100);
      return said(words);
    })();
    // The message stands alone in the middle of the screen, in a colour
    // that can be seen.
    let shown = false;
    for (let i = 0; i < 40 && !shown; i++) {
      const lines = await b.eval(text_lines);
      shown = lines.length === 1 && lines[0].top > 300 && lines[0].bottom < 450 && Math.max(...lines[0].rgb) > 60;
      if (!shown) await sleep(100);
    }
    await keep_canvas(shot);
    const menu = await wait_menu(b, 7, 1, 60000);
    check(told && shown && menu.ok, `${hash}: "${words}" on the screen (seen: ${shown}), then the menu (${shot})`);
  }
  check(await file('/player/prefs.txt') === prefs, 'the bad links lost nothing: prefs.txt is as it was');

  // ---- ONLINE on through its consent screen ----
  await press(b, 'ArrowDown', 'ArrowDown', 3);  // OPTIONS
  check((await wait_menu(b, 7, 4)).ok, 'OPTIONS is highlighted');
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 10);
  await press(b, 'ArrowUp', 'ArrowUp');  // round to ONLINE, the last line
  await press(b, 'Enter', 'Enter');      // the ONLINE screen
  await wait_frames(b, 10);
  await press(b, 'ArrowRight', 'ArrowRight');  // ON: the consent question
  await wait_frames(b, 10);
  await keep_canvas('online-consent.png');
  await press(b, 'Enter', 'Enter');
  check(await b.until("FS.analyzePath('/player/player.key').exists", 20000), 'consenting makes the player\'s key');
  await wait_frames(b, 10);
  await keep_canvas('online-on.png');
  const key_text = await file('/player/player.key');
  const names = await b.eval('zimbozarOnline.keptKeyNames()');
  check(/^ZIMBOZAR PLAYER KEY 1\nWEBCRYPTO [0-9a-f]{32}\n$/.test(key_text) && names.length === 1 && key_text.includes(names[0]),
        `player.key names the one key kept in IndexedDB (${JSON.stringify(key_text)}, ${JSON.stringify(names)})`);
  check(await b.eval('zimbozarOnline.key(1) && zimbozarOnline.key(1).privateKey.extractable === false'),
        'the secret half is a non-extractable CryptoKey');
  check(/ONLINE=1/.test(await file('/player/online.txt')), 'online.txt says ONLINE is on');
  await press(b, 'Escape', 'Escape');
  await press(b, 'Escape', 'Escape');
  const daily_menu = await wait_menu(b, 8, 5);  // DAILY CLIMB under PLAY: OPTIONS is the fifth
  await keep_canvas('online-menu.png');
  check(daily_menu.ok, `the main menu has DAILY CLIMB now (${JSON.stringify(daily_menu.state)})`);

  // ---- the board stopped: a run waits in the outbox across reloads ----
  await stop_board();
  const page_run = autopilot_run(4, 'WEBRUN', join(work, 'webrun.zbr'));
  const writes = await b.eval('zimbozarPage.writesBack');
  await b.eval(`(() => { if (!FS.analyzePath('/player/outbox').exists) FS.mkdir('/player/outbox');
    FS.writeFile('/player/outbox/run-000000000000001.zbr', new Uint8Array(${JSON.stringify(Array.from(page_run))}));
    zimbozarPage.keepPlayerFiles(); return true; })()`);
  await b.until(`zimbozarPage.writesBack > ${writes}`, 10000);
  await open('');
  check(await b.until("/TRIES=[1-9]/.test(FS.analyzePath('/player/outbox/pause.txt').exists ? " +
                      "FS.readFile('/player/outbox/pause.txt', { encoding: 'utf8' }) : '')", 30000),
        'with the board down the run is tried and waits');
  await sleep(500);
  await open('');
  check(await b.eval("FS.readdir('/player/outbox').includes('run-000000000000001.zbr')"), 'the run still waits after a reload');
  await start_board(board_port);
  // The next try comes once the pause after the failed ones is over (5 and
  // 10 s).
  await open('');
  check(await b.until("!FS.readdir('/player/outbox').includes('run-000000000000001.zbr')", 60000),
        'once the board is back the run leaves the outbox');
  await sleep(1000);
  await open('');
  const easy = await board_get('/v1/boards/easy');
  const lines = (easy.lines || easy.runs || easy.table || []).filter((l) => l.name === 'WEBRUN');
  check(lines.length === 1 && !(await b.eval("FS.readdir('/player/outbox').includes('run-000000000000001.zbr')")),
        `the run is on the board's EASY table exactly once after another reload (${JSON.stringify(lines)})`);

  // ---- #race= of a daily run ----
  const today = await signed('POST', '/v1/daily/start', Buffer.alloc(0));
  const daily_bytes = autopilot_run(today.json.seed, 'NATIVE', join(work, 'daily.zbr'));
  // The board takes a daily run no sooner after its start than it takes to
  // play (600 frames at 63 a second).
  await sleep(10500);
  const daily = await signed('POST', '/v1/runs', daily_bytes);
  check(daily.json.table === 'daily', `another player's run of today's climb is on the daily table (${JSON.stringify(daily.json)})`);
  await open(`#race=${daily.json.id}`);
  const racing = await (async () => {
    for (let i = 0; i < 300 && !said('racing a run of'); i++) await sleep(100);
    return said('racing a run of');
  })();
  await wait_frames(b, 90);
  await keep_canvas('race.png');
  check(racing, `#race= of today's run starts a try with it as the ghost`);
  // The board's 404 for a run that is not there and the site's 502 while
  // the board is down are answers the test asked for.
  const errors = bad_console(b).filter((t) => !/status of (404|502)/.test(t));
  check(errors.length === 0, `no console errors ${JSON.stringify(errors)}`);
} catch (e) {
  check(false, `the online browser test ran to its end: ${e.stack || e}`);
} finally {
  await b.close();
  site.kill('SIGTERM');
  if (board) await stop_board();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
