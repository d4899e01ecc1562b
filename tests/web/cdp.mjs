// A headless Chromium driven over the DevTools protocol with node's own
// WebSocket (node --experimental-websocket): no package and no browser
// download, Debian's chromium. Every wait is bounded in time.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// How long one call may wait for the browser's answer. A page whose software
// WebGL has fallen behind answers late under load; it still answers.
const answer_wait_s = 90;

export class tbrowser {
  static async start({ width = 1024, height = 768, profile = null } = {}) {
    const b = new tbrowser();
    b.profile = profile || mkdtempSync(join(tmpdir(), 'zimbozar-chromium-'));
    b.own_profile = !profile;
    b.process = spawn('chromium', [
      '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required', '--no-first-run',
      '--no-default-browser-check', '--disable-background-timer-throttling', `--window-size=${width},${height}`,
      '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0', `--user-data-dir=${b.profile}`,
      'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    b.process.stderr.on('data', () => {});
    const port_file = join(b.profile, 'DevToolsActivePort');
    for (let i = 0; i < 200 && !existsSync(port_file); i++) await sleep(100);
    if (!existsSync(port_file)) throw new Error('chromium did not start within 20 s');
    await sleep(100);
    const port = readFileSync(port_file, 'utf8').split('\n')[0];
    let target = null;
    for (let i = 0; i < 50 && !target; i++) {
      const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      target = list.find((t) => t.type === 'page');
      if (!target) await sleep(100);
    }
    if (!target) throw new Error('chromium has no page');
    await b.connect(target.webSocketDebuggerUrl);
    return b;
  }

  async connect(url) {
    this.ws = new WebSocket(url);
    this.next_id = 1;
    this.waiting = new Map();
    this.console = [];  // {type, text}
    this.errors = [];   // uncaught exceptions
    await new Promise((ok, fail) => {
      this.ws.onopen = ok;
      this.ws.onerror = fail;
    });
    this.ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { ok, fail } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) fail(new Error(JSON.stringify(msg.error)));
        else ok(msg.result);
      } else if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.console.push({ type: msg.params.type, text });
      } else if (msg.method === 'Runtime.exceptionThrown') {
        this.errors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
      } else if (msg.method === 'Log.entryAdded') {
        this.console.push({ type: msg.params.entry.level, text: msg.params.entry.text });
      }
    };
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
  }

  send(method, params = {}) {
    const id = this.next_id++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((ok, fail) => {
      this.waiting.set(id, { ok, fail });
      setTimeout(() => {
        if (this.waiting.has(id)) {
          this.waiting.delete(id);
          fail(new Error(`${method}: no answer within ${answer_wait_s} s`));
        }
      }, answer_wait_s * 1000);
    });
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Waits until the expression is true, at most ms; false when it never was.
  async until(expression, ms = 15000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.eval(`!!(${expression})`).catch(() => false)) return true;
      await sleep(50);
    }
    return false;
  }

  async navigate(url) {
    this.console = [];
    this.errors = [];
    await this.send('Page.navigate', { url });
  }

  async screenshot(path) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const { writeFileSync } = await import('node:fs');
    writeFileSync(path, Buffer.from(data, 'base64'));
  }

  // A key by its place and meaning, as a keyboard sends it.
  async key(code, key, { hold_ms = 30, text } = {}) {
    const vk = { Backspace: 8, Enter: 13, Escape: 27, ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, ' ': 32 }[key] ||
      (key.length === 1 ? key.toUpperCase().charCodeAt(0) : 0);
    const base = { code, key, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base, ...(text ? { text } : {}) });
    await sleep(hold_ms);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  async mouse(type, x, y) {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0,
      clickCount: 1 });
  }

  async click(x, y, hold_ms = 40) {
    await this.mouse('mouseMoved', x, y);
    await this.mouse('mousePressed', x, y);
    await sleep(hold_ms);
    await this.mouse('mouseReleased', x, y);
  }

  // Ends chromium with all its helper processes (its own process group), then
  // removes the profile; a file a late helper still writes is retried, and a
  // profile that cannot go is said, not a failure of the test.
  async close() {
    try { this.ws?.close(); } catch {}
    const exited = new Promise((r) => { this.process.once('exit', r); setTimeout(r, 5000); });
    try { process.kill(-this.process.pid, 'SIGTERM'); } catch { this.process.kill('SIGTERM'); }
    await exited;
    if (!this.own_profile) return;
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.log(`(the browser's profile ${this.profile} stays: ${e.code || e})`);
    }
  }
}

// poll(b, expression, ms): whether the page's expression came true within ms,
// asked every step ms (an evaluation that fails counts as false).
async function poll(b, expression, ms, step = 10) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await b.eval(`!!(${expression})`).catch(() => false)) return true;
    await sleep(step);
  }
  return false;
}

export { sleep, poll };
