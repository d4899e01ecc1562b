// The media the first menu does not need (the tutorial's movie, the music,
// the sounds of play; cmake/web.cmake names them): fetched once the first
// menu is on the screen, each written into the file system whole once all of
// it has come, so the game finds a file complete or not at all
// (web_later_media.cpp asks how far each has come). Once they are all here
// the page's service worker is registered: it keeps this build's files for
// visits with no network, and registered earlier it would fetch them a
// second time while they come.
var zimbozarLater = (function () {
  var files = (typeof zimbozarFiles !== 'undefined' && zimbozarFiles.later) || {};
  var tries = 4;          // for each file, before it is given up
  var retry_ms = 2000;    // between tries
  var state = {};         // the game's path -> { got: bytes so far, done, failed }
  var started = false;
  var worker_asked = false;

  function game_path(path) { return String(path).replace(/^\/+/, ''); }

  function keep_page_when_all_here() {
    var all = Object.keys(files).every(function (p) { return state[p] && (state[p].done || state[p].failed); });
    if (!all || worker_asked || !('serviceWorker' in navigator)) return;
    worker_asked = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('the page cannot be kept for visits without network: ' + e);
    });
  }

  function fetch_one(path, left) {
    var s = state[path];
    s.got = 0;
    fetch(files[path][0]).then(function (answer) {
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      var reader = answer.body.getReader();
      var parts = [];
      function more() {
        return reader.read().then(function (piece) {
          if (piece.done) return;
          parts.push(piece.value);
          s.got += piece.value.length;
          return more();
        });
      }
      return more().then(function () {
        var whole = new Uint8Array(s.got);
        var at = 0;
        parts.forEach(function (p) { whole.set(p, at); at += p.length; });
        FS.writeFile('/' + path, whole);  // its folder came with the first package
        s.done = true;
        keep_page_when_all_here();
      });
    }).catch(function (e) {
      if (left > 1) {
        setTimeout(function () { fetch_one(path, left - 1); }, retry_ms);
      } else {
        s.failed = true;
        console.warn(path + ' did not come: ' + e);
        keep_page_when_all_here();
      }
    });
  }

  return {
    // The first call fetches every later file; a later one tries again those
    // that did not come.
    start: function () {
      Object.keys(files).forEach(function (path) {
        if (started && !state[path].failed) return;
        state[path] = { got: 0, done: false, failed: false };
        fetch_one(path, tries);
      });
      started = true;
      keep_page_when_all_here();
    },
    // How much of a media file has come, 0 to 100; 100 for one that came
    // with the first package, -1 for one that did not come (start tries
    // again).
    percent: function (path) {
      var p = game_path(path);
      if (!(p in files)) return 100;
      var s = state[p];
      if (!s) return 0;
      if (s.done) return 100;
      if (s.failed) return -1;
      return Math.min(99, Math.floor(100 * s.got / Math.max(1, files[p][1])));
    },
    // For the tests: the later files that have come.
    arrived: function () { return Object.keys(state).filter(function (p) { return state[p].done; }); }
  };
})();
