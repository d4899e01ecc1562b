// Reading the page as a player sees it: small pictures of the canvas, the
// lines of text on it and the menu they make, and keys pressed frame by frame.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { sleep } from './cdp.mjs';

// A small grey picture of the canvas, to see whether two frames differ and
// whether anything is drawn at all.
export const signature = `(() => {
  const c = document.createElement('canvas'); c.width = 64; c.height = 48;
  const g = c.getContext('2d'); g.drawImage(document.getElementById('canvas'), 0, 0, 64, 48);
  const d = g.getImageData(0, 0, 64, 48).data; const s = [];
  for (let i = 0; i < d.length; i += 4) s.push((d[i] + d[i + 1] + d[i + 2]) / 3 | 0);
  return s; })()`;
// Cells of the canvas that are strongly blue (the game-over screen).
export const signature_blue = `(() => {
  const c = document.createElement('canvas'); c.width = 64; c.height = 48;
  const g = c.getContext('2d'); g.drawImage(document.getElementById('canvas'), 0, 0, 64, 48);
  const d = g.getImageData(0, 0, 64, 48).data; let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 200 && d[i] < 60 && d[i + 1] < 60) n++;
  return n; })()`;
// Where in the window to click to shoot at the grab ball (orange on the
// canvas) nearest the monkey (about the middle of the canvas), among those
// in the top part of the canvas given, or null.
export const ball_near = (top) => `(() => {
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
export const text_lines = `(() => {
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
export const menu_grey = 100;
const menu_item_least_height = 16;  // canvas pixels
export function menu_on_screen(all_lines) {
  // The small hint of the keys at the bottom is no item: items stand taller
  // (about 50 pixels on a 1024 canvas, 31 on a 640 one; the hint 11 and 7).
  const lines = all_lines.filter((l) => l.bottom - l.top >= menu_item_least_height);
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
export async function wait_menu(b, items, highlighted, ms = 60000) {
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
export const lit = (s) => s.filter((v) => v > 20).length;
export const differ = (a, b) => a.reduce((n, v, i) => n + (Math.abs(v - b[i]) > 24 ? 1 : 0), 0);
export const frames = (b) => b.eval('zimbozarPage.frames');
export async function wait_frames(b, n) {
  const start = await frames(b);
  return b.until(`zimbozarPage.frames >= ${start + n}`, 20000);
}
export async function press(b, code, key, n = 1) {
  for (let i = 0; i < n; i++) {
    await b.key(code, key, { hold_ms: 60 });
    await wait_frames(b, 4);
  }
}
// Whether two lists of text lines stand in the same places (their colours
// drift; a line too dark to see for a moment makes them differ).
export const same_layout = (a, b) => a.length === b.length && a.every((l, i) => Math.abs(l.top - b[i].top) <= 3);
export const bad_console = (b) => b.console.filter((m) => m.type === 'error').map((m) => m.text).concat(b.errors);

// The game-over screen: blue all over, where the banana bar stands in a
// game too (a game's water rises over everything but the bar).
export const game_over = `(() => {
  const c = document.createElement('canvas'); c.width = 1; c.height = 1;
  const g = c.getContext('2d'); g.drawImage(document.getElementById('canvas'), 340, 15, 340, 20, 0, 0, 1, 1);
  const d = g.getImageData(0, 0, 1, 1).data;
  return d[2] > 200 && d[0] < 60 && d[1] < 60 && (${signature_blue}) > 1000; })()`;
// The play screen as the player sees it, in the window's pixels: the
// monkey's belly (the largest patch of its colour below the banana bar),
// the grab balls (the round orange discs in their middles, as high as wide
// and filling about pi/4 of their box; the monkey's orange arms and legs do
// not) and the window's pixels per world unit (the game is 1024 units
// across).
export const play_screen = `(() => {
  const cv = document.getElementById('canvas'); const W = cv.width >> 1, H = cv.height >> 1;
  const c = document.createElement('canvas'); c.width = W; c.height = H;
  const g = c.getContext('2d', { willReadFrequently: true }); g.drawImage(cv, 0, 0, W, H);
  const d = g.getImageData(0, 0, W, H).data;
  const orange = (i) => d[i] > 170 && d[i + 1] > 70 && d[i + 1] < 150 && d[i + 2] < 60;
  const belly = (i) => Math.abs(d[i] - 251) < 16 && Math.abs(d[i + 1] - 213) < 16 && Math.abs(d[i + 2] - 164) < 16;
  const patches = (is) => {
    const seen = new Uint8Array(W * H), found = [];
    for (let s = 0; s < W * H; s++) {
      if (seen[s] || !is(s * 4)) continue;
      const p = { x0: W, y0: H, x1: 0, y1: 0, n: 0 }, todo = [s];
      seen[s] = 1;
      while (todo.length) {
        const k = todo.pop(), x = k % W, y = (k - x) / W;
        p.n++; p.x0 = Math.min(p.x0, x); p.x1 = Math.max(p.x1, x); p.y0 = Math.min(p.y0, y); p.y1 = Math.max(p.y1, y);
        for (const q of [x > 0 ? k - 1 : -1, x < W - 1 ? k + 1 : -1, y > 0 ? k - W : -1, y < H - 1 ? k + W : -1])
          if (q >= 0 && !seen[q] && is(q * 4)) { seen[q] = 1; todo.push(q); }
      }
      p.w = p.x1 - p.x0 + 1; p.h = p.y1 - p.y0 + 1; p.x = (p.x0 + p.x1 + 1) / 2; p.y = (p.y0 + p.y1 + 1) / 2;
      found.push(p);
    }
    return found;
  };
  const r = cv.getBoundingClientRect(), sx = r.width / W, sy = r.height / H;
  const at = (p) => [r.left + p.x * sx, r.top + p.y * sy];
  const balls = patches(orange).filter((p) => p.w >= 16 && Math.abs(p.w - p.h) <= 3 && p.n >= 0.65 * p.w * p.h);
  const bellies = patches(belly).filter((p) => p.y > 30 && p.n > 15).sort((a, b) => b.n - a.n);
  return { monkey: bellies.length ? at(bellies[0]) : null, balls: balls.map(at), unit: r.width / 1024 }; })()`;
// The ball to shoot at, with tests/e2e/climb_lib.sh's measures: the highest
// within the hook's reach (it flies 500 units and catches a ball it
// touches) of the hand (80 units above the belly once the rope is climbed)
// and above it, but the one held (within 150); null if none.
export function climb_target({ monkey, balls, unit }) {
  if (!monkey) return null;
  const hand = [monkey[0], monkey[1] - 80 * unit];
  const fits = balls.filter(([x, y]) => {
    const d = Math.hypot(x - hand[0], y - hand[1]);
    return d <= 520 * unit && d > 150 * unit && y < hand[1];
  });
  return fits.sort((a, b) => a[1] - b[1])[0] || null;
}
export const read_scores = (b) => b.eval("FS.readFile('/player/scores.txt', { encoding: 'utf8' })").catch(() => '');
// The height of the name's first entry in scores.txt (a name line, then its
// height), or 0.
export function height_of(scores, name) {
  const lines = scores.split('\r\n');
  const at = lines.indexOf(name);
  return at >= 0 ? Number(lines[at + 1]) : 0;
}

// The replays in the player's folder (file names).
export const player_replays = (b) =>
  b.eval("FS.analyzePath('/player/replays').exists ? FS.readdir('/player/replays').filter((f) => f.endsWith('.zbr')) : []");
// Copies the player's replay `name` to `file` and plays it with the native
// replay-check (in its own folder, where it finds the game's data): what it
// says, and its frames, height and end hash when it matched.
export function check_natively(b, name, file, replay_check) {
  return (async () => {
    const base64 = await b.eval(`btoa(Array.from(FS.readFile('/player/replays/${name}'), (c) => String.fromCharCode(c)).join(''))`);
    writeFileSync(file, Buffer.from(base64, 'base64'));
    let said;
    try {
      said = execFileSync(replay_check, [file], { encoding: 'utf8', cwd: dirname(replay_check) }).trim();
    } catch (e) {
      said = `${e.stdout || ''}${e.stderr || ''}`.trim() || String(e);
    }
    const m = /frames=(\d+) height=(\d+) hash=0x([0-9a-f]+) match=1/.exec(said);
    return { said, frames: m ? Number(m[1]) : 0, height: m ? Number(m[2]) : -1, hash: m ? m[3] : null };
  })();
}
// The page's own elements: whether one shows, its middle in the window, and
// the middle of the question's button of that label (null while none).
export const shown = (id) => `getComputedStyle(document.getElementById(${JSON.stringify(id)})).display !== 'none'`;
export const centre_of = (id) => `(() => { const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2]; })()`;
export const button_at = (label) => `(() => { const b = [...document.querySelectorAll('#question-buttons button')]
  .find((e) => e.textContent === ${JSON.stringify(label)}); if (!b) return null;
  const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`;
