// Keeps the whole site for use without a network: every file is cached when the worker installs.
// Requests go to the network while there is one (so that a rebuilt site shows at the next load)
// and to the cache when it fails. A new build has a new cache name, so its worker installs afresh
// and the old cache goes. The first builds' worker answered from its cache alone, so the pages it
// showed stay old until they load again: those are loaded again once this worker takes over.
'use strict';

const CACHE = 'insects-@VERSION@';
// Kept in the cache of every build whose pages come from the network while there is one.
const NETWORK_FIRST = './network-first';
const FILES = [
  './',
@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))
      .then(() => cache.put(NETWORK_FIRST, new Response(''))))
    .then(() => self.skipWaiting()));
});

// Whether a build's cache is one of a worker that answered from the cache alone.
const cacheFirst = (name) => caches.open(name)
  .then((cache) => cache.match(NETWORK_FIRST)).then((marker) => !marker);

self.addEventListener('activate', (event) => {
  const taken = caches.keys()
    .then((names) => names.filter((n) => n !== CACHE))
    .then((old) => Promise.all(old.map(cacheFirst))
      .then((kinds) => Promise.all(old.map((n) => caches.delete(n))).then(() => kinds)))
    .then((kinds) => self.clients.claim().then(() => kinds.includes(true)));
  event.waitUntil(taken);
  // Not waited for: the pages load again through this worker, which answers once it is active.
  taken.then((stale) => stale && self.clients.matchAll({ type: 'window' })
    .then((pages) => pages.forEach((page) => page.navigate(page.url).catch(() => {}))));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).catch(() => caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || Response.error())));
});
