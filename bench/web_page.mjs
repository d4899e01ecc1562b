// The page's start-up time and CPU in Debian's headless chromium, each next
// to the least Emscripten WebGL 2 page (bench/web_floor/floor.c, built with
// the game's flags) loaded in the same run. Driven over the DevTools
// protocol by tests/web/cdp.mjs; bench/web_page_figures.sh builds the floor
// page, serves both and runs this.
//   node --experimental-websocket --no-warnings web_page.mjs BASE_URL [SECONDS] [RUNS]
// BASE_URL serves game/index.html and floor/index.html.
//
// Every time is taken by the page itself (performance.now(), which counts
// from the navigation's start) at the moment a frame is handed to the
// browser: a script put into the page before its own (the frame counters
// zimbozarPage.frames and floorPage.frames become counters that note the
// time), so polling over the protocol adds nothing to the times.
//   floor first frame   navigation to the floor page's first frame
//   ready               navigation to the game's CLICK TO PLAY (loaded)
//   first frame         navigation to the game's first frame (the splash),
//                       the click's and the question's waits included
//   menu                navigation to the first frame of the main menu
//   own first / own menu  the same without the waits the game does on
//                       purpose: the click's (ready to click), the first
//                       run's question's (asked to answered) and, for the
//                       menu, the splash's fixed 2,000 ms
// Each run starts a fresh browser (a fresh profile: nothing cached) for each
// page, shows it a small WebGL 2 page first (fresh() says why), then the
// page measured. CPU is the user + system time of all chromium's processes (the
// process tree under the one started, read from /proc) over SECONDS, after
// 2 s for the screen to settle, nothing asked of the page meanwhile:
//   floor       the floor page paced as the game paces its menus (ASYNCIFY
//               sleeps), 60 frames a second: the yardstick
//   floor_raf   the floor page drawn from requestAnimationFrame
//   menu        the game's main menu
//   play        EASY games, the monkey left hanging on its rope as it starts,
//               measured in parts of 2 s between which the canvas is looked
//               at for the game-over screen (a part that ends on it is left
//               out, and a new game started), until the parts make SECONDS
// The load average is read at each run's start and end.
import { readFileSync, readdirSync } from 'node:fs';
import { execSync } from 'node:child_process';
import { tbrowser, sleep, poll } from '../tests/web/cdp.mjs';

const [base, seconds_arg, runs_arg] = process.argv.slice(2);
const seconds = Number(seconds_arg || 10);
const runs = Number(runs_arg || 3);
const settle_ms = 2000;
const splash_ms = 2000;  // the splash's fixed time (src/app/display.cpp)
const hz = Number(execSync('getconf CLK_TCK').toString().trim());

// Lines of text in a band 256 pixels wide about the canvas's middle that are
// in the menu's grey (100): the main menu has its seven items in it (one of
// them highlighted in another colour), the splash none.
const menu_grey_lines = `(() => {
  const cv = document.getElementById('canvas'); const W = 256, H = cv.height, x0 = (cv.width - W) >> 1;
  const c = document.createElement('canvas'); c.width = W; c.height = H;
  const g = c.getContext('2d', { willReadFrequently: true }); g.drawImage(cv, x0, 0, W, H, 0, 0, W, H);
  const d = g.getImageData(0, 0, W, H).data;
  let lines = 0, in_line = false;
  for (let y = 0; y < H; y++) {
    let grey = false;
    for (let x = 0; x < W && !grey; x++) {
      const i = (y * W + x) * 4;
      grey = Math.abs(d[i] - 100) <= 6 && Math.abs(d[i + 1] - 100) <= 6 && Math.abs(d[i + 2] - 100) <= 6;
    }
    if (grey && !in_line) lines++;
    in_line = grey;
  }
  return lines; })`;
// Put into each page before its own scripts.
// From 1.9 s after the game's first frame, each frame is looked at as it is
// handed to the browser, until one shows the menu (at least five grey lines).
const marks_script = `(() => {
  const lines = ${menu_grey_lines};
  const m = window.__marks = { frames: [], ready: null, click: null, key: null, asked: null, menu: null, watch: null,
    context: null };
  // When the page's WebGL context was asked for and when it came.
  const get_context = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    const t0 = performance.now();
    const c = get_context.call(this, type, ...rest);
    if (/webgl/.test(type) && m.context === null) m.context = [t0, performance.now()];
    return c;
  };
  const counted = (page) => {
    let n = page.frames || 0;
    Object.defineProperty(page, 'frames', { configurable: true, get() { return n; }, set(v) {
      n = v;
      if (m.frames.length < 100000) m.frames.push(performance.now());
      if (m.watch) m.watch(m.frames[m.frames.length - 1]);
    } });
  };
  let game, floor;
  Object.defineProperty(window, 'zimbozarPage', { configurable: true, get() { return game; }, set(v) {
    game = v;
    counted(v);
    m.seen = [];
    m.watch = (t) => {
      if (t < m.frames[0] + 1900) return;
      const n = lines();
      m.seen.push([t, n]);
      if (n >= 5) { m.menu = { t, frame: m.frames.length }; m.watch = null; }
    };
    let waiting = v.waitingForClick;
    Object.defineProperty(v, 'waitingForClick', { configurable: true, get() { return waiting; }, set(x) {
      waiting = x;
      if (x && m.ready === null) m.ready = performance.now();
    } });
    const ask = v.ask;
    v.ask = function (...a) { if (m.asked === null) m.asked = performance.now(); return ask.apply(this, a); };
  } });
  Object.defineProperty(window, 'floorPage', { configurable: true, get() { return floor; }, set(v) {
    floor = v;
    counted(v);
  } });
  addEventListener('mousedown', () => { if (m.click === null) m.click = performance.now(); }, true);
  addEventListener('keydown', () => { if (m.key === null) m.key = performance.now(); }, true);
})();`;

// Cells of the canvas that are strongly blue (the game-over screen).
const blue_cells = `(() => {
  const c = document.createElement('canvas'); c.width = 64; c.height = 48;
  const g = c.getContext('2d'); g.drawImage(document.getElementById('canvas'), 0, 0, 64, 48);
  const d = g.getImageData(0, 0, 64, 48).data; let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 200 && d[i] < 60 && d[i + 1] < 60) n++;
  return n; })()`;
const loadavg = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// Every thread of the process tree under root: [process kind, thread name,
// ticks] (the kind is chromium's --type=, "browser" for the first process).
function tree_threads(root) {
  const parent = new Map();
  for (const p of readdirSync('/proc')) {
    if (!/^\d+$/.test(p)) continue;
    try {
      const s = readFileSync(`/proc/${p}/stat`, 'utf8');
      parent.set(Number(p), Number(s.slice(s.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {}
  }
  const inside = (pid) => {
    for (let p = pid, i = 0; p > 1 && i < 64; p = parent.get(p), i++) if (p === root) return true;
    return false;
  };
  const rows = [];
  for (const pid of parent.keys()) {
    if (!inside(pid)) continue;
    let kind = 'browser';
    try {
      const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (type) kind = type[1];
    } catch {}
    let tasks = [];
    try { tasks = readdirSync(`/proc/${pid}/task`); } catch {}
    for (const tid of tasks) {
      try {
        const s = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = s.slice(s.indexOf('(') + 1, s.lastIndexOf(')'));
        const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
        rows.push({ key: `${kind}:${pid}:${tid}`, kind, name, ticks: Number(f[11]) + Number(f[12]) });
      } catch {}
    }
  }
  return rows;
}

// Ticks of the tree between two readings, by process kind and thread name
// (threads that ended between them are missed).
function add_ticks(sum, a, z) {
  const before = new Map(a.map((r) => [r.key, r.ticks]));
  for (const r of z) {
    const d = r.ticks - (before.get(r.key) ?? 0);
    const k = `${r.kind}/${r.name}`;
    sum.set(k, (sum.get(k) || 0) + d);
  }
}

// A window of CPU measurement, made of parts of ms each in which nothing is
// asked of the page; a part can be left out (kept = false) once it is known
// to have measured something else.
class twindow {
  constructor(b, counter) { Object.assign(this, { b, counter, by: new Map(), wall: 0, frames: 0 }); }
  async part(ms) {
    const f0 = await this.b.eval(this.counter);
    const a = tree_threads(this.b.process.pid);
    const t0 = performance.now();
    await sleep(ms);
    const z = tree_threads(this.b.process.pid);
    const wall = (performance.now() - t0) / 1000;
    const frames = (await this.b.eval(this.counter)) - f0;
    return { keep: () => { this.wall += wall; this.frames += frames; add_ticks(this.by, a, z); } };
  }
  // CPU seconds per second of wall time, frames per second, the threads
  // that took most.
  result() {
    const total = [...this.by.values()].reduce((x, y) => x + y, 0);
    const top = [...this.by].filter(([, d]) => d > 0).sort((x, y) => y[1] - x[1]).slice(0, 6)
      .map(([k, d]) => `${k} ${(d / hz / this.wall).toFixed(3)}`);
    return { cpu: total / hz / this.wall, fps: this.frames / this.wall, wall: this.wall, top };
  }
}

async function cpu(b, ms, counter) {
  const w = new twindow(b, counter);
  (await w.part(ms)).keep();
  return w.result();
}

// EASY games with the monkey left hanging on its rope from the start, in
// parts of part_ms: after each part the canvas is looked at (outside the
// measurement: a reading of the canvas makes SwiftShader's WebGL wait for
// the page's drawing, and the game falls behind for a while after it), a
// part that ends on the game-over screen is left out and a new game started
// (Enter leaves GAME OVER for the difficulty menu on EASY, Enter starts),
// until the parts kept make ms of play, in at most max_games games and
// max_parts parts.
const part_ms = 2000, after_look_ms = 500, max_games = 8;
async function play_window(b, ms) {
  const w = new twindow(b, 'zimbozarPage.frames');
  const max_parts = 3 * Math.ceil(ms / part_ms) + 6;
  let games = 1, parts = 0, dropped = 0;
  while (w.wall * 1000 < ms - 100 && parts < max_parts) {
    parts += 1;
    const part = await w.part(Math.min(part_ms, Math.max(500, ms - w.wall * 1000)));
    if ((await b.eval(blue_cells)) <= 1000) {
      part.keep();
      await sleep(after_look_ms);
      continue;
    }
    dropped += 1;
    if (games >= max_games) break;
    games += 1;
    await b.key('Enter', 'Enter', { hold_ms: 60 });
    await sleep(800);
    await b.key('Enter', 'Enter', { hold_ms: 60 });
    await sleep(1500);
  }
  return { ...w.result(), games, dropped };
}

// A fresh browser whose GPU side is up: a page that makes a WebGL 2 context
// and clears it is shown first (the browser starts its GPU process and
// SwiftShader with the first such page, which would otherwise count for the
// first page measured and not for the game, which makes its context only
// after the click), then the page measured.
const warm_page = 'data:text/html,<canvas id=c></canvas><script>' +
  'const g=c.getContext("webgl2");g.clearColor(1,0,0,1);g.clear(g.COLOR_BUFFER_BIT);' +
  'requestAnimationFrame(()=>requestAnimationFrame(()=>{window.warm=true}))</script>';
async function fresh(url) {
  const b = await tbrowser.start();
  await b.navigate(warm_page);
  if (!(await poll(b, 'window.warm === true', 30000, 50))) throw new Error('no WebGL 2 in the browser');
  await b.send('Page.addScriptToEvaluateOnNewDocument', { source: marks_script });
  await sleep(500);
  await b.navigate(url);
  return b;
}

async function floor_run() {
  const b = await fresh(`${base}/floor/index.html`);
  try {
    if (!(await poll(b, 'window.__marks && __marks.frames.length > 0', 30000))) throw new Error('the floor page drew nothing');
    const first = await b.eval('__marks.frames[0]');
    const context = await b.eval('__marks.context');
    await sleep(settle_ms);
    const paced = await cpu(b, seconds * 1000, 'floorPage.frames');
    await b.navigate(`${base}/floor/index.html?loop=raf`);
    if (!(await poll(b, "location.search === '?loop=raf' && window.__marks && __marks.frames.length > 0", 30000)))
      throw new Error('the floor page (requestAnimationFrame) drew nothing');
    await sleep(settle_ms);
    const raf = await cpu(b, seconds * 1000, 'floorPage.frames');
    return { first, context, paced, raf };
  } finally {
    await b.close();
  }
}

async function game_run(shots) {
  const b = await fresh(`${base}/game/index.html`);
  try {
    if (!(await poll(b, 'window.__marks && __marks.ready !== null', 60000))) throw new Error('the game never asked for a click');
    await b.click(512, 300);
    if (!(await poll(b, '__marks.asked !== null', 30000))) throw new Error('no first-run question');
    await b.key('KeyN', 'n');
    if (!(await poll(b, '__marks.frames.length > 0', 30000))) throw new Error('the game drew nothing');
    if (!(await poll(b, '__marks.menu !== null', 60000, 50))) throw new Error('the menu never showed');
    const m = await b.eval('({ ready: __marks.ready, click: __marks.click, asked: __marks.asked, key: __marks.key, ' +
      'first: __marks.frames[0], context: __marks.context, menu: __marks.menu.t, menu_frame: __marks.menu.frame, seen: __marks.seen })');
    await sleep(settle_ms);
    const menu = await cpu(b, seconds * 1000, 'zimbozarPage.frames');
    // PLAY opens the difficulty menu on EASY; Enter starts the game.
    for (const _ of [0, 1]) {
      await b.key('Enter', 'Enter', { hold_ms: 60 });
      await sleep(600);
    }
    await sleep(settle_ms);
    const play = await play_window(b, seconds * 1000);
    // A screenshot waits for SwiftShader to catch up with the page, which may
    // take long: only after the measurements, and given up after 20 s.
    if (shots) await Promise.race([b.screenshot(`${shots}/play-end.png`).catch(() => {}), sleep(20000)]);
    return { ...m, menu_cpu: menu, play };
  } finally {
    await b.close();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${Math.round(x)} ms`;
const rows = [];
for (let run = 1; run <= runs; run++) {
  const load_start = loadavg();
  const f = await floor_run();
  const g = await game_run(process.env.ZB_BENCH_SHOTS ? `${process.env.ZB_BENCH_SHOTS}/${run}` : null);
  const load_end = loadavg();
  const click_wait = g.click - g.ready, question_wait = g.key - g.asked;
  const r = {
    floor_first: f.first, ready: g.ready, first: g.first, menu: g.menu,
    own_first: g.first - click_wait - question_wait,
    own_menu: g.menu - click_wait - question_wait - splash_ms,
    floor_cpu: f.paced.cpu, floor_raf_cpu: f.raf.cpu, menu_cpu: g.menu_cpu.cpu, play_cpu: g.play.cpu,
  };
  r.first_ratio = r.own_first / r.floor_first;
  r.menu_ratio = r.own_menu / r.floor_first;
  r.menu_cpu_ratio = r.menu_cpu / r.floor_cpu;
  r.play_cpu_ratio = r.play_cpu / r.floor_cpu;
  rows.push(r);
  console.log(`run ${run}: load average ${load_start} at the start, ${load_end} at the end`);
  console.log(`  floor: WebGL context asked for at ${ms(f.context[0])}, made in ${ms(f.context[1] - f.context[0])};` +
    ` game: at ${ms(g.context[0])}, in ${ms(g.context[1] - g.context[0])}`);
  console.log(`  floor: first frame ${ms(f.first)}; CPU ${f.paced.cpu.toFixed(3)} s/s at ${f.paced.fps.toFixed(1)} fps` +
    ` (requestAnimationFrame: ${f.raf.cpu.toFixed(3)} s/s at ${f.raf.fps.toFixed(1)} fps)`);
  console.log(`  game: ready ${ms(g.ready)}, clicked ${ms(g.click)}, asked ${ms(g.asked)}, answered ${ms(g.key)},` +
    ` first frame ${ms(g.first)}, first menu frame ${ms(g.menu)} (frame ${g.menu_frame})`);
  console.log(`  game without its waits: first frame ${ms(r.own_first)} (${r.first_ratio.toFixed(2)} x floor),` +
    ` menu ${ms(r.own_menu)} (${r.menu_ratio.toFixed(2)} x floor)`);
  console.log(`  grey lines in the frames from 1.9 s after the splash's first: ` +
    g.seen.map(([t, n]) => `${Math.round(t - g.first)}:${n}`).join(' '));
  console.log(`  CPU menu ${g.menu_cpu.cpu.toFixed(3)} s/s at ${g.menu_cpu.fps.toFixed(1)} fps (${r.menu_cpu_ratio.toFixed(2)} x floor);` +
    ` play ${g.play.cpu.toFixed(3)} s/s at ${g.play.fps.toFixed(1)} fps (${r.play_cpu_ratio.toFixed(2)} x floor;` +
    ` ${g.play.wall.toFixed(1)} s of play kept in ${g.play.games} games, ${g.play.dropped} parts left out)`);
  for (const [name, c] of [['floor', f.paced], ['floor_raf', f.raf], ['menu', g.menu_cpu], ['play', g.play]])
    console.log(`    ${name} by process/thread (CPU s per s): ${c.top.join(', ')}`);
}

const figures = [
  ['navigation to the floor page\'s first frame', 'floor_first', ms, ''],
  ['navigation to the game\'s CLICK TO PLAY (loaded)', 'ready', ms, ''],
  ['navigation to the game\'s first frame, waits included', 'first', ms, ''],
  ['navigation to the first menu frame, waits included', 'menu', ms, ''],
  ['first frame without the click\'s and question\'s waits', 'own_first', ms, ''],
  ['first menu frame without those and the splash\'s 2 s', 'own_menu', ms, ''],
  ['  that against the floor\'s first frame', 'menu_ratio', (x) => `${x.toFixed(2)} x`, 'at most 1.5 x'],
  ['  the first frame (own) against the floor\'s', 'first_ratio', (x) => `${x.toFixed(2)} x`, ''],
  ['CPU of the floor page, 60 fps paced by sleeps', 'floor_cpu', (x) => `${x.toFixed(3)} s/s`, ''],
  ['CPU of the floor page, requestAnimationFrame', 'floor_raf_cpu', (x) => `${x.toFixed(3)} s/s`, ''],
  ['CPU at the menu', 'menu_cpu', (x) => `${x.toFixed(3)} s/s`, ''],
  ['  against the floor (paced)', 'menu_cpu_ratio', (x) => `${x.toFixed(2)} x`, 'at most 2 x'],
  ['CPU in EASY games, the monkey hanging', 'play_cpu', (x) => `${x.toFixed(3)} s/s`, ''],
  ['  against the floor (paced)', 'play_cpu_ratio', (x) => `${x.toFixed(2)} x`, 'at most 2.5 x'],
];
console.log(`\nmedians of ${runs} runs (CPU over ${seconds} s; s/s = CPU seconds per second of wall time, all chromium processes)`);
console.log(`| figure | ${rows.map((_, i) => `run ${i + 1}`).join(' | ')} | median | goal |`);
console.log(`|---|${rows.map(() => '---|').join('')}---|---|`);
for (const [name, key, fmt, goal] of figures)
  console.log(`| ${name} | ${rows.map((r) => fmt(r[key])).join(' | ')} | ${fmt(median(rows.map((r) => r[key])))} | ${goal} |`);
