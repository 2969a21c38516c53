// The page's service worker: after one visit the page opens and works without the network.
// Every request goes to the network first, so that a served page is always the newest build, and
// what comes back is kept; without a network the kept copy answers.
'use strict';

const CacheName = 'sulam32';
const SiteFiles = ['./', 'index.html', 'page.js', 'page.css', 'sulam.js', 'sulam.wasm',
  'manifest.webmanifest', 'icons/sulam32-16.png', 'icons/sulam32-32.png',
  'icons/sulam32-128.png', 'icons/sulam32-256.png', 'icons/sulam32.svg'];

self.addEventListener('install', (event) => {
  // A single-file build has no sulam.wasm: each file is kept if it is there.
  event.waitUntil(caches.open(CacheName).then((cache) => Promise.all(
    SiteFiles.map((file) => cache.add(file).catch(() => {}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// Kept by path alone: an old ?text= link's query does not choose the file, and must not keep a
// copy of the page for every text.
function keyOf(request) {
  const url = new URL(request.url);
  url.search = '';
  return url.href;
}

// The response goes to the page as it arrives; it is kept once it is whole.
async function answer(event) {
  const request = event.request;
  try {
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      event.waitUntil(caches.open(CacheName).then((cache) => cache.put(keyOf(request), copy)));
    }
    return response;
  } catch (offline) {
    const kept = await caches.match(keyOf(request));
    if (kept) return kept;
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(event));
});
