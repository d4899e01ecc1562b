// The installable page that plays with no network, in a real browser: the
// manifest has no installability errors, the service worker is active after
// the first visit, a reload with the network off (the server stopped and the
// browser offline) reaches the menu and plays a game, and a new build served
// at the same address is what the next visit plays, with the player's folder
// (IndexedDB: the scores, the settings) as it was; the old build's files are
// dropped once its last page has gone.
//   node --experimental-websocket browser_offline_test.mjs SERVER LIVE BUILD_A BUILD_B OUT_DIR
// SERVER is scripts/serve-page, LIVE a symbolic link it serves (this test
// points it at BUILD_A, then at BUILD_B), OUT_DIR takes the screenshots.
import { spawn } from 'node:child_process';
import { readFileSync, renameSync, symlinkSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { createServer } from 'node:net';
import { tbrowser, sleep } from './cdp.mjs';
import { signature, wait_menu, differ, wait_frames, press, bad_console } from './page_reading.mjs';

const [server_script, live, build_a, build_b, out] = process.argv.slice(2);
let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) passes += 1; else failures += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

const free_port = () => new Promise((ok) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
});
function point_live_at(folder) {
  rmSync(live + '.new', { force: true });
  symlinkSync(folder, live + '.new');
  renameSync(live + '.new', live);
}
// The server, started on the port and answering within 5 s, or an error.
async function start_server(port) {
  const server = spawn('python3', [server_script, live, String(port), '127.0.0.1'], { stdio: 'ignore' });
  for (let i = 0; i < 50; i++) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/sw.js`)).ok) return server;
    } catch {}
    await sleep(100);
  }
  server.kill();
  throw new Error('the page server did not answer within 5 s');
}
async function stop_server(server) {
  const gone = new Promise((r) => { server.once('exit', r); setTimeout(r, 5000); });
  server.kill('SIGTERM');
  await gone;
}
const build_of = (folder) => /var zimbozarFiles = (\{.*?\});/.exec(readFileSync(join(folder, 'index.html'), 'utf8'))[1];
const build_a_name = JSON.parse(build_of(build_a)).build;
const build_b_name = JSON.parse(build_of(build_b)).build;

async function moves(b, ms) {
  const before = await b.eval(signature);
  await sleep(ms);
  return differ(before, await b.eval(signature));
}
// From the start screen to the main menu, answering the first run's question
// when it is asked.
async function to_menu(b, first_run) {
  check(await b.until('zimbozarPage.waitingForClick', 60000), 'the start screen asks for a click');
  await b.click(512, 300);
  if (first_run) {
    check(await b.until("document.getElementById('question').style.display === 'flex'", 20000),
          'the first run asks its question');
    await b.key('KeyN', 'n');
  }
  check((await wait_menu(b, 7, 1)).ok, 'the main menu shows on PLAY');
}
const player_file = (b, name) => b.eval(`FS.readFile('/player/${name}', { encoding: 'utf8' })`).catch(() => null);

point_live_at(build_a);
const port = await free_port();
const url = `http://127.0.0.1:${port}/index.html`;
let server = await start_server(port);
const b = await tbrowser.start();
try {
  await b.send('Network.enable');
  await b.navigate(url);
  await to_menu(b, true);

  // ---- installable ----
  const manifest = await b.send('Page.getAppManifest');
  check(manifest.url.endsWith('/manifest.webmanifest') && manifest.errors.length === 0,
        `the manifest is read without errors (${manifest.url}: ${JSON.stringify(manifest.errors)})`);
  const installable = await b.send('Page.getInstallabilityErrors').catch((e) => ({ unknown: String(e) }));
  if (installable.unknown) console.log(`(this chromium does not tell installability errors: ${installable.unknown})`);
  else check(installable.installabilityErrors.length === 0,
             `no installability errors (${JSON.stringify(installable.installabilityErrors)})`);

  // ---- kept for visits without network ----
  check(await b.until('zimbozarLater.arrived().length === Object.keys(zimbozarFiles.later).length', 30000),
        'the later media (the movie, the music, the sounds of play) came after the menu');
  check(await b.until("navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'", 30000),
        'the service worker is active after the first visit and looks after the page');
  const kept = await b.eval(`caches.open('zimbozar-' + zimbozarFiles.build).then((c) => c.keys()).then((k) => k.length)`);
  const listed = JSON.parse(/const files = (\[.*?\]);/.exec(readFileSync(join(build_a, 'sw.js'), 'utf8'))[1]).length;
  check(kept === listed, `the worker keeps every file of the build (${kept} of ${listed})`);

  // The player's folder, with a score of the player's own, kept in IndexedDB.
  const scores = 'KEPT\r\n999\r\n' + (await player_file(b, 'scores.txt')).split('\r\n').slice(2).join('\r\n');
  const writes = await b.eval('zimbozarPage.writesBack');
  await b.eval(`FS.writeFile('/player/scores.txt', ${JSON.stringify(scores)}), zimbozarPage.keepPlayerFiles(), true`);
  check(await b.until(`zimbozarPage.writesBack > ${writes}`, 10000), 'the player\'s folder is written back');
  const prefs = await player_file(b, 'prefs.txt');

  // ---- no network: the server is gone and the browser is offline ----
  await stop_server(server);
  server = null;
  await b.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await b.send('Page.reload', { ignoreCache: false });
  await to_menu(b, false);
  check(await b.eval('navigator.onLine === false'), 'the browser is offline');
  await b.screenshot(join(out, 'offline-menu.png'));
  await press(b, 'Enter', 'Enter');
  check((await wait_menu(b, 4, 2)).ok, 'offline, PLAY opens the difficulty menu on EASY');
  await press(b, 'Enter', 'Enter');
  await wait_frames(b, 30);
  check(await moves(b, 1500) > 10, 'offline, an EASY game plays: the monkey falls and the water rises');
  await sleep(1500);
  await b.screenshot(join(out, 'offline-game.png'));
  check(await b.until('zimbozarLater.arrived().length === Object.keys(zimbozarFiles.later).length', 10000),
        'offline, the later media come from the worker\'s cache');
  await press(b, 'Escape', 'Escape');
  check((await wait_menu(b, 4, 2)).ok, 'Esc ends the offline game');

  // ---- a new build at the same address ----
  point_live_at(build_b);
  server = await start_server(port);
  await b.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await b.navigate(url);
  check(await b.until('zimbozarPage.waitingForClick', 60000), 'the new build loads');
  const now = await b.eval('zimbozarFiles.build');
  check(now === build_b_name && build_a_name !== build_b_name,
        `the next visit plays the new build (${now}; the old one was ${build_a_name}, the new ${build_b_name})`);
  check(await player_file(b, 'scores.txt') === scores, 'the player\'s scores are as they were');
  check(await player_file(b, 'prefs.txt') === prefs, 'the player\'s settings are as they were');
  await to_menu(b, false);
  check(await b.until(`navigator.serviceWorker.getRegistration().then((r) => [r.installing, r.waiting, r.active]
          .some((w) => w && w.scriptURL.endsWith('/sw.js'))).then(() => caches.has('zimbozar-${build_b_name}'))`, 30000),
        'the new build\'s worker keeps the new build\'s files');
  await b.screenshot(join(out, 'new-build-menu.png'));
  // Once no page of the old build is open, the new worker takes over and
  // drops the old build's files.
  await b.navigate('about:blank');
  await sleep(500);
  await b.navigate(url);
  check(await b.until(`caches.keys().then((k) => k.join(' ') === 'zimbozar-${build_b_name}')`, 30000),
        `the new build's worker takes over and only its files stay kept (${await b.eval('caches.keys().then((k) => k.join(\' \'))')})`);
  check(bad_console(b).length === 0, `no console errors ${JSON.stringify(bad_console(b))}`);
} finally {
  await b.close();
  if (server) await stop_server(server);
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
