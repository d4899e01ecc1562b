// The page loading over a slow network, in a real browser: the start screen
// says how far the loading has come, a click made while the game downloads
// is kept and starts the game once it is there, a game started before the
// music has come plays, and the TUTORIAL chosen
// before its movie has come waits with a note on the screen, then plays; a
// movie that did not come is said, and Enter asks for it again.
//   node --experimental-websocket browser_loading_test.mjs SERVER PAGE_DIR OUT_DIR
// SERVER is scripts/serve-page; OUT_DIR takes the screenshots.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createServer } from 'node:net';
import { tbrowser, sleep } from './cdp.mjs';
import { signature, wait_menu, differ, press, bad_console } from './page_reading.mjs';

const [server_script, page, out] = process.argv.slice(2);
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}
// A slow line: 1.6 Mbit/s down, 150 ms of latency.
const slow = { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000 };
// Slower still for the later media, so that the movie is still on its way
// when the tutorial is chosen.
const slower = { offline: false, latency: 150, downloadThroughput: 40000, uploadThroughput: 40000 };
const fast = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const movie = '/media/moviefile.zbm';
const music = '/media/music.ogg';

const port = await new Promise((ok) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
});
const server = spawn('python3', [server_script, page, String(port), '127.0.0.1'], { stdio: 'ignore' });
const status = () => document_text('status');
const document_text = (id) => b.eval(`document.getElementById('${id}').textContent`);
let b = null;
try {
  for (let i = 0; i < 50; i++) {
    try { if ((await fetch(`http://127.0.0.1:${port}/sw.js`)).ok) break; } catch {}
    await sleep(100);
  }
  b = await tbrowser.start();
  await b.send('Network.enable');
  await b.send('Network.setCacheDisabled', { cacheDisabled: true });
  await b.send('Network.emulateNetworkConditions', slow);
  // The click comes as soon as the game's data file has begun to arrive.
  // The game's code is watched to its end.
  let data_started = false, code_request = null, code_done = false;
  b.ws.addEventListener('message', (m) => {
    const msg = JSON.parse(m.data);
    if (msg.method === 'Network.responseReceived' && /\/index(\.[0-9a-f]+)?\.data$/.test(msg.params.response.url))
      data_started = true;
    if (msg.method === 'Network.requestWillBeSent' && /\/index(\.[0-9a-f]+)?\.wasm$/.test(msg.params.request.url))
      code_request = msg.params.requestId;
    if (msg.method === 'Network.loadingFinished' && msg.params.requestId === code_request) code_done = true;
  });
  await b.navigate(`http://127.0.0.1:${port}/index.html`);

  // ---- the click made while the game downloads ----
  for (let i = 0; i < 300 && !data_started; i++) await sleep(100);
  check(data_started, 'the game\'s data file begins to arrive');
  await b.screenshot(join(out, 'loading.png'));
  await b.click(512, 300);
  const clicked_at = await b.eval('performance.now()');
  const seen = [];
  const is_started = 'zimbozarPage.frames > 0 || document.getElementById(\'question\').style.display === \'flex\'';
  const seen_with_code_coming = [];
  for (let i = 0; i < 300 && !(await b.eval(is_started)); i++) {
    const coming = !code_done;
    const text = await status();
    if (seen[seen.length - 1] !== text) seen.push(text);
    if (coming) seen_with_code_coming.push(text);
    await sleep(100);
  }
  check(await b.eval(is_started), 'a click made while the game downloads starts it once it has loaded, with no second click');
  const progress = seen.filter((t) => /^Starting once loaded: Loading the game\.\.\. \d+ %/.test(t));
  check(progress.length >= 2, `the start screen says the click is taken and how far the loading has come (${seen.length} texts: ${seen.slice(0, 2).join(' | ')} ... ${seen.slice(-2).join(' | ')})`);
  // The progress counts every file the first menu waits for: it says their
  // whole size, and stays under 100 % while the game's code is on its way
  // (it is the biggest of them).
  const served = async (name) => {
    const answer = await fetch(`http://127.0.0.1:${port}/${name}`, { headers: { 'Accept-Encoding': 'identity' } });
    await answer.arrayBuffer();
    return Number(answer.headers.get('content-length'));
  };
  const names = await b.eval('zimbozarFiles.names');
  let whole = 0;
  for (const n of ['index.js', 'index.wasm', 'index.data']) whole += await served(names[n]);
  const said_size = progress.map((t) => /of ([\d.]+) MB/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  check(said_size.length > 0 && said_size.every((mb) => Math.abs(mb - whole / 1e6) < 0.051),
        `the progress is of the page's code, script and data together (${said_size[0]} MB said, ${(whole / 1e6).toFixed(2)} MB served)`);
  const early_whole = seen_with_code_coming.filter((t) => / 100 %/.test(t));
  check(seen_with_code_coming.length > 0 && early_whole.length === 0,
        `while the game's code comes the progress stays under 100 % (${seen_with_code_coming.slice(-2).join(' | ')})`);
  const loaded_at = await b.eval('performance.now()');
  console.log(`(the click came ${clicked_at.toFixed(0)} ms after the navigation, the game ${loaded_at.toFixed(0)} ms)`);

  // ---- the tutorial chosen before its movie has come ----
  await b.key('KeyN', 'n');
  await b.send('Network.emulateNetworkConditions', slower);
  check((await wait_menu(b, 7, 1)).ok, 'the main menu shows on PLAY');
  // An EASY game started before the music has come plays, without it.
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 4, 2)).ok, 'PLAY opens the difficulty menu on EASY');
  await press(b, 'Enter', 'Enter');
  await sleep(1000);
  const game = await b.eval(signature);
  await sleep(1500);
  check(await b.eval(`zimbozarLater.percent('${music}') < 100`) && differ(game, await b.eval(signature)) > 10,
        'an EASY game started before the music has come plays');
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 4, 2)).ok, 'Esc ends it');
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 1)).ok, 'Esc comes back to the main menu');
  check(await b.eval(`zimbozarLater.percent('${movie}') < 100`), 'the tutorial\'s movie is still on its way at the menu');
  await press(b, 'ArrowDown', 'ArrowDown');
  await press(b, 'Enter', 'Enter');
  await sleep(1500);
  const waiting = await b.eval(`zimbozarLater.percent('${movie}')`);
  await b.screenshot(join(out, 'tutorial-waits.png'));
  const note = await b.eval(signature);
  check(waiting < 100 && note.filter((v) => v > 40).length > 20,
        `the tutorial waits for its movie with a note on the screen (${waiting} % of it here)`);
  await b.send('Network.emulateNetworkConditions', fast);
  check(await b.until(`zimbozarLater.percent('${movie}') === 100`, 60000), 'the movie comes');
  await sleep(1500);
  const playing = await b.eval(signature);
  await sleep(1000);
  check(differ(playing, await b.eval(signature)) > 10, 'then the tutorial plays');
  await b.screenshot(join(out, 'tutorial-after-wait.png'));
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 2)).ok, 'Esc leaves the tutorial for the menu on TUTORIAL');

  // ---- a movie that does not come ----
  // With nothing kept (no worker, no caches) and the movie's address blocked,
  // the tutorial says it did not come; unblocked, Enter asks again.
  await b.eval('navigator.serviceWorker.getRegistrations().then((rs) => Promise.all(rs.map((r) => r.unregister())))' +
    '.then(() => caches.keys()).then((k) => Promise.all(k.map((n) => caches.delete(n)))).then(() => true)');
  await b.send('Network.setBlockedURLs', { urls: ['*moviefile*'] });
  await b.navigate(`http://127.0.0.1:${port}/index.html`);
  check(await b.until('zimbozarPage.waitingForClick', 30000), 'the page loads again');
  await b.click(512, 300);
  check((await wait_menu(b, 7, 1)).ok, 'the main menu shows on PLAY');
  await press(b, 'ArrowDown', 'ArrowDown');
  await press(b, 'Enter', 'Enter');
  check(await b.until(`zimbozarLater.percent('${movie}') === -1`, 30000), 'the blocked movie does not come');
  await sleep(500);
  await b.screenshot(join(out, 'tutorial-did-not-come.png'));
  const failed_note = await b.eval(signature);
  await b.send('Network.setBlockedURLs', { urls: [] });
  await press(b, 'Enter', 'Enter');
  check(await b.until(`zimbozarLater.percent('${movie}') === 100`, 30000), 'Enter asks for the movie again, and it comes');
  await sleep(1500);
  const after = await b.eval(signature);
  await sleep(1000);
  check(differ(failed_note, after) > 10 && differ(after, await b.eval(signature)) > 10, 'then the tutorial plays');
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 7, 2)).ok, 'Esc leaves the tutorial for the menu on TUTORIAL');
  // The blocked requests are the browser's own words, not the page's.
  const errors = bad_console(b).filter((t) => !/ERR_BLOCKED_BY_CLIENT|moviefile/.test(t));
  check(errors.length === 0, `no console errors ${JSON.stringify(errors)}`);
} finally {
  if (b) await b.close();
  server.kill('SIGTERM');
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
