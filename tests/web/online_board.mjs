// A real world board for the page's tests and benchmarks: zimbozar-board on
// 127.0.0.1 with a data folder of the caller's, another player signing runs
// for it as the game's clients do (an Ed25519 key of node's, the body's
// BLAKE2b-256 by python's hashlib), the native
// autopilot's runs, and online_site.py serving the page at /play/ of a site
// that hands /v1/ to the board, as a board serving the page does.
import { spawn, execFileSync } from 'node:child_process';
import { generateKeyPairSync, sign, createPublicKey, randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep } from './cdp.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export const free_port = () => new Promise((ok) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => ok(p)); });
});

export class tboard {
  constructor(build, data) {
    this.build = build;
    this.data = data;
    this.process = null;
    this.port = 0;
    // Another player's key.
    this.key = generateKeyPairSync('ed25519').privateKey;
    this.public_b64 = createPublicKey(this.key).export({ format: 'der', type: 'spki' }).subarray(-32).toString('base64');
  }
  // On a free port the first time, on the same one after a stop.
  async start() {
    this.process = spawn('./zimbozar-board', ['--listen', `127.0.0.1:${this.port}`, '--data', this.data],
                         { cwd: this.build, stdio: ['ignore', 'pipe', 'ignore'] });
    let said = '';
    this.process.stdout.on('data', (d) => { said += d; });
    for (let i = 0; i < 100; i++) {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (m) { this.port = Number(m[1]); return; }
      await sleep(100);
    }
    throw new Error('the board did not start');
  }
  async stop() {
    if (!this.process) return;
    const gone = new Promise((r) => { this.process.once('exit', r); setTimeout(r, 5000); });
    this.process.kill('SIGTERM');
    await gone;
    this.process = null;
  }
  get url() { return `http://127.0.0.1:${this.port}`; }
  async get(path) { return (await fetch(this.url + path, { signal: AbortSignal.timeout(5000) })).json(); }
  // A write signed by the other player as the game signs (the board's
  // second form, platform/signed_request.h): { status, json }.
  async signed(method, path, body) {
    const who = await this.get('/v1/board');
    const time = String(Date.now());
    const nonce = randomBytes(16).toString('hex');
    const digest = execFileSync('python3', ['-c', 'import hashlib, sys; print(hashlib.blake2b(sys.stdin.buffer.read(), digest_size=32).hexdigest())'],
                                { input: body, encoding: 'utf8' }).trim();
    const text = ['zimbozar-v2', method, path, who.id, time, nonce, digest].join('\n');
    const r = await fetch(this.url + path, {
      method, body: body.length ? body : undefined, signal: AbortSignal.timeout(30000),
      headers: { 'X-Zimbozar-Key': this.public_b64, 'X-Zimbozar-Time': time, 'X-Zimbozar-Nonce': nonce,
                 'X-Zimbozar-Board': who.id, 'X-Zimbozar-Signature': sign(null, Buffer.from(text), this.key).toString('base64'),
                 'Content-Type': 'application/octet-stream' },
    });
    return { status: r.status, json: await r.json() };
  }
  // The native autopilot's EASY run of 600 frames on the seed, as a replay
  // file under the name; its bytes.
  autopilot_run(seed, name, file) {
    execFileSync('./autopilot', ['--difficulty', '1', '--seed', String(seed), '--frames', '600', '--name', name,
                                 '--replay', file], { cwd: this.build, stdio: 'ignore' });
    return readFileSync(file);
  }
  replay_check(file) { return execFileSync('./replay-check', [file], { cwd: this.build, encoding: 'utf8' }).trim(); }
}

// online_site.py on a free port: { url of the page, process }.
export async function start_site(page, board, damaged_of) {
  const port = await free_port();
  const process = spawn('python3', [join(here, 'online_site.py'), String(port), page, board.url, String(damaged_of)],
                        { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/play/index.html`;
  for (let i = 0; i < 50; i++) {
    try { if ((await fetch(url)).ok) break; } catch {}
    await sleep(100);
  }
  return { url, process };
}
