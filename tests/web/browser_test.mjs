// The page in a real browser (Debian's chromium, headless, over the DevTools
// protocol): it loads without console errors, the start screen, the first
// question and the menu show, keys walk the menus and OPTIONS, an EASY game
// starts and a click shoots the rope, the monkey drowns, settings are still
// there after a reload, the audio runs after the first click, a player's
// hand climbs in an EASY game and names its score, whose replay the native
// replay-check plays to the same end, and which is still in scores.txt and
// on the SCORES screen (its replay plays there) after a reload, and a native
// replay put into the player's folder plays to its end from the SCORES
// screen. A page without its data file says so.
//   node --experimental-websocket browser_test.mjs URL BROKEN_URL OUT_DIR [NATIVE_REPLAY CHECKED [REPLAY_CHECK]]
// Screenshots, and the replay of the page's named game (page.zbr), go to
// OUT_DIR; REPLAY_CHECK is the native replay-check.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import {
  signature, ball_near, text_lines, wait_menu, lit, differ, frames, wait_frames, press,
  same_layout, bad_console, game_over, read_scores, height_of, player_replays, check_natively,
} from './page_reading.mjs';
import { scored_game } from './climbing_hand.mjs';

const [url, broken_url, out, native_file, native_result, replay_check] = process.argv.slice(2);
// A replay made by the native autopilot under the name NATIVE (browser.sh),
// and what the native replay-check says of it: frames=F height=H ...
const native = native_file ? {
  file: native_file, name: 'NATIVE',
  height: Number(/ height=(\d+)/.exec(native_result)[1]), frames: Number(/frames=(\d+)/.exec(native_result)[1]),
} : null;
const player = 'WEBHAND';  // the name the player's hand types
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// Watches the highlighted entry's replay from the SCORES screen (whose text
// lines are given) until the table is back: how many frames were shown and
// whether the other-version message came instead of the end.
async function watch_replay(b, table_lines, ms = 300000) {
  const start = await frames(b);
  await press(b, 'Enter', 'Enter');
  const end = Date.now() + ms;
  let message = false, back = false, left_table = false;
  while (Date.now() < end && !back) {
    const lines = await b.eval(text_lines);
    // A replay that goes otherwise than it was played ends on one line of
    // text in the middle of the screen, THIS REPLAY WAS RECORDED BY ANOTHER
    // VERSION, instead of the table.
    if (lines.length === 1 && lines[0].top > 250 && lines[0].bottom < 450) message = true;
    const same = same_layout(lines, table_lines);
    if (!same) left_table = true;
    else if (left_table) back = true;
    await sleep(200);
  }
  return { back, message, shown: (await frames(b)) - start };
}

const b = await tbrowser.start();
try {
  // ---- first visit: an empty player's folder ----
  await b.navigate(url);
  check(await b.until("zimbozarPage.waitingForClick", 30000), 'the start screen asks for a click once the page has loaded');
  await b.screenshot(join(out, 'start.png'));
  await b.click(512, 300);
  check(await b.until("document.getElementById('question').style.display === 'flex'", 20000),
        'the first run asks "Play Fullscreen?" on the page');
  check(await b.eval("document.getElementById('question-text').textContent") === 'Play Fullscreen?', 'the question is the game\'s');
  await b.screenshot(join(out, 'question.png'));
  check(await b.eval("typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state") === 'running',
        'the sound runs after the first click');
  await b.key('KeyN', 'n');
  // The splash (two seconds, the sounds loading in them) gives way to the
  // main menu of seven items on PLAY.
  const first_menu = await wait_menu(b, 7, 1);
  const menu = await b.eval(signature);
  check(first_menu.ok && lit(menu) > 100,
        `the menu is drawn on PLAY (${lit(menu)} of 3072 cells lit; ${JSON.stringify(first_menu.state)})`);
  await b.screenshot(join(out, 'menu.png'));

  await press(b, 'ArrowDown', 'ArrowDown');
  const moved_down = await wait_menu(b, 7, 2);
  check(moved_down.ok, `Down moves the menu's highlight to TUTORIAL (${JSON.stringify(moved_down.state)})`);
  const moved = await b.eval(signature);
  await press(b, 'ArrowDown', 'ArrowDown', 2);
  check((await wait_menu(b, 7, 4)).ok, 'two more Downs highlight OPTIONS');
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 20);
  const options = await b.eval(signature);
  check(differ(moved, options) > 100, 'Enter on OPTIONS opens the options screen');
  await b.screenshot(join(out, 'options.png'));
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 4)).ok, 'Esc comes back to the menu on OPTIONS');
  await press(b, 'ArrowUp', 'ArrowUp', 3);  // back to PLAY
  check((await wait_menu(b, 7, 1)).ok, 'Up comes back to PLAY');

  // ---- an EASY game: the monkey starts falling, a shot at the nearest grab
  // ball, then the water ----
  await press(b, 'Enter', 'Enter');           // PLAY: the difficulty menu on EASY
  check((await wait_menu(b, 4, 2)).ok, 'Enter on PLAY opens the difficulty menu on EASY');
  const before = await b.eval(signature);
  await press(b, 'Enter', 'Enter');           // EASY
  const playing = await b.eval(signature);
  check(differ(before, playing) > 100, 'Enter on EASY starts a game');
  const target = (await b.eval(ball_near(0.55))) || [700, 150];
  await b.click(target[0], target[1], 60);
  await wait_frames(b, 8);
  await b.screenshot(join(out, 'shot.png'));
  check(differ(playing, await b.eval(signature)) > 10, 'the game moves after the click');
  // (No screenshot from here on: SwiftShader's WebGL falls far behind the
  // page after the game, and a screenshot then waits for it.)
  check(await b.until(game_over, 60000), 'the monkey drowns and the game-over screen shows');
  const prefs = await b.eval("FS.readFile('/player/prefs.txt', { encoding: 'utf8' })").catch(() => '');
  check(prefs.split('\r\n')[1] === '0', `the first run kept its answer (windowed) in prefs.txt ${JSON.stringify(prefs)}`);

  check(await b.until("zimbozarPage.writesBack > 0", 10000), 'the player\'s folder was written back to the browser');

  // ---- a player's hand climbs in EASY games until one scores, and names it
  // at GAME OVER; its replay goes to the native replay-check ----
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 4, 2)).ok, 'a game at 0 ft asks for no name: Enter goes back to the difficulty menu on EASY');
  const writes = await b.eval('zimbozarPage.writesBack');
  const scored = await scored_game(b, player, 14, out);
  check(scored.height > 0, `a player's hand climbed above the start and named its score (${player}, ${scored.height} ft, ` +
        `game ${scored.games} of at most 14)`);
  check(await b.until(`zimbozarPage.writesBack >= ${writes + 2}`, 10000),
        'the named score and its replay were written back to the browser');
  const replays = await player_replays(b);
  check(replays.length === (scored.height > 0 ? 1 : 0), `the named game's replay is in the player's folder (replays/: ${JSON.stringify(replays)})`);
  let page_frames = 0;
  if (replays.length === 1 && replay_check) {
    const played = await check_natively(b, replays[0], join(out, 'page.zbr'), replay_check);
    page_frames = played.frames;
    // The file is named after the hash of the game's end (easy-HASH.zbr).
    check(played.height === scored.height && replays[0] === `easy-${played.hash}.zbr`,
          `the native replay-check plays the page's replay to the same end (${replays[0]}: ${played.said})`);
  }
  check(bad_console(b).length === 0, `no console errors on the first visit ${JSON.stringify(bad_console(b))}`);

  // ---- a reload: the same browser profile ----
  await b.navigate(url);
  check(await b.until("zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead", 30000), 'the page loads again');
  const scores_kept = await read_scores(b);
  check(scored.height > 0 && height_of(scores_kept, player) === scored.height,
        `the named score is still in scores.txt after the reload (${player}: ${height_of(scores_kept, player)} ft)`);
  // A replay made by the native game goes into the player's folder, with an
  // entry of its name and height in place of the table's last one, as the
  // folder of a player who moved from the desktop would hold.
  let native_frames = 0;
  if (native) {
    native_frames = native.frames;
    const scores = scores_kept.split('\r\n');
    scores[18] = native.name;
    scores[19] = String(native.height);
    await b.eval(`(() => { FS.writeFile('/player/scores.txt', ${JSON.stringify(scores.join('\r\n'))});
      if (!FS.analyzePath('/player/replays').exists) FS.mkdir('/player/replays');
      FS.writeFile('/player/replays/easy-native.zbr', new Uint8Array(${JSON.stringify(Array.from(readFileSync(native.file)))}));
      return true; })()`);
  }
  await b.click(512, 300);
  check((await wait_menu(b, 7, 1)).ok, 'the menu shows after the reload');
  const files = await b.eval("JSON.stringify(FS.readdir('/player'))");
  check(await b.eval("document.getElementById('question').style.display") !== 'flex',
        `no first-run question the second time (the player's folder: ${files}; ` +
        `${await b.eval("document.getElementById('question-text').textContent")})`);
  const kept = await b.eval("FS.readFile('/player/prefs.txt', { encoding: 'utf8' })").catch(() => '');
  check(kept !== '' && kept === prefs, 'prefs.txt is still there after the reload');

  // ---- the SCORES screen, the named score's replay and the native one
  // watched from it ----
  await press(b, 'ArrowUp', 'ArrowUp', 2);  // past QUIT to SCORES
  check((await wait_menu(b, 7, 6)).ok, 'Up twice highlights SCORES');
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 3, 1)).ok, 'Enter on SCORES opens the table chooser on EASY');
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 80);  // the entries appear one by one
  const table_lines = await b.eval(text_lines);
  await b.screenshot(join(out, 'scores.png'));
  check(table_lines.length >= 3, `the EASY table shows (${table_lines.length} lines of text in the middle)`);
  if (scored.height > 0) {
    // Down from no entry highlights the first entry with a replay: the named
    // score, the table's first. Its replay is found by the entry's name and
    // height, so it plays only when the table shows both.
    await press(b, 'ArrowDown', 'ArrowDown');
    await wait_frames(b, 4);
    const { back, message, shown } = await watch_replay(b, table_lines);
    check(back && !message && shown >= page_frames,
          `the named score is on the SCORES screen after the reload, and its replay plays to its end ` +
          `(${shown} frames shown for ${page_frames} recorded, back on the table: ${back}, the other-version message: ${message})`);
  }
  if (native) {
    // Up from no entry, or round from the first, highlights the last entry
    // with a replay: the native one.
    await press(b, 'ArrowUp', 'ArrowUp');
    await wait_frames(b, 4);
    const { back, message, shown } = await watch_replay(b, table_lines);
    check(back && !message && shown >= native_frames,
          `the native replay plays in the page to its end (${shown} frames shown for ${native_frames} recorded, ` +
          `back on the table: ${back}, the other-version message: ${message})`);
  }
  check(bad_console(b).length === 0, `no console errors after the reload ${JSON.stringify(bad_console(b))}`);

  // ---- a page whose data file is missing ----
  await b.navigate(broken_url);
  check(await b.until("zimbozarPage.problems.length > 0 && document.getElementById('problem').style.display === 'flex'", 30000),
        'a page without its data file says so on the page');
  await b.screenshot(join(out, 'missing-data.png'));
} catch (e) {
  check(false, `the browser test ran to its end: ${e.stack || e}`);
} finally {
  await b.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
