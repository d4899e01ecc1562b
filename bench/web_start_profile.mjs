// Where the page's main thread spends the game's start: one run in Debian's
// headless chromium (a fresh profile, a small WebGL 2 page shown first, as
// web_page.mjs does), the DevTools protocol's Profiler sampling every
// SAMPLE_US microseconds from before the navigation to the first menu frame,
// the click and the first-run question answered at once. Build the page
// with function names kept for names that mean something (a side build,
// e.g. `-DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs`). Prints the page's own
// marks (performance.now() from the navigation) and, for each stretch
// between them, the functions that took most of the main thread by
// themselves (self time) and the game's C++ functions by inclusive time.
//   node --experimental-websocket --no-warnings web_start_profile.mjs PAGE_URL [SAMPLE_US]
import { tbrowser, sleep, poll } from '../tests/web/cdp.mjs';

const [url, sample_arg] = process.argv.slice(2);
const sample_us = Number(sample_arg || 100);

// The page's marks: ready (CLICK TO PLAY), click, asked, answered, each frame.
const marks_script = `(() => {
  const m = window.__marks = { frames: [], ready: null, click: null, asked: null, key: null };
  let game;
  Object.defineProperty(window, 'zimbozarPage', { configurable: true, get() { return game; }, set(v) {
    game = v;
    let n = v.frames || 0;
    Object.defineProperty(v, 'frames', { configurable: true, get() { return n; }, set(x) {
      n = x; m.frames.push(performance.now()); } });
    let waiting = v.waitingForClick;
    Object.defineProperty(v, 'waitingForClick', { configurable: true, get() { return waiting; }, set(x) {
      waiting = x; if (x && m.ready === null) m.ready = performance.now(); } });
    const ask = v.ask;
    v.ask = function (...a) { if (m.asked === null) m.asked = performance.now(); return ask.apply(this, a); };
  } });
  addEventListener('mousedown', () => { if (m.click === null) m.click = performance.now(); }, true);
  addEventListener('keydown', () => { if (m.key === null) m.key = performance.now(); }, true);
})();`;

const b = await tbrowser.start();
try {
  await b.navigate('data:text/html,<canvas id=c></canvas><script>const g=c.getContext("webgl2");g.clear(g.COLOR_BUFFER_BIT);' +
    'requestAnimationFrame(()=>requestAnimationFrame(()=>{window.warm=true}))</script>');
  if (!(await poll(b, 'window.warm === true', 30000, 50))) throw new Error('no WebGL 2');
  await b.send('Page.addScriptToEvaluateOnNewDocument', { source: marks_script });
  await b.send('Profiler.enable');
  await b.send('Profiler.setSamplingInterval', { interval: sample_us });
  await sleep(500);
  await b.send('Profiler.start');
  await b.navigate(url);
  if (!(await poll(b, 'window.__marks && __marks.ready !== null', 60000))) throw new Error('no CLICK TO PLAY');
  await b.click(512, 300);
  if (!(await poll(b, '__marks.asked !== null', 30000))) throw new Error('no first-run question');
  await b.key('KeyN', 'n');
  // The splash's 2 s and the menu's first frames.
  if (!(await poll(b, '__marks.frames.length > 0 && performance.now() > __marks.frames[0] + 2600', 60000, 50)))
    throw new Error('the game drew nothing');
  const { profile } = await b.send('Profiler.stop');
  const m = await b.eval('({ ready: __marks.ready, click: __marks.click, asked: __marks.asked, key: __marks.key, ' +
    'frames: __marks.frames.slice(0, 200), origin: performance.timeOrigin })');

  // Each sample's leaf node and its stack; the profile's clock is tied to the
  // page's by the first sample inside zimbozarPage.ask.
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name_of = (n) => n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'anonymous'})`;
  const stack_of = (id) => {
    const s = [];
    for (let p = id; p !== undefined; p = parent.get(p)) s.push(name_of(nodes.get(p)));
    return s;
  };
  const times = [];
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; i++) {
    t += profile.timeDeltas[i];
    times.push(t);
  }
  let offset = null;
  for (let i = 0; i < profile.samples.length && offset === null; i++)
    if (stack_of(profile.samples[i]).some((f) => f === 'ask' || f === 'page.ask')) offset = times[i] / 1000 - m.asked;
  if (offset === null) throw new Error('no sample in zimbozarPage.ask to tie the clocks');
  const first = m.frames[0];
  const after_splash = m.frames.find((f) => f > first + 2000);
  const stretches = [
    ['navigation to CLICK TO PLAY', 0, m.ready],
    ['click to the question', m.click, m.asked],
    ['the question to its answer (the player\'s wait)', m.asked, m.key],
    ['answer to the first frame', m.key, first],
    ['the splash (first frame + 2 s)', first, first + 2000],
    ['2 s after the first frame to 600 ms later', first + 2000, first + 2600],
  ];
  console.log(`marks (ms from the navigation): ready ${m.ready.toFixed(1)}, click ${m.click.toFixed(1)}, ` +
    `asked ${m.asked.toFixed(1)}, answered ${m.key.toFixed(1)}, first frame ${first.toFixed(1)}, ` +
    `first frame after 2 s ${after_splash?.toFixed(1)}`);
  console.log(`frames after the first (ms): ${m.frames.slice(1, 140).map((f) => Math.round(f - first)).join(' ')}`);
  for (const [what, from, to] of stretches) {
    const self = new Map(), inclusive = new Map();
    let n = 0;
    for (let i = 0; i < profile.samples.length; i++) {
      const at = times[i] / 1000 - offset;
      if (at < from || at >= to) continue;
      const dt = (profile.timeDeltas[i + 1] ?? profile.timeDeltas[i]) / 1000;
      n += dt;
      const s = stack_of(profile.samples[i]);
      self.set(s[0], (self.get(s[0]) || 0) + dt);
      for (const f of new Set(s)) inclusive.set(f, (inclusive.get(f) || 0) + dt);
    }
    const short = (f) => (f.startsWith('(') ? f : f.replace(/\(.*$/, '')).replace(/std::__2::/g, '');
    const top = (map, k, keep = () => true) => [...map].filter(([f]) => keep(f)).sort((x, y) => y[1] - x[1]).slice(0, k)
      .map(([f, d]) => `${short(f)} ${d.toFixed(1)}`).join(', ');
    console.log(`\n${what}: ${from.toFixed(1)} to ${to.toFixed(1)} ms (${(to - from).toFixed(1)} ms, ${n.toFixed(1)} ms sampled)`);
    console.log(`  self: ${top(self, 14)}`);
    if (process.env.ZB_PROFILE_TIMELINE) {
      // Runs of samples under the same game function (or the same leaf outside
      // the game), in order, as "function ms".
      const runs = [];
      for (let i = 0; i < profile.samples.length; i++) {
        const at = times[i] / 1000 - offset;
        if (at < from || at >= to) continue;
        const s = stack_of(profile.samples[i]);
        const game = s.find((f) => /::/.test(f) && !/^__|std::/.test(f));
        const key = short(game || s[0]);
        const dt = (profile.timeDeltas[i + 1] ?? profile.timeDeltas[i]) / 1000;
        if (runs.length && runs[runs.length - 1][0] === key) runs[runs.length - 1][1] += dt;
        else runs.push([key, dt, at]);
      }
      console.log(`  in order: ${runs.filter(([, d]) => d >= 0.3).map(([k, d, at]) => `${at.toFixed(0)} ${k} ${d.toFixed(1)}`).join(', ')}`);
    }
    const cpp = (f) => /::|^main$|^stb|^[a-z_]+\(/.test(f);
    console.log(`  inclusive, C++: ${top(inclusive, 24, cpp)}`);
    console.log(`  inclusive, JS: ${top(inclusive, 16, (f) => !cpp(f) && !/^\(/.test(f))}`);
  }
} finally {
  await b.close();
}
