// The page's side of ONLINE (linked with --pre-js): requests to the world
// board by the Fetch API, each with its time-out and its cap on the answer,
// kept until the game asks for the answer between frames
// (web_network.cpp); the player's Ed25519 key as a non-extractable
// CryptoKey of Web Crypto kept in IndexedDB (web_signing.cpp); whether the
// site that served the page is a world board; the page's address's request
// (#watch=ID, #race=ID); the player's folder written back when the tab is
// hidden or closed.
var zimbozarOnline = (function () {
  var requests = new Map();
  var nextId = 1;
  // The answer's outcomes, as tnet_outcome numbers them.
  var ANSWERED = 0, UNREACHABLE = 1, TIMED_OUT = 2, TOO_BIG = 3;
  var keyDbName = 'zimbozar-keys', keyStore = 'keys';
  var keys = new Map();  // handle -> {name, privateKey, publicRaw}
  var nextKey = 1;
  var ed25519 = null;  // a promise: true when the browser signs with Ed25519
  // Asked once, while CLICK TO PLAY shows: whether the site that served the
  // page at /play/ answers as a world board does (GET /v1/daily), so the
  // game can ask without waiting at start-up.
  var servingBoard = null;
  var servingBoardWaitMs = 3000;

  function finish(r, outcome, status, body, retryAfter, error) {
    if (r.done) return;
    clearTimeout(r.timer);
    r.done = { outcome: outcome, status: status, body: body || new Uint8Array(0), retryAfter: retryAfter, error: error || '' };
  }

  // The body read piece by piece, so an answer past the cap is cut off
  // there instead of being held whole.
  async function readCapped(r, response, limit) {
    var reader = response.body ? response.body.getReader() : null;
    var parts = [], length = 0;
    while (reader) {
      var piece = await reader.read();
      if (piece.done) break;
      length += piece.value.length;
      if (length > limit) {
        r.controller.abort();
        return null;
      }
      parts.push(piece.value);
    }
    var body = new Uint8Array(length), at = 0;
    parts.forEach(function (p) { body.set(p, at); at += p.length; });
    return body;
  }

  function retryAfterOf(response) {
    var v = response.headers.get('Retry-After');
    return v !== null && /^\d{1,9}$/.test(v.trim()) ? parseInt(v, 10) : -1;
  }

  function openKeys() {
    return new Promise(function (resolve, reject) {
      var open = indexedDB.open(keyDbName, 1);
      open.onupgradeneeded = function () { open.result.createObjectStore(keyStore); };
      open.onsuccess = function () { resolve(open.result); };
      open.onerror = function () { reject(open.error); };
    });
  }

  function keyTransaction(mode, act) {
    return openKeys().then(function (db) {
      return new Promise(function (resolve, reject) {
        var t = db.transaction(keyStore, mode);
        var result;
        var req = act(t.objectStore(keyStore));
        req.onsuccess = function () { result = req.result; };
        t.oncomplete = function () { db.close(); resolve(result); };
        t.onerror = t.onabort = function () { db.close(); reject(t.error); };
      });
    });
  }

  function hex(bytes) {
    return Array.from(bytes, function (b) { return b.toString(16).padStart(2, '0'); }).join('');
  }

  var takenKept = 100;
  var online = {
    // The answers the game took, when (performance.now()), for the tests
    // and the benchmark; the first hundred.
    taken: [],
    // ---- requests ----
    start: function (method, url, headers, body, timeoutMs, limit) {
      var id = nextId++;
      var r = { controller: new AbortController(), done: null, timedOut: false, url: url };
      r.timer = setTimeout(function () { r.timedOut = true; r.controller.abort(); }, timeoutMs);
      requests.set(id, r);
      var init = { method: method, headers: headers, signal: r.controller.signal, credentials: 'omit',
                   cache: 'no-store' };
      if (method !== 'GET' && method !== 'HEAD' && body.length > 0) init.body = body;
      fetch(url, init).then(async function (response) {
        var declared = response.headers.get('Content-Length');
        if (declared !== null && Number(declared) > limit) {
          r.controller.abort();
          finish(r, TOO_BIG, 0, null, -1, 'the answer is ' + declared + ' bytes');
          return;
        }
        var bytes = await readCapped(r, response, limit);
        if (bytes === null) finish(r, TOO_BIG, 0, null, -1, 'the answer is longer than ' + limit + ' bytes');
        else finish(r, ANSWERED, response.status, bytes, retryAfterOf(response), '');
      }).catch(function (e) {
        if (r.timedOut) finish(r, TIMED_OUT, 0, null, -1, 'no answer within ' + timeoutMs + ' ms');
        else finish(r, UNREACHABLE, 0, null, -1, String(e && e.message || e));
      });
      return id;
    },
    // The request's answer once it has come (then forgotten), else null.
    take: function (id) {
      var r = requests.get(id);
      if (!r) return { outcome: UNREACHABLE, status: 0, body: new Uint8Array(0), retryAfter: -1, error: 'no such request' };
      if (!r.done) return null;
      requests.delete(id);
      if (online.taken.length < takenKept) online.taken.push({ url: r.url, ms: performance.now(), status: r.done.status });
      // What the game does with an answer (a run delivered leaves the
      // outbox) is written back once it has been done.
      setTimeout(function () { if (typeof zimbozarPage !== 'undefined') zimbozarPage.keepPlayerFiles(); }, 0);
      return r.done;
    },
    drop: function (id) {
      var r = requests.get(id);
      if (!r) return;
      requests.delete(id);
      clearTimeout(r.timer);
      r.controller.abort();
    },
    pending: function () { return requests.size; },

    // ---- the player's key ----
    // True when the browser makes and uses Ed25519 keys (asked once).
    ed25519: function () {
      if (ed25519 === null) {
        ed25519 = (async function () {
          try {
            if (!window.isSecureContext || !crypto.subtle || !window.indexedDB) return false;
            var k = await crypto.subtle.generateKey({ name: 'Ed25519' }, false, ['sign', 'verify']);
            var sig = await crypto.subtle.sign({ name: 'Ed25519' }, k.privateKey, new Uint8Array(1));
            return sig.byteLength === 64;
          } catch (e) {
            return false;
          }
        })();
      }
      return ed25519;
    },
    // A new key, kept in IndexedDB under a name of random letters; its
    // handle, or 0.
    makeKey: async function () {
      try {
        if (!(await online.ed25519())) return 0;
        var pair = await crypto.subtle.generateKey({ name: 'Ed25519' }, false, ['sign', 'verify']);
        var publicRaw = new Uint8Array(await crypto.subtle.exportKey('raw', pair.publicKey));
        var name = hex(crypto.getRandomValues(new Uint8Array(16)));
        await keyTransaction('readwrite', function (s) {
          return s.put({ privateKey: pair.privateKey, publicRaw: publicRaw }, name);
        });
        var handle = nextKey++;
        keys.set(handle, { name: name, privateKey: pair.privateKey, publicRaw: publicRaw });
        return handle;
      } catch (e) {
        console.warn('no key could be made: ' + e);
        return 0;
      }
    },
    // The key kept under the name; its handle, or 0 when there is none.
    findKey: async function (name) {
      try {
        if (!/^[0-9a-f]{32}$/.test(name) || !window.indexedDB) return 0;
        var kept = await keyTransaction('readonly', function (s) { return s.get(name); });
        if (!kept || !(kept.privateKey instanceof CryptoKey) || !(kept.publicRaw instanceof Uint8Array) ||
            kept.publicRaw.length !== 32)
          return 0;
        var handle = nextKey++;
        keys.set(handle, { name: name, privateKey: kept.privateKey, publicRaw: kept.publicRaw });
        return handle;
      } catch (e) {
        console.warn('the key could not be read: ' + e);
        return 0;
      }
    },
    key: function (handle) { return keys.get(handle); },
    sign: async function (handle, bytes) {
      var k = keys.get(handle);
      if (!k) return null;
      try {
        return new Uint8Array(await crypto.subtle.sign({ name: 'Ed25519' }, k.privateKey, bytes));
      } catch (e) {
        console.warn('could not sign: ' + e);
        return null;
      }
    },
    forgetKey: async function (handle) {
      var k = keys.get(handle);
      keys.delete(handle);
      if (!k) return;
      try {
        await keyTransaction('readwrite', function (s) { return s.delete(k.name); });
      } catch (e) {
        console.warn('the key could not be deleted: ' + e);
      }
    },
    // What the tests see of the key store: the names kept.
    keptKeyNames: function () {
      return keyTransaction('readonly', function (s) { return s.getAllKeys(); });
    },

    // ---- the board that served the page ----
    // Only a page at /play/ is asked about: that is where a board serves
    // it, and a site that is no board need not log a missing answer.
    askServingBoard: function () {
      if (servingBoard !== null) return servingBoard;
      if (!/^https?:$/.test(location.protocol) || !/^\/play\//.test(location.pathname)) {
        servingBoard = Promise.resolve('');
        return servingBoard;
      }
      var controller = new AbortController();
      var timer = setTimeout(function () { controller.abort(); }, servingBoardWaitMs);
      servingBoard = fetch(location.origin + '/v1/daily', { signal: controller.signal, cache: 'no-store',
                                                           credentials: 'omit' })
        .then(async function (response) {
          if (!response.ok) return '';
          var j = await response.json();
          return j && typeof j.day === 'string' && typeof j.opens === 'string' ? location.origin : '';
        })
        .catch(function () { return ''; })
        .finally(function () { clearTimeout(timer); });
      return servingBoard;
    },
    startLink: function () { return String(location.hash || ''); },
  };

  // Closing or hiding the tab writes the player's folder back, so nothing
  // the game kept waits on the next save.
  function keepNow() { if (typeof zimbozarPage !== 'undefined') zimbozarPage.keepPlayerFiles(); }
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') keepNow(); });
  window.addEventListener('pagehide', keepNow);
  // A link to a run followed in a tab where the game already runs: the
  // player's files are written back, then the page starts again at it.
  window.addEventListener('hashchange', function () {
    if (!/^#(watch|race)=/.test(location.hash)) return;
    if (typeof FS === 'undefined' || !FS.syncfs) { location.reload(); return; }
    FS.syncfs(false, function () { location.reload(); });
  });
  online.askServingBoard();
  return online;
})();
