// The game's offline copy. scripts/web_pack.py fills in the build's version
// and the SHA-256 of each of its files. A new build is installed only once
// every one of its files has been fetched and checked against its hash, into
// a cache of its own; the page then keeps running the build it started with,
// and the next visit runs the new one whole. The old copy goes once the new
// one is in charge.
const VERSION = "@VERSION@";
const FILES = /*@FILES@*/{};
const CACHE = 'lumetta-glowup-' + VERSION;
const PREFIX = 'lumetta-glowup-';

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

async function checked(name, response) {
  if (!response || !response.ok) throw new Error(name + ': ' + (response ? response.status : 'no answer'));
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== FILES[name]) throw new Error(name + ': not this build (another one is being served)');
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // What the page fetched for itself is in the cache already.
    for (const name of Object.keys(FILES)) {
      const kept = await cache.match(name);
      if (kept) {
        try { await checked(name, kept); continue; } catch (e) { await cache.delete(name); }
      }
      const response = await checked(name, await fetch(new Request(name, { cache: 'no-cache' })));
      await cache.put(name, response);
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

const scope = new URL(self.registration.scope).pathname;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== location.origin || !url.pathname.startsWith(scope)) return;
  let name = url.pathname.slice(scope.length);
  if (name === '' || request.mode === 'navigate') name = name.endsWith('.html') || name === '' ? 'index.html' : name;
  if (!(name in FILES)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    return kept || fetch(request);
  })());
});
