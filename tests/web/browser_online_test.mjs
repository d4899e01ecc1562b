// ONLINE in the page against a real world board (zimbozar-board on
// 127.0.0.1, behind online_site.py, which serves the page at /play/ as a
// board does): a #watch= link of a run sent by another player plays that
// run's replay to its end and the menu follows; links to no run, to a board
// answering nonsense or not at all and to a damaged replay each say so and the menu comes,
// nothing of the player's lost; ONLINE is turned on through its consent
// screen, the key a non-extractable Web Crypto key in IndexedDB; with the
// board stopped a run waits in the page's outbox across reloads and is
// delivered once the board is back, exactly once; a #race= link of a daily
// run starts a try of the day's climb with it as the ghost, and a #race= of
// an EASY run says it cannot be raced; a game played in the page by a
// player's hand reaches the board's EASY table with the height the page
// kept, and WORLD shows it with the other player's; DAILY CLIMB climbs
// beside the day's best.
//   node --experimental-websocket browser_online_test.mjs BUILD_DIR PAGE_DIR OUT_DIR WORK_DIR
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import { wait_menu, wait_frames, press, bad_console, frames, text_lines, read_scores, height_of } from './page_reading.mjs';
import { tboard, start_site } from './online_board.mjs';
import { scored_game } from './climbing_hand.mjs';

const [build, page, out, work] = process.argv.slice(2);
let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passes++; else failures++;
}

mkdirSync(work, { recursive: true });
const board = new tboard(build, join(work, 'board'));
await board.start();
const native_file = join(work, 'native.zbr');
const native_bytes = board.autopilot_run(3, 'NATIVE', native_file);
const native_checked = board.replay_check(native_file);
const native_frames = Number(/frames=(\d+)/.exec(native_checked)[1]);
const sent = await board.signed('POST', '/v1/runs', native_bytes);
check(sent.status >= 200 && sent.status < 300 && sent.json.id > 0, `another player's run is on the board (${JSON.stringify(sent.json)})`);
const native_id = sent.json.id;
const site = await start_site(page, board, native_id);
const play = site.url;

const b = await tbrowser.start();
const file = (path) => b.eval(`FS.analyzePath('${path}').exists ? FS.readFile('${path}', { encoding: 'utf8' }) : ''`);
const said = (text) => b.console.some((m) => m.text.includes(text));
const canvas_png = "document.getElementById('canvas').toDataURL('image/png').split(',')[1]";
const keep_canvas = async (name) => writeFileSync(join(out, name), Buffer.from(await b.eval(canvas_png), 'base64'));
// How many of the board's days (GET /v1/daily) the page has taken; the card
// of the day asks for one before each try of the daily climb.
const days_taken = "zimbozarOnline.taken.filter((t) => t.url.endsWith('/v1/daily') && t.status === 200).length";
// Once the card of the day is up (the page took one more day than before),
// Enter starts the try.
async function through_daily_card(before) {
  check(await b.until(`${days_taken} > ${before}`, 30000), 'the card of the day asked the board for its day');
  await wait_frames(b, 20);
  await press(b, 'Enter', 'Enter');
}

// Opens the page at the link and starts the game (the first visit answers
// the first-run question).
async function open(hash, first = false) {
  await b.navigate('about:blank');  // a new hash alone would not load the page again
  await sleep(100);
  await b.navigate(play + hash);
  const t0 = Date.now();
  if (!await b.until('zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead', 30000)) throw new Error('the page did not load');
  await b.click(512, 300);
  // The menus follow the pointer: out of their way, the keys drive them.
  await b.mouse('mouseMoved', 1000, 8);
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
    ['#watch=900000002', 'THE REPLAY OF RUN 900000002 CANNOT BE READ', 'link-damaged.png'],
    ['#watch=900000003', 'THE BOARD DID NOT ANSWER IN TIME', 'link-silent.png'],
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

  // ---- a game played in the page goes to the board's EASY table ----
  await press(b, 'ArrowUp', 'ArrowUp', 4);  // PLAY
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 4, 2)).ok, 'PLAY opens the difficulty menu on EASY');
  const scored = await scored_game(b, 'WEBHAND', 14, out);
  const page_height = height_of(await read_scores(b), 'WEBHAND');
  check(scored.height > 0 && page_height === scored.height, `the player's hand climbed and named its score (${scored.height} ft)`);
  let on_board = [];
  for (let i = 0; i < 120 && on_board.length === 0; i++) {
    on_board = ((await board.get('/v1/boards/easy')).runs || []).filter((l) => l.name === 'WEBHAND');
    if (on_board.length === 0) await sleep(500);
  }
  check(on_board.length === 1 && on_board[0].height === page_height,
        `the page's run is on the board's EASY table with the height the page kept (${JSON.stringify(on_board)})`);
  const own_runs = () => file('/player/own-runs.txt').then((t) => t.split('\n').filter((l) => l !== ''));
  check(await b.until(`FS.analyzePath('/player/own-runs.txt').exists`, 10000) &&
        (await own_runs()).includes(String(on_board[0] && on_board[0].id)), 'the page knows the run as its own');

  // ---- WORLD: the board's EASY table with the page's run and the other
  // player's ----
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 8, 1)).ok, 'Esc goes back to the main menu');
  await press(b, 'ArrowUp', 'ArrowUp', 2);  // SCORES
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 4, 1)).ok, 'SCORES offers four tables, WORLD the last');
  await press(b, 'ArrowUp', 'ArrowUp');
  await press(b, 'Enter', 'Enter');
  check(await b.until("zimbozarOnline.taken.some((t) => t.url.endsWith('/v1/boards/easy') && t.status === 200)", 20000),
        'WORLD fetched the board\'s EASY table');
  await wait_frames(b, 30);
  const world_lines = (await b.eval(text_lines)).length;
  await keep_canvas('world.png');
  const kept_world = await b.eval("(() => { const d = '/player/world'; if (!FS.analyzePath(d).exists) return ''; " +
                                  "return FS.readdir(d).filter((f) => f.startsWith('easy')).map((f) => FS.readFile(d + '/' + f, { encoding: 'utf8' })).join(''); })()");
  check(world_lines >= 3 && /"WEBHAND"/.test(kept_world) && /"NATIVE"/.test(kept_world),
        `WORLD shows the EASY table with the page's run, marked as the player's own, and the other player's ` +
        `(${world_lines} lines in the middle; world.png)`);
  await press(b, 'Escape', 'Escape');
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 8, 7)).ok, 'Esc twice goes back to the main menu on SCORES');

  // ---- the board stopped: a run waits in the outbox across reloads ----
  await board.stop();
  const page_run = board.autopilot_run(4, 'WEBHAND', join(work, 'webrun.zbr'));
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
  await board.start();
  // The next try comes once the pause after the failed ones is over (5 and
  // 10 s).
  await open('');
  check(await b.until("!FS.readdir('/player/outbox').includes('run-000000000000001.zbr')", 60000),
        'once the board is back the run leaves the outbox');
  await sleep(1000);
  await open('');
  // Every run the board keeps has the next id: the waiting run was kept
  // once if it has the id after the game's and the id after it is none.
  const game_id = on_board.length ? on_board[0].id : 0;
  const delivered = await fetch(`${board.url}/v1/runs/${game_id + 1}`, { signal: AbortSignal.timeout(5000) });
  const delivered_name = delivered.ok ? (await delivered.json()).name : '';
  const after = await fetch(`${board.url}/v1/runs/${game_id + 2}`, { signal: AbortSignal.timeout(5000) });
  check(game_id > 0 && delivered_name === 'WEBHAND' && after.status === 404 &&
        !(await b.eval("FS.readdir('/player/outbox').includes('run-000000000000001.zbr')")),
        `the waiting run was kept by the board exactly once, and stays delivered after another reload ` +
        `(run ${game_id + 1}: ${delivered_name}, run ${game_id + 2}: ${after.status})`);

  // ---- #race= of a daily run ----
  const today = await board.signed('POST', '/v1/daily/start', Buffer.alloc(0));
  const daily_bytes = board.autopilot_run(today.json.seed, 'NATIVE', join(work, 'daily.zbr'));
  // The board takes a daily run no sooner after its start than it takes to
  // play (600 frames at 63 a second).
  await sleep(10500);
  // A daily run names its try, the board's timing of it.
  const daily = await board.signed('POST', `/v1/runs?try=${encodeURIComponent(today.json.try)}`, daily_bytes);
  check(daily.json.table === 'daily', `another player's run of today's climb is on the daily table (${JSON.stringify(daily.json)})`);
  await open(`#race=${daily.json.id}`);
  await through_daily_card(0);
  const racing = await (async () => {
    for (let i = 0; i < 300 && !said('racing a run of'); i++) await sleep(100);
    return said('racing a run of');
  })();
  await wait_frames(b, 90);
  await keep_canvas('race.png');
  check(racing, `#race= of today's run starts a try with it as the ghost (race.png)`);
  await press(b, 'Escape', 'Escape');  // the try ends
  await wait_frames(b, 60);
  await press(b, 'Escape', 'Escape');  // the day's results
  check((await wait_menu(b, 8, 1, 60000)).ok, 'after the race the main menu comes');

  // ---- DAILY CLIMB from the menu, with the day's best as its ghost ----
  b.console = [];
  const days_asked = await b.eval(days_taken);
  await press(b, 'ArrowDown', 'ArrowDown');
  await press(b, 'Enter', 'Enter');
  await through_daily_card(days_asked);
  let ghost = false;
  for (let i = 0; i < 200 && !ghost; i++) {
    ghost = b.console.some((m) => m.text.includes('the ghost in this try: NATIVE'));
    if (!ghost) await sleep(100);
  }
  await wait_frames(b, 90);
  await keep_canvas('daily.png');
  check(ghost, 'DAILY CLIMB in the page climbs beside the day\'s best run as its ghost (daily.png)');
  // The board's 404 for a run that is not there and the site's 502 while
  // the board is down are answers the test asked for.
  const errors = bad_console(b).filter((t) => !/status of (404|502)/.test(t));
  check(errors.length === 0, `no console errors ${JSON.stringify(errors)}`);
} catch (e) {
  check(false, `the online browser test ran to its end: ${e.stack || e}`);
} finally {
  await b.close();
  site.process.kill('SIGTERM');
  await board.stop();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
