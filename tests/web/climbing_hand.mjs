// A player's hand in the page: what it sees of the play screen (the
// monkey, the grab balls, GAME OVER), its keys and clicks, and EASY games
// played until one's score is kept under a name.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { signature_blue, wait_menu, wait_frames, press } from './page_reading.mjs';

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
// The canvas as a PNG (base64).
export const canvas_png = "document.getElementById('canvas').toDataURL('image/png').split(',')[1]";
// The canvas's middle in the window.
export const middle = `(() => { const r = document.getElementById('canvas').getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2]; })()`;
// A key held down for that many frames of the game.
export async function hold(b, code, key, n, vk = key.toUpperCase().charCodeAt(0)) {
  const base = { code, key, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
  await b.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base });
  await wait_frames(b, n);
  await b.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
}
// A click the game sees however slowly its frames come: the button is down
// for two frames and up for two more.
export async function click_seen(b, x, y) {
  await b.mouse('mouseMoved', x, y);
  await b.mouse('mousePressed', x, y);
  await wait_frames(b, 2);
  await b.mouse('mouseReleased', x, y);
  await wait_frames(b, 2);
}
export const read_scores = (b) => b.eval("FS.readFile('/player/scores.txt', { encoding: 'utf8' })").catch(() => '');
// The height of the name's first entry in scores.txt (a name line, then its
// height), or 0.
export function height_of(scores, name) {
  const lines = scores.split('\r\n');
  const at = lines.indexOf(name);
  return at >= 0 ? Number(lines[at + 1]) : 0;
}
// EASY games from the difficulty menu (on EASY), played by a player's hand,
// at most `games`, until one's score is kept under the name: the hand
// climbs the starting rope (W held 150 frames), waits for the swing to die
// down, clicks twice at the ball climb_target chooses (the first click lets
// go of the rope, the second fires the hook), lets go of whatever it holds
// and drowns; at GAME OVER it clears the name kept from before (Backspace),
// types the name and confirms it (Enter). Gives the height kept and the
// games played; the first game's climbed screen goes to out/climbed.png. A
// game with no ball in reach is left with Esc.
export async function scored_game(b, name, games, out) {
  for (let game = 1; game <= games; game++) {
    const started = Date.now();
    await press(b, 'Enter', 'Enter');
    await wait_frames(b, 10);
    await hold(b, 'KeyW', 'w', 150);
    await wait_frames(b, 60);
    const screen = await b.eval(play_screen);
    const target = climb_target(screen);
    // (A screenshot here would wait for SwiftShader, far behind during a game.)
    if (game === 1) writeFileSync(join(out, 'climbed.png'), Buffer.from(await b.eval(canvas_png), 'base64'));
    if (!target) {
      // No ball to climb to: Esc leaves the game, which keeps no score.
      await press(b, 'Escape', 'Escape');
      const left = await wait_menu(b, 4, 2);
      console.log(`     game ${game}: monkey ${JSON.stringify(screen.monkey)}, ${screen.balls.length} balls, ` +
                  `no ball in reach, left ${left.ok}, ${((Date.now() - started) / 1000).toFixed(1)} s`);
      if (!left.ok) return { height: 0, games: game };
      continue;
    }
    await click_seen(b, ...target);
    await click_seen(b, ...target);
    await wait_frames(b, 60);
    await click_seen(b, ...(await b.eval(middle)));
    const drowned = await b.until(game_over, 90000);
    await wait_frames(b, 90);  // the name is asked 80 frames into GAME OVER
    await press(b, 'Backspace', 'Backspace', 15);
    for (const ch of name) await press(b, `Key${ch}`, ch.toLowerCase());
    // GAME OVER sees whether Enter is down in a frame: a slow frame can miss
    // a short press.
    await hold(b, 'Enter', 'Enter', 3, 13);
    const back = await wait_menu(b, 4, 2);
    const height = height_of(await read_scores(b), name);
    console.log(`     game ${game}: monkey ${JSON.stringify(screen.monkey)}, ${screen.balls.length} balls, ` +
                `shot at ${JSON.stringify(target)}, drowned ${drowned}, back on the menu ${back.ok}, ${height} ft, ` +
                `${((Date.now() - started) / 1000).toFixed(1)} s`);
    if (height > 0 || !drowned || !back.ok) return { height, games: game };
  }
  return { height: 0, games };
}
