// The page's service worker: keeps one build's files so that the page starts
// and plays with no network. The build step (cmake/web_page_files.py) writes
// the build's name and its files in. index.html is asked of the network
// first, so a new build served at the same address is what the next visit
// plays (its files have new names, fetched through here); the new build's
// worker then keeps its own files and drops the older builds' caches when it
// takes over. The player's folder (IndexedDB) is never touched here.
const build = 'BUILD';
const files = ['FILES'];
const cache_prefix = 'zimbozar-';
const cache_name = cache_prefix + build;
// How long the network may take with index.html before the kept one is used
// (a network that answers nothing is no better than none).
const page_wait_ms = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cache_name).then((cache) => cache.addAll(files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(cache_prefix) && n !== cache_name)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The files that are always asked of the network first: the ones whose name
// carries no hash of their content.
function revalidated(request) {
  if (request.mode === 'navigate') return true;
  const name = new URL(request.url).pathname.split('/').pop();
  return name === '' || name === 'index.html' || name === 'manifest.webmanifest';
}

function kept(request) {
  return caches.open(cache_name).then((cache) => cache.match(request, { ignoreSearch: true }));
}

function network_first(request) {
  const network = fetch(request);
  const late = new Promise((resolve) => setTimeout(resolve, page_wait_ms));
  return Promise.race([network.then((r) => ['network', r], () => ['failed', null]), late.then(() => ['late', null])])
    .then(([how, answer]) => {
      if (how === 'network') return answer;
      return kept(request).then((mine) => mine || network);
    });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (revalidated(request)) {
    event.respondWith(network_first(request));
  } else {
    event.respondWith(kept(request).then((mine) => mine || fetch(request)));
  }
});
