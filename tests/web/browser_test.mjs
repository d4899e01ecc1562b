// The page in a real browser (Debian's chromium, headless, over the DevTools
// protocol): it loads without console errors, the start screen, the first
// question and the menu show, keys walk the menus and OPTIONS, an EASY game
// starts and a click shoots the rope, the monkey drowns, settings are still
// there after a reload, the audio runs after the first click, and a native
// replay put into the player's folder plays to its end from the SCORES
// screen. A page without its data file says so.
// (A score named in the page is still to come: the scripted click player's
// games end at 0 ft, which asks for no name.)
//   node --experimental-websocket browser_test.mjs URL BROKEN_URL OUT_DIR [NATIVE_REPLAY CHECKED]
// Screenshots go to OUT_DIR.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tbrowser, sleep } from './cdp.mjs';

const [url, broken_url, out, native_file, native_result] = process.argv.slice(2);
// A replay made by the native autopilot under the name NATIVE (browser.sh),
// and what the native replay-check says of it: frames=F height=H ...
const native = native_file ? {
  file: native_file, name: 'NATIVE',
  height: Number(/ height=(\d+)/.exec(native_result)[1]), frames: Number(/frames=(\d+)/.exec(native_result)[1]),
} : null;
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// A small grey picture of the canvas, to see whether two frames differ and
// whether anything is drawn at all.
const signature = `(() => {
  const c = document.createElement('canvas'); c.width = 64; c.height = 48;
  const g = c.getContext('2d'); g.drawImage(document.getElementById('canvas'), 0, 0, 64, 48);
  const d = g.getImageData(0, 0, 64, 48).data; const s = [];
  for (let i = 0; i < d.length; i += 4) s.push((d[i] + d[i + 1] + d[i + 2]) / 3 | 0);
  return s; })()`;
// Cells of the canvas that are strongly blue (the game-over screen).
const signature_blue = `(() => {
  const c = document.createElement('canvas'); c.width = 64; c.height = 48;
  const g = c.getContext('2d'); g.drawImage(document.getElementById('canvas'), 0, 0, 64, 48);
  const d = g.getImageData(0, 0, 64, 48).data; let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 200 && d[i] < 60 && d[i + 1] < 60) n++;
  return n; })()`;
// Where in the window to click to shoot at the grab ball (orange on the
// canvas) nearest the monkey (about the middle of the canvas), among those
// in the top part of the canvas given, or null.
const ball_near = (top) => `(() => {
  const cv = document.getElementById('canvas'); const W = 128, H = 96;
  const c = document.createElement('canvas'); c.width = W; c.height = H;
  const g = c.getContext('2d'); g.drawImage(cv, 0, 0, W, H);
  const d = g.getImageData(0, 0, W, H).data;
  const mx = W / 2, my = H * 0.6; let best = null, bd = 1e9;
  for (let y = 0; y < H * ${top}; y++) for (let x = 0; x < W; x++) {
    const i = (y * W + x) * 4;
    if (d[i] > 170 && d[i + 1] > 70 && d[i + 1] < 150 && d[i + 2] < 60) {
      const dd = Math.hypot(x - mx, y - my);
      if (dd < bd) { bd = dd; best = [x, y]; }
    }
  }
  if (!best) return null;
  const r = cv.getBoundingClientRect();
  return [r.left + (best[0] + 0.5) * r.width / W, r.top + (best[1] + 0.5) * r.height / H]; })()`;
// The lines of text in a band 256 pixels wide about the canvas's middle, at
// full resolution, top to bottom: each with its first and last row and the
// colour of its pixel furthest from the background (the band's top-left
// pixel), which is the text's own colour (the cores of the glyphs are fully
// covered).
const text_lines = `(() => {
  const cv = document.getElementById('canvas'); const W = 256, H = cv.height, x0 = (cv.width - W) >> 1;
  const c = document.createElement('canvas'); c.width = W; c.height = H;
  const g = c.getContext('2d', { willReadFrequently: true }); g.drawImage(cv, x0, 0, W, H, 0, 0, W, H);
  const d = g.getImageData(0, 0, W, H).data;
  const lines = []; let line = null;
  const far = (i) => Math.max(Math.abs(d[i] - d[0]), Math.abs(d[i + 1] - d[1]), Math.abs(d[i + 2] - d[2]));
  for (let y = 0; y < H; y++) {
    let peak = -1, at = 0;
    for (let x = 0; x < W; x++) {
      const i = (y * W + x) * 4; const m = far(i);
      if (m > peak) { peak = m; at = i; }
    }
    if (peak <= 40) { line = null; continue; }
    if (!line) { line = { top: y, bottom: y, peak: -1, rgb: null }; lines.push(line); }
    line.bottom = y;
    if (peak > line.peak) { line.peak = peak; line.rgb = [d[at], d[at + 1], d[at + 2]]; }
  }
  return lines; })()`;
// A menu as the player sees it: its items are the evenly spaced lines at the
// bottom (the title above them stands further off), all in the menu's grey
// (menu_grey, 100) but the highlighted one, drawn in a colour that drifts
// from black through every colour. Gives the number of items and which one
// (from 1) is highlighted, or 0 while that cannot be told: the highlight's
// colour may come as close to the grey as to look the same, or too dark to
// be seen at all, for a few frames now and then.
const menu_grey = 100;
function menu_on_screen(lines) {
  const items = [];
  for (let i = lines.length - 1; i >= 0; i--) {
    const gap = items.length >= 2 ? items[items.length - 2].top - items[items.length - 1].top : null;
    if (items.length >= 2 && Math.abs(items[items.length - 1].top - lines[i].top - gap) > 3) break;
    items.push(lines[i]);
  }
  items.reverse();
  const grey = (l) => l.rgb.every((v) => Math.abs(v - menu_grey) <= 6);
  const distinct = (l) => l.rgb.some((v) => Math.abs(v - menu_grey) > 12);
  const others = items.filter((l) => !grey(l));
  const highlighted = others.length === 1 && distinct(others[0]) ? items.indexOf(others[0]) + 1 : 0;
  return { items: items.length, highlighted };
}
// Waits until the screen shows a menu of that many items with that one
// highlighted, the same in three readings at three later frames: what the
// screen shows, not a count of frames that a loaded machine can make too short.
async function wait_menu(b, items, highlighted, ms = 60000) {
  const end = Date.now() + ms;
  let seen = 0, last_frame = -1, state = null;
  while (Date.now() < end && seen < 3) {
    const frame = await frames(b);
    if (frame > last_frame) {
      state = menu_on_screen(await b.eval(text_lines));
      seen = state.items === items && state.highlighted === highlighted ? seen + 1 : 0;
      last_frame = frame;
    }
    await sleep(30);
  }
  return { ok: seen >= 3, state };
}
const lit = (s) => s.filter((v) => v > 20).length;
const differ = (a, b) => a.reduce((n, v, i) => n + (Math.abs(v - b[i]) > 24 ? 1 : 0), 0);
const frames = (b) => b.eval('zimbozarPage.frames');
async function wait_frames(b, n) {
  const start = await frames(b);
  return b.until(`zimbozarPage.frames >= ${start + n}`, 20000);
}
async function press(b, code, key, n = 1) {
  for (let i = 0; i < n; i++) {
    await b.key(code, key, { hold_ms: 60 });
    await wait_frames(b, 4);
  }
}
// Whether two lists of text lines stand in the same places (their colours
// drift; a line too dark to see for a moment makes them differ).
const same_layout = (a, b) => a.length === b.length && a.every((l, i) => Math.abs(l.top - b[i].top) <= 3);
const bad_console = (b) => b.console.filter((m) => m.type === 'error').map((m) => m.text).concat(b.errors);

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
  check(await b.until(`(${signature_blue}) > 1000`, 60000), 'the monkey drowns and the game-over screen shows');
  const prefs = await b.eval("FS.readFile('/player/prefs.txt', { encoding: 'utf8' })").catch(() => '');
  check(prefs.split('\r\n')[1] === '0', `the first run kept its answer (windowed) in prefs.txt ${JSON.stringify(prefs)}`);

  check(await b.until("zimbozarPage.writesBack > 0", 10000), 'the player\'s folder was written back to the browser');
  check(bad_console(b).length === 0, `no console errors on the first visit ${JSON.stringify(bad_console(b))}`);

  // ---- a reload: the same browser profile ----
  await b.navigate(url);
  check(await b.until("zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead", 30000), 'the page loads again');
  // A replay made by the native game goes into the player's folder, with an
  // entry of its name and height in place of the table's last one, as the
  // folder of a player who moved from the desktop would hold.
  let native_frames = 0;
  if (native) {
    native_frames = native.frames;
    const scores = (await b.eval("FS.readFile('/player/scores.txt', { encoding: 'utf8' })")).split('\r\n');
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

  // ---- the SCORES screen, and the native replay watched from it ----
  await press(b, 'ArrowUp', 'ArrowUp', 2);  // past QUIT to SCORES
  check((await wait_menu(b, 7, 6)).ok, 'Up twice highlights SCORES');
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 3, 1)).ok, 'Enter on SCORES opens the table chooser on EASY');
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 80);  // the entries appear one by one
  const table_lines = await b.eval(text_lines);
  await b.screenshot(join(out, 'scores.png'));
  check(table_lines.length >= 3, `the EASY table shows (${table_lines.length} lines of text in the middle)`);
  if (native) {
    // Up from no entry highlights the last entry with a replay: the native one.
    await press(b, 'ArrowUp', 'ArrowUp');
    await wait_frames(b, 4);
    const start = await frames(b);
    await press(b, 'Enter', 'Enter');
    const end = Date.now() + 300000;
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
    const shown = (await frames(b)) - start;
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
