// The service worker of the browser build: keeps one version's files in a cache of its own and
// serves the game from it, so that it plays offline after the first visit. The version names the
// cache and every file's address, and a new worker waits until no page of the old one is open:
// a page only ever gets the script, the wasm and the assets of one build.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
'use strict';
const VERSION = '@TAVIK_SITE_VERSION@';
const CACHE = 'tavik-' + VERSION;
const FILES = ['./', 'index.html', 'manifest.webmanifest', 'favicon.png', 'icon-192.png',
               'icon-512.png', 'tavik.js?v=' + VERSION, 'tavik.wasm?v=' + VERSION,
               'tavik.data?v=' + VERSION];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tavik-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page itself from the network when it can be had (it names the newest version), else from
// the cache; the versioned files from the cache, which holds them unchanged.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match(request, { cacheName: CACHE })
      .then((hit) => hit || caches.match('./', { cacheName: CACHE }))));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE })
    .then((hit) => hit || fetch(request)));
});
