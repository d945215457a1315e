// The site's service worker: every file of the site is kept on the first
// visit, and the pages are answered from what was kept, so that an
// installed app and a reload work without the network. A new site comes with
// a new version, which keeps its files anew and drops the old ones.
"use strict";

const version = "@VERSION@";
const files = @FILES@;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name !== version).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// What was kept, whatever the address's query; anything else from the network.
self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET") return;
    event.respondWith(caches.open(version)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((kept) => kept || fetch(event.request)));
});
