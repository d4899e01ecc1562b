// A player's hand in the page: its keys and clicks, and EASY games played
// until one's score is kept under a name (what it sees of the play screen is
// page_reading.mjs's).
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  wait_menu, wait_frames, press, game_over, play_screen, climb_target, read_scores, height_of,
} from './page_reading.mjs';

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
