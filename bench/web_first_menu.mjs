// The page's first menu over a network: bytes over the wire before the first
// menu frame and in all, and the time from the navigation to the first menu
// frame without the waits the game makes on purpose, unthrottled and with
// the network throttled by the DevTools protocol, in one run; then a second
// visit from the service worker's cache. bench/web_first_menu.sh serves the
// page (scripts/serve-page: compressed, with its cache rules) and runs this.
//   node --experimental-websocket --no-warnings web_first_menu.mjs PAGE_URL [RUNS]
//
// Each visit but the second starts a fresh browser (a fresh profile: nothing
// cached, no service worker), shows it a small WebGL 2 page first (as
// bench/web_page.mjs does, so that SwiftShader's start is not counted),
// clicks at once after the navigation (a click made while the page loads is
// kept), answers the first run's question as soon as it is asked. The page's
// own clock (performance.now(), from the navigation) marks:
//   menu     the first menu frame: the app asks for the later media just
//            after presenting it (zimbozarLater.start)
//   own      menu less the splash's fixed 2,000 ms and the question's wait
//            (asked to answered); the click costs nothing, it came first
//   before   bytes of every response that ended before the menu (the
//            Resource Timing API's transferSize: headers and the body as
//            sent, compressed), all: the same once every later file has come
import { tbrowser, sleep, poll } from '../tests/web/cdp.mjs';

const [url, runs_arg] = process.argv.slice(2);
const runs = Number(runs_arg || 3);
const splash_ms = 2000;  // the splash's fixed time (src/app/display.cpp)
const lines = [
  ['unthrottled', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 }],
  ['10 Mbit/s, 40 ms', { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 }],
  ['1.6 Mbit/s, 150 ms', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 }],
];

const marks_script = `(() => {
  const m = window.__marks = { asked: null, key: null, menu: null };
  let game, later;
  Object.defineProperty(window, 'zimbozarPage', { configurable: true, get() { return game; }, set(v) {
    game = v;
    const ask = v.ask;
    v.ask = function (...a) { if (m.asked === null) m.asked = performance.now(); return ask.apply(this, a); };
  } });
  Object.defineProperty(window, 'zimbozarLater', { configurable: true, get() { return later; }, set(v) {
    later = v;
    const start = v.start;
    v.start = function (...a) { if (m.menu === null) m.menu = performance.now(); return start.apply(this, a); };
  } });
  addEventListener('keydown', () => { if (m.key === null) m.key = performance.now(); }, true);
})();`;

const bytes_script = (until) => `(() => {
  const all = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
  return all.filter((e) => e.responseEnd <= ${until}).reduce((n, e) => n + e.transferSize, 0); })()`;

async function warm(b) {
  await b.navigate('data:text/html,<canvas id=c></canvas><script>const g=c.getContext("webgl2");g.clear(g.COLOR_BUFFER_BIT);' +
    'requestAnimationFrame(()=>requestAnimationFrame(()=>{window.warm=true}))</script>');
  if (!(await poll(b, 'window.warm === true', 30000, 50))) throw new Error('no WebGL 2');
}

// One visit: the marks and the bytes.
async function visit(b, conditions) {
  await b.send('Network.emulateNetworkConditions', conditions);
  await b.navigate(url);
  // The click at once: it is kept until the game has loaded.
  if (!(await poll(b, 'window.zimbozarStart', 30000, 5))) throw new Error('no page');
  await b.click(512, 300);
  const end = Date.now() + 120000;
  let answered = false;
  while (Date.now() < end && !(await b.eval('__marks.menu !== null').catch(() => false))) {
    if (!answered && (await b.eval('__marks.asked !== null').catch(() => false))) {
      await b.key('KeyN', 'n');
      answered = true;
    }
    await sleep(5);
  }
  const m = await b.eval('__marks');
  if (m.menu === null) throw new Error('no first menu within 120 s');
  const question = m.asked !== null ? m.key - m.asked : 0;
  const before = await b.eval(bytes_script(m.menu));
  if (!(await poll(b, 'zimbozarLater.arrived().length === Object.keys(zimbozarFiles.later).length', 120000, 50)))
    throw new Error('the later media did not come within 120 s');
  const all = await b.eval(bytes_script('Infinity'));
  return { menu: m.menu, own: m.menu - splash_ms - question, before, all };
}

const table = new Map();
const note = (what, r) => {
  if (!table.has(what)) table.set(what, []);
  table.get(what).push(r);
  console.log(`${what}: first menu ${r.menu.toFixed(0)} ms, without the splash and the question ${r.own.toFixed(0)} ms; ` +
    `${r.before} bytes before it, ${r.all} in all`);
};
for (let run = 1; run <= runs; run++) {
  for (const [what, conditions] of lines) {
    const b = await tbrowser.start();
    try {
      await b.send('Network.enable');
      await warm(b);
      await b.send('Page.addScriptToEvaluateOnNewDocument', { source: marks_script });
      note(what, await visit(b, conditions));
      if (what === lines[1][0]) {
        // The second visit: the service worker keeps the page by now.
        if (!(await poll(b, "navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'", 30000, 50)))
          throw new Error('no service worker after the first visit');
        await warm(b);
        note(`second visit, ${what}`, await visit(b, conditions));
        await warm(b);
        note('second visit, offline', await visit(b, { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 }));
      }
    } finally {
      await b.close();
    }
  }
}
const median = (xs) => [...xs].sort((x, y) => x - y)[Math.floor(xs.length / 2)];
console.log(`\nmedians of ${runs} runs:`);
for (const [what, rs] of table) {
  console.log(`${what.padEnd(30)} first menu without the splash and the question ${median(rs.map((r) => r.own)).toFixed(0)} ms` +
    ` (as it came ${median(rs.map((r) => r.menu)).toFixed(0)} ms); before it ${median(rs.map((r) => r.before))} bytes, all ${median(rs.map((r) => r.all))}`);
}
