// The page side of the browser build, run before the game starts: game flags from the address,
// the store's folder kept in the browser's storage, sound unlocked by the first touch, and the
// frame times the page and its tests read.

// Flags come from the address: ?scene=Trolley1&frames=600 gives --scene Trolley1 --frames 600;
// ?script=TEXT runs TEXT (one command a line) as an automation script.
var tvScriptText = null;
Module['arguments'] = Module['arguments'] || [];
(function () {
  if (typeof location === 'undefined') return;
  var params = new URLSearchParams(location.search);
  var dataDir = false;
  params.forEach(function (value, key) {
    if (key === 'script') {
      tvScriptText = value;
      Module['arguments'].push('--script', '/tmp/automation.txt');
      return;
    }
    if (key === 'data-dir') dataDir = true;
    Module['arguments'].push('--' + key);
    if (value !== '') Module['arguments'].push(value);
  });
  if (!dataDir) Module['arguments'].push('--data-dir', '/data');
})();

// Saves: the store's folder is an IndexedDB-backed folder. It is read in before the game starts
// and written back after every committed write, when the tab is hidden and when it goes away.
Module['tvStoreRestored'] = false;
Module['tvStoreSyncs'] = 0;
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  if (tvScriptText !== null) FS.writeFile('/tmp/automation.txt', tvScriptText);
  addRunDependency('tv-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('store: could not read the saved progress: ' + err);
    Module['tvStoreRestored'] = FS.analyzePath('/data/store.sqlite').exists;
    console.log('store: ' + (Module['tvStoreRestored'] ? 'saved progress restored' : 'no saved progress yet'));
    removeRunDependency('tv-store');
  });
});

(function () {
  var syncing = false, again = false;
  function sync() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      Module['tvStoreSyncs']++;
      if (err) console.warn('store: could not save progress to the browser: ' + err);
      if (again) {
        again = false;
        sync();
      }
    });
  }
  Module['tvSyncStore'] = sync;
  Module['tvStoreIdle'] = function () { return !syncing && !again; };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') sync();
    });
    window.addEventListener('pagehide', sync);
  }
})();

// Browsers start sound suspended until the page is touched; a touch start does not count in every
// browser, so the release of a touch, a click or a key press resumes every audio context.
(function () {
  if (typeof window === 'undefined') return;
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  var contexts = [];
  var Tracked = function (options) {
    var ctx = new Base(options);
    contexts.push(ctx);
    return ctx;
  };
  Tracked.prototype = Base.prototype;
  window.AudioContext = Tracked;
  if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  function unlock() {
    contexts.forEach(function (c) {
      if (c.state === 'suspended') c.resume();
    });
  }
  ['pointerup', 'touchend', 'mouseup', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlock, { capture: true, passive: true });
  });
  Module['tvAudioContexts'] = contexts;
  Module['tvAudioState'] = function () { return contexts.length ? contexts[0].state : 'none'; };
})();

// Frame times for the page: the count and the last 256 frame ends (ms since navigation).
Module['tvFrames'] = 0;
Module['tvFrameTimes'] = new Float64Array(256);
Module['tvOnFrame'] = function () {
  var now = performance.now();
  if (Module['tvFrames'] === 0) {
    Module['tvFirstFrame'] = now;
    if (Module['tvStarted']) Module['tvStarted']();
  }
  Module['tvFrameTimes'][Module['tvFrames'] % 256] = now;
  Module['tvFrames']++;
};
