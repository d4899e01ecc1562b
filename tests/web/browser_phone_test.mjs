// The page on a phone (Debian's chromium, headless: 844 x 390 CSS pixels at
// device scale 3, mobile, touch events), played by touch alone: CLICK TO
// PLAY and the first question by taps, the menus to EASY by taps on their
// items, a game in which the on-screen controls swing and shorten the rope
// and taps shoot the hook (the browser test's climbing hand, by touch: one
// tap with a thumb on a swing control at once), TURN YOUR PHONE in portrait
// while the game waits, and on again in landscape; the controls hidden by a
// controller in use; GAME OVER with a name
// typed through the page's field for the phone's keyboard and DONE tapped;
// the replay of that game checked by the native replay-check, and the score
// in scores.txt and on SCORES after a reload. Then, with PAGE_DIR, on a real
// world board serving the page (online_board.mjs): ONLINE by taps, the
// board's address typed through the field with the phone keyboard's
// Backspace (an edit of the field, keyCode 229, no Backspace key), ONLINE
// turned on by YES; DAILY CLIMB's try paused by the pause button and left
// by LEAVE GAME, its results left by BACK; WORLD reached from SCORES, its
// next table by NEXT TABLE, left by BACK.
//   node --experimental-websocket browser_phone_test.mjs URL OUT_DIR REPLAY_CHECK [PAGE_DIR]
// Screenshots of each screen go to OUT_DIR (phone-*.png).
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';
import { tboard, start_site } from './online_board.mjs';
import {
  signature, text_lines, wait_menu, differ, wait_frames, bad_console, game_over, play_screen, climb_target,
  read_scores, height_of, player_replays, check_natively, shown, centre_of, button_at,
} from './page_reading.mjs';

const [url, out, replay_check, page_dir] = process.argv.slice(2);
const player = 'THUMB';
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

const landscape = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                    screenOrientation: { type: 'landscapePrimary', angle: 90 } };
const portrait = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                   screenOrientation: { type: 'portraitPrimary', angle: 0 } };
// A point of the canvas (its own pixels) in the window.
const on_canvas = (x, y) => `(() => { const cv = document.getElementById('canvas'), r = cv.getBoundingClientRect();
  return [r.left + ${x} * r.width / cv.width, r.top + ${y} * r.height / cv.height]; })()`;

// Fingers: each [x, y] of the window; all come down together, and all go.
async function fingers_down(b, points) {
  await b.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
}
const fingers_up = (b) => b.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
// A tap the game sees however slowly its frames come: down for two frames.
async function tap(b, points) {
  await fingers_down(b, points);
  await wait_frames(b, 2);
  await fingers_up(b);
  await wait_frames(b, 2);
}
// A menu's item k (from 1) of count, as the canvas shows its lines.
async function item_at(b, k, count) {
  const lines = (await b.eval(text_lines)).slice(-count);
  const l = lines[k - 1];
  return b.eval(on_canvas(512, (l.top + l.bottom) / 2));
}
// A control held for that many frames.
async function hold_control(b, id, n) {
  await fingers_down(b, [await b.eval(centre_of(id))]);
  await wait_frames(b, n);
  await fingers_up(b);
}
// GAME OVER's DONE is drawn (the name is asked from then on too): a line of
// text at its place, on the blue screen.
async function wait_done(b) {
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    if (await b.eval(game_over) && (await b.eval(text_lines)).some((l) => l.top > 670 && l.bottom < 730)) return true;
    await sleep(100);
  }
  return false;
}
async function moves(b, ms) {
  const before = await b.eval(signature);
  await sleep(ms);
  return differ(before, await b.eval(signature));
}

// EASY games by touch from the difficulty menu (on EASY), at most `games`,
// until one's score is kept under the name; as browser_test.mjs's hand, with
// the controls for the keys and taps for the clicks.
async function scored_game(b, name, games) {
  for (let game = 1; game <= games; game++) {
    await tap(b, [await item_at(b, 2, 4)]);
    if (!await b.until("document.body.classList.contains('zb-play')", 20000)) return { height: 0, games: game };
    await wait_frames(b, 10);
    await hold_control(b, 'zb-up', 150);
    await wait_frames(b, 60);
    const screen = await b.eval(play_screen);
    // (The camera follows the monkey, so the climb is not measured on the
    // screen here; the height named below comes from it and the shots.)
    if (game === 1) {
      writeFileSync(join(out, 'phone-climbed.png'), Buffer.from(await b.eval(
        "document.getElementById('canvas').toDataURL('image/png').split(',')[1]"), 'base64'));
    }
    const target = climb_target(screen);
    if (target) {
      await tap(b, [target]);
      // The second tap, with a thumb on the right swing control at once.
      await tap(b, [target, await b.eval(centre_of('zb-right'))]);
      await wait_frames(b, 60);
    }
    await tap(b, [await b.eval(on_canvas(512, 384))]);
    const drowned = await b.until(game_over, 90000) && await wait_done(b);
    let typed = false;
    if (await b.eval(shown('name-field'))) {
      await tap(b, [await b.eval(centre_of('name-field'))]);
      typed = await b.until("document.activeElement === document.getElementById('name-field')", 5000);
      await b.send('Input.insertText', { text: name });
      await wait_frames(b, 6);
      if (game === 1 || typed) await b.screenshot(join(out, 'phone-game-over.png'));
    }
    await tap(b, [await b.eval(on_canvas(512, 692))]);  // DONE
    const back = await wait_menu(b, 4, 2);
    const height = height_of(await read_scores(b), name);
    console.log(`     game ${game}: ${screen.balls.length} balls, shot at ${JSON.stringify(target)}, drowned ${drowned}, ` +
                `the field focused ${typed}, back on the menu ${back.ok}, ${height} ft`);
    if (height > 0 || !drowned || !back.ok) return { height, games: game };
  }
  return { height: 0, games };
}

// In the first game: the controls show, swing moves the monkey, and the
// phone turned to portrait makes the game wait.
async function first_game_checks(b) {
  const controls = await b.eval(`['zb-left', 'zb-right', 'zb-up', 'zb-down', 'zb-pause'].every((id) => ${shown('id').replace('"id"', 'id')})`);
  check(controls, 'the on-screen controls show in the game after the taps');
  // None stands over the banana bar (the canvas's top middle) or the top
  // corners' notes.
  const clear = await b.eval(`(() => { const cv = document.getElementById('canvas').getBoundingClientRect();
    const k = cv.width / 1024; const bar = { left: cv.left + 300 * k, right: cv.right - 300 * k, top: cv.top, bottom: cv.top + 45 * k };
    const note = { top: cv.top, bottom: cv.top + 60 * k };
    return ['zb-left', 'zb-right', 'zb-up', 'zb-down', 'zb-pause'].every((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      const over = (a) => r.left < a.right && r.right > a.left && r.top < a.bottom && r.bottom > a.top;
      return !over(bar) && !over({ ...note, left: cv.left, right: cv.left + 200 * k }) && !over({ ...note, left: cv.right - 200 * k, right: cv.right });
    }); })()`);
  check(clear, 'no control covers the banana bar or the top corners');
  await b.screenshot(join(out, 'phone-play.png'));
  // The canvas is read a few frames running until the monkey's belly is
  // found (a frame where sparks or the rope cross it shows none).
  const monkey_seen = async () => {
    for (let i = 0; i < 20; ++i) {
      const seen = await b.eval(play_screen);
      if (seen.monkey) return seen;
      await wait_frames(b, 1);
    }
    return { monkey: null };
  };
  const at_rest = await monkey_seen();
  await hold_control(b, 'zb-left', 120);
  // The swing moves the monkey along its arc: across, or up and down where
  // the arc turns, so the distance is what counts; the camera follows the
  // monkey, so the farthest it stands from where it was over a few frames
  // is read, not one frame's.
  let swung = { monkey: null };
  let farthest = 0;
  for (let i = 0; i < 10 && at_rest.monkey; ++i) {
    await wait_frames(b, 1);
    const seen = await monkey_seen();
    if (!seen.monkey) continue;
    const d = Math.hypot(seen.monkey[0] - at_rest.monkey[0], seen.monkey[1] - at_rest.monkey[1]);
    if (d >= farthest) {
      farthest = d;
      swung = seen;
    }
  }
  check(at_rest.monkey && swung.monkey && farthest > 3,
        `the swing control swings the monkey (${JSON.stringify(at_rest.monkey)} to ${JSON.stringify(swung.monkey)})`);
  // Portrait.
  await b.send('Emulation.setDeviceMetricsOverride', portrait);
  check(await b.until(shown('turn'), 5000), 'in portrait the page says TURN YOUR PHONE');
  await sleep(300);
  check(await moves(b, 800) === 0, 'and the game waits');
  await b.screenshot(join(out, 'phone-portrait.png'));
  await b.send('Emulation.setDeviceMetricsOverride', landscape);
  check(await b.until(`!(${shown('turn')})`, 5000), 'turned to landscape, TURN YOUR PHONE goes');
  check(await moves(b, 1000) > 10, 'and the game goes on');
  await b.screenshot(join(out, 'phone-turned-back.png'));
  // The pause button pauses, and again goes on.
  await tap(b, [await b.eval(centre_of('zb-pause'))]);
  await wait_frames(b, 3);
  check(await moves(b, 800) === 0, 'the pause button pauses the game');
  await b.screenshot(join(out, 'phone-paused.png'));
  await tap(b, [await b.eval(centre_of('zb-pause'))]);
  check(await moves(b, 1000) > 10, 'and a tap on it again goes on');
  // A controller in use (its right stick aims) hides the on-screen
  // controls, as a key or the mouse does: a pad of the standard mapping
  // stands in for the browser's.
  await b.eval(`(() => { const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    axes: [0, 0, 0.9, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.zbTestPads = [pad]; navigator.getGamepads = () => window.zbTestPads; return true; })()`);
  check(await b.until(`!(${shown('zb-left')})`, 5000), 'a controller in use hides the on-screen controls');
  await b.eval('window.zbTestPads = []; true');
  // This game ends in the water; its GAME OVER is left by DONE.
  check(await b.until(game_over, 120000) && await wait_done(b), 'the game ends in the water, on GAME OVER');
  await tap(b, [await b.eval(on_canvas(512, 692))]);
  const back = await wait_menu(b, 4, 2, 20000);
  if (!back.ok) await b.screenshot(join(out, 'phone-not-back.png'));
  check(back.ok, `a tap on DONE comes back to the difficulty menu (${JSON.stringify(back.state)})`);
}

// A point of the game's layout (1024 units across, as the screens place
// their lines and targets) in the window.
const at_layout = (x, y) => `(() => { const cv = document.getElementById('canvas'), r = cv.getBoundingClientRect();
  const u = cv.width / 1024; return [r.left + ${x} * u * r.width / cv.width, r.top + ${y} * u * r.height / cv.height]; })()`;
// The targets in the bottom corners of the screens outside play, and the
// pause's, in layout units.
const enter_corner = [96, 742], escape_corner = [928, 742];
const pause_resume = [332, 510], pause_leave = [692, 510];
const tap_layout = async (b, [x, y]) => tap(b, [await b.eval(at_layout(x, y))]);
const player_file = (path) => `FS.analyzePath('${path}').exists ? FS.readFile('${path}', { encoding: 'utf8' }) : ''`;
const taken_since = (n, ending) => `zimbozarOnline.taken.slice(${n}).some((t) => t.url.endsWith(${JSON.stringify(ending)}) && t.status === 200)`;
const taken_count = 'zimbozarOnline.taken.length';

// ONLINE, DAILY CLIMB and WORLD by touch alone, on a board serving the page.
async function online_by_touch(b, play) {
  const origin = new URL(play).origin;
  await b.navigate(play);
  check(await b.until('zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead', 30000), 'the page at the board loads on the phone');
  await tap(b, [[422, 195]]);
  await b.until(`(${button_at('No')}) !== null`, 20000);
  await tap(b, [await b.eval(button_at('No'))]);
  check((await wait_menu(b, 7, 1)).ok, 'a tap on No comes to its main menu');
  await tap(b, [await item_at(b, 4, 7)]);  // OPTIONS
  await wait_frames(b, 10);
  await tap(b, [await item_at(b, 1, 1)]);  // its last line, ONLINE
  await wait_frames(b, 10);
  await b.screenshot(join(out, 'phone-online.png'));

  // The board's address, typed: a tap on BOARD= (the second line while
  // there is no key, so no FORGET ME) opens the field for the phone's
  // keyboard, over that line.
  await tap_layout(b, [512, 450]);
  check(await b.until(shown('name-field'), 5000), 'a tap on BOARD= shows the field for the phone\'s keyboard');
  await tap(b, [await b.eval(centre_of('name-field'))]);
  check(await b.until("document.activeElement === document.getElementById('name-field')", 5000), 'and a tap on it focuses it');
  // The phone keyboard's Backspace is an edit of the field whose keydown is
  // keyCode 229: with it the address the screen offers (the board serving
  // the page) is taken away, then the address typed with two letters too
  // many, taken back again.
  const backspaces = async (n) => {
    for (let i = 0; i < n; i++) {
      await b.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Unidentified', code: '', windowsVirtualKeyCode: 229,
                                               nativeVirtualKeyCode: 229, commands: ['deleteBackward'] });
      await b.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Unidentified', code: '', windowsVirtualKeyCode: 229,
                                               nativeVirtualKeyCode: 229 });
    }
    await wait_frames(b, 3);
  };
  await backspaces(origin.length + 4);
  // The address comes as a word the keyboard composes, a piece at a time,
  // then takes as it is (as a phone's keyboard types).
  for (const n of [4, 9]) {
    await b.send('Input.imeSetComposition', { text: origin.slice(0, n), selectionStart: n, selectionEnd: n });
    await wait_frames(b, 2);
  }
  await b.send('Input.insertText', { text: origin + 'xy' });
  await wait_frames(b, 3);
  await backspaces(2);
  await b.screenshot(join(out, 'phone-online-typed.png'));
  const before_check = await b.eval(taken_count);
  await tap_layout(b, enter_corner);  // CHECK
  check(await b.until(taken_since(before_check, '/v1/board'), 20000) &&
            await b.until(`(${player_file('/player/online.txt')}).includes('BOARD=${origin}\\n')`, 20000),
        'the phone keyboard\'s Backspace took the two letters back: CHECK asked the board and kept its address');
  check(!await b.eval(shown('name-field')), 'the field goes once the address is checked');
  // ONLINE= on by a tap, and YES to what becomes public.
  await tap_layout(b, [512, 395]);
  await wait_frames(b, 10);
  await b.screenshot(join(out, 'phone-online-consent.png'));
  await tap_layout(b, enter_corner);  // YES
  check(await b.until("FS.analyzePath('/player/player.key').exists", 20000), 'YES in its corner turns ONLINE on (the key is made)');
  await wait_frames(b, 10);
  await tap_layout(b, escape_corner);  // BACK
  await wait_frames(b, 10);
  await tap_layout(b, [512, 40]);  // beside the OPTIONS lines: back
  check((await wait_menu(b, 8, 5)).ok, 'BACK leaves ONLINE, a tap beside OPTIONS\' lines the menu, now with DAILY CLIMB');

  // DAILY CLIMB: the card of the day, CLIMB on it; a try, paused and left
  // by taps; its results left by BACK.
  await tap(b, [await item_at(b, 2, 8)]);
  let card_shot = false;
  for (let i = 0; i < 20 && !await b.eval("document.body.classList.contains('zb-play')"); i++) {
    await wait_frames(b, 30);
    if (!card_shot) await b.screenshot(join(out, 'phone-daily-card.png'));
    card_shot = true;
    await tap_layout(b, enter_corner);  // CLIMB
  }
  check(await b.until("document.body.classList.contains('zb-play')", 30000), 'a tap on DAILY CLIMB, then CLIMB, starts a try');
  await wait_frames(b, 30);
  await tap(b, [await b.eval(centre_of('zb-pause'))]);
  await wait_frames(b, 3);
  check(await moves(b, 800) === 0, 'the pause button pauses the try');
  await b.screenshot(join(out, 'phone-daily-paused.png'));
  await tap_layout(b, pause_leave);
  check(await b.until("!document.body.classList.contains('zb-play')", 10000), 'a tap on LEAVE GAME leaves the try');
  await wait_frames(b, 60);
  await b.screenshot(join(out, 'phone-daily-results.png'));
  await tap_layout(b, escape_corner);  // BACK
  check((await wait_menu(b, 8, 2)).ok, 'BACK leaves the day\'s results for the menu');

  // WORLD from SCORES: NEXT TABLE turns the table, BACK leaves.
  await tap(b, [await item_at(b, 7, 8)]);
  check((await wait_menu(b, 4, 1)).ok, 'a tap on SCORES opens the tables, WORLD among them');
  const before_world = await b.eval(taken_count);
  await tap(b, [await item_at(b, 4, 4)]);
  check(await b.until(taken_since(before_world, '/v1/boards/easy'), 20000), 'a tap on WORLD shows the board\'s EASY table');
  await wait_frames(b, 20);
  await b.screenshot(join(out, 'phone-world.png'));
  await tap_layout(b, enter_corner);  // NEXT TABLE
  check(await b.until(taken_since(before_world, '/v1/boards/medium'), 20000), 'NEXT TABLE turns to the MEDIUM table');
  await wait_frames(b, 10);
  await tap_layout(b, escape_corner);  // BACK
  check((await wait_menu(b, 4, 4)).ok, 'BACK leaves WORLD for the tables');
}

const b = await tbrowser.start({ width: 844, height: 390 });
try {
  await b.send('Emulation.setDeviceMetricsOverride', landscape);
  await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await b.navigate(url);
  check(await b.until('zimbozarPage.waitingForClick', 30000), 'the page loads on the phone');
  const fit = await b.eval(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.width, r.height, innerWidth, innerHeight]; })()`);
  check(fit[1] === fit[3] && Math.abs(fit[0] - fit[1] * 4 / 3) <= 1,
        `the canvas fills the phone's height at the game's shape (${fit[0]} x ${fit[1]} in ${fit[2]} x ${fit[3]})`);
  await b.screenshot(join(out, 'phone-start.png'));
  await tap(b, [[422, 195]]);
  check(await b.until(`(${button_at('No')}) !== null`, 20000), 'a tap starts the game, which asks its first question');
  await b.screenshot(join(out, 'phone-question.png'));
  await tap(b, [await b.eval(button_at('No'))]);
  check((await wait_menu(b, 7, 1)).ok, 'a tap on No comes to the main menu');
  check(!await b.eval(shown('zb-left')), 'the on-screen controls stay hidden over the menus');
  await b.screenshot(join(out, 'phone-menu.png'));
  await tap(b, [await item_at(b, 1, 7)]);
  check((await wait_menu(b, 4, 2)).ok, 'a tap on PLAY opens the difficulty menu on EASY');
  await b.screenshot(join(out, 'phone-play-menu.png'));
  await tap(b, [await item_at(b, 2, 4)]);
  check(await b.until("document.body.classList.contains('zb-play')", 20000), 'a tap on EASY starts a game');
  await wait_frames(b, 10);
  await first_game_checks(b);

  const writes = await b.eval('zimbozarPage.writesBack');
  const scored = await scored_game(b, player, Number(process.env.ZB_PHONE_GAMES || 8));
  check(scored.height > 0, `by touch, a climb named its score (${player}, ${scored.height} ft, game ${scored.games} of at most 8)`);
  check(await b.until(`zimbozarPage.writesBack >= ${writes + 2}`, 10000), 'the score and its replay were written back');
  const replays = await player_replays(b);
  if (replays.length === 1 && replay_check) {
    const played = await check_natively(b, replays[0], resolve(out, 'phone.zbr'), replay_check);
    check(played.height === scored.height, `the native replay-check plays the touch game's replay to its end (${played.said})`);
  } else {
    check(false, `the touch game's replay is in the player's folder (${JSON.stringify(replays)})`);
  }
  check(bad_console(b).length === 0, `no console errors ${JSON.stringify(bad_console(b))}`);

  // ---- a reload: SCORES by taps ----
  await b.navigate(url);
  check(await b.until('zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead', 30000), 'the page loads again');
  check(height_of(await read_scores(b), player) === scored.height, 'the score is still in scores.txt after the reload');
  await tap(b, [[422, 195]]);
  check((await wait_menu(b, 7, 1)).ok, 'a tap comes to the main menu');
  await tap(b, [await item_at(b, 6, 7)]);
  check((await wait_menu(b, 3, 1)).ok, 'a tap on SCORES opens the tables on EASY');
  const chooser = await b.eval(signature);
  await tap(b, [await item_at(b, 1, 3)]);
  await wait_frames(b, 70);  // the entries come one every five frames
  check(differ(chooser, await b.eval(signature)) > 50, 'a tap on EASY shows its table');
  await b.screenshot(join(out, 'phone-scores.png'));
  await tap(b, [await b.eval(on_canvas(900, 700))]);
  check((await wait_menu(b, 3, 1)).ok, 'a tap beside the entries leaves the table');

  if (page_dir) {
    const work = mkdtempSync(join(tmpdir(), 'zb-phone-'));
    const board = new tboard(dirname(resolve(replay_check)), join(work, 'board'));
    await board.start();
    const site = await start_site(page_dir, board, 0);
    try {
      await online_by_touch(b, site.url);
    } finally {
      site.process.kill('SIGTERM');
      await board.stop();
      rmSync(work, { recursive: true, force: true });
    }
  }
} catch (e) {
  check(false, `the phone test ran to its end: ${e.stack || e}`);
} finally {
  await b.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
