// The time from opening a #watch= link of a board's run to the replay's
// first frame, in Debian's headless chromium against a real board behind a
// site serving the page at /play/ (tests/web/online_board.mjs). Each run is
// a fresh visit of a player who has been here before (the first-run
// question answered, the page's files in the browser's cache): the page is
// opened at the link, CLICK TO PLAY is clicked as soon as it asks, and the
// page's own clock (performance.now(), 0 at the navigation) gives when the
// click was taken, when the replay's answer was taken by the game and the
// first frame presented once the game says it starts the replay (asked
// every 2 ms; the console's word comes a little late, so this may be a frame,
// 16 ms, after the true first).
//   node --experimental-websocket bench/web_watch_link.mjs BUILD_DIR PAGE_DIR RUNS
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { tbrowser, sleep, poll } from '../tests/web/cdp.mjs';
import { tboard, start_site } from '../tests/web/online_board.mjs';

const [build, page, runs_text] = process.argv.slice(2);
const runs = Number(runs_text || 5);
const work = mkdtempSync(join(tmpdir(), 'zimbozar-watch-'));
const board = new tboard(build, join(work, 'board'));
await board.start();
const sent = await board.signed('POST', '/v1/runs', board.autopilot_run(3, 'NATIVE', join(work, 'native.zbr')));
const id = sent.json.id;
const site = await start_site(page, board, id);
const b = await tbrowser.start();
const median = (v) => [...v].sort((x, y) => x - y)[v.length >> 1];
const rows = { click: [], replay: [], frame: [] };
try {
  // The first visit answers the first-run question and fills the cache.
  await b.navigate(site.url);
  await b.until('zimbozarPage.waitingForClick', 30000);
  await b.click(512, 300);
  await b.until("document.getElementById('question').style.display === 'flex'", 20000);
  await b.key('KeyN', 'n');
  await b.until('zimbozarPage.frames > 150', 30000);
  for (let run = 0; run < runs; run++) {
    await b.navigate('about:blank');
    await sleep(200);
    await b.navigate(`${site.url}#watch=${id}`);
    if (!await poll(b, 'zimbozarPage.waitingForClick && zimbozarPage.playerFilesRead', 30000, 5)) throw new Error('no page');
    const clicked = await b.eval('performance.now()');
    await b.click(512, 300);
    const replay = `zimbozarOnline.taken.find((t) => t.url.endsWith('/v1/runs/${id}/replay'))`;
    if (!await poll(b, replay, 30000, 5)) throw new Error('the replay never came');
    const taken = await b.eval(`${replay}.ms`);
    // The game says it starts the replay just before its first frame.
    const starts = Date.now() + 30000;
    while (Date.now() < starts && !b.console.some((m) => m.text.includes(`watching RUN ${id}`))) await sleep(2);
    const at = await b.eval('zimbozarPage.frames');
    await poll(b, `zimbozarPage.frames > ${at}`, 5000, 2);
    const frame = await b.eval('performance.now()');
    b.console = [];
    rows.click.push(clicked); rows.replay.push(taken); rows.frame.push(frame);
    console.log(`run ${run + 1}: click ready ${clicked.toFixed(0)} ms, replay taken ${taken.toFixed(0)} ms, ` +
                `first frame ${frame.toFixed(0)} ms after the navigation`);
  }
  console.log(`median of ${runs}: CLICK TO PLAY ready ${median(rows.click).toFixed(0)} ms, the replay taken ` +
              `${median(rows.replay).toFixed(0)} ms, its first frame ${median(rows.frame).toFixed(0)} ms after the ` +
              `navigation; from the click to the first frame ${median(rows.frame.map((f, i) => f - rows.click[i])).toFixed(0)} ms`);
} finally {
  await b.close();
  site.process.kill('SIGTERM');
  await board.stop();
  rmSync(work, { recursive: true, force: true });
}
