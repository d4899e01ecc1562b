// Reading the page as a player sees it: small pictures of the canvas, the
// lines of text on it and the menu they make, and keys pressed frame by frame.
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
// The hint in the bottom-left corner (how to use the screen), lighter than
// the items' grey: a long one reaches into the band and is no item.
export const hint_grey = 150;
export function menu_on_screen(all_lines) {
  const lines = all_lines.filter((l) => !l.rgb.every((v) => Math.abs(v - hint_grey) <= 6));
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
