'use strict';
// Keeps the page's files, so that a school laptop can install the game and play it
// without a network. Asked for a file of this site, it asks the server first, so that
// a rebuilt game is taken at once, and falls back on the kept copy when the server
// cannot be reached. Requests to other hosts it leaves alone (the page makes none).
const store = 'topoquiz-files';
const files = ['./', 'index.html', 'page.js', 'topoquiz.js', 'topoquiz.wasm',
    'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', event => {
    event.waitUntil(caches.open(store).then(cache => cache.addAll(files))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith((async () => {
        const cache = await caches.open(store);
        try {
            const response = await fetch(request);
            if (response.ok) await cache.put(request, response.clone());
            return response;
        } catch (error) {
            const kept = await cache.match(request, { ignoreSearch: true });
            if (kept) return kept;
            throw error;
        }
    })());
});
