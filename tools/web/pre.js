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

// Downloads. Each goes through tvDownload, so the page's loading bar follows all of them (the
// game's code, its core content, a level's package) and a failed or stalled one ends as a clear
// message.
// How long a download may go without a byte; a page may set window.tvStallMs before the game loads.
var tvStallMs = (typeof window !== 'undefined' && window.tvStallMs) || 30000;
function tvReason(err) {
  if (err && err.name === 'AbortError') return 'the download stalled';
  if (err instanceof TypeError) return 'the network request failed';
  return err && err.message ? err.message : String(err);
}
function tvDownload(url, expected, label) {
  var report = Module['tvLoadProgress'] || function () {};
  var controller = typeof AbortController === 'function' ? new AbortController() : null;
  var stall = 0;
  function arm() {
    clearTimeout(stall);
    if (controller) stall = setTimeout(function () { controller.abort(); }, tvStallMs);
  }
  arm();
  report(url, label, 0, expected || 0);
  return fetch(url, { credentials: 'same-origin', signal: controller ? controller.signal : undefined })
    .then(function (res) {
      if (!res.ok) throw new Error('the server answered ' + res.status + (res.statusText ? ' ' + res.statusText : ''));
      var total = expected || Number(res.headers.get('content-length')) || 0;
      var reader = res.body.getReader();
      var got = 0;
      // The body read through, counted as it arrives.
      return new Response(new ReadableStream({
        pull: function (out) {
          return reader.read().then(function (r) {
            if (r.done) {
              clearTimeout(stall);
              report(url, label, got, got, true);
              out.close();
              return;
            }
            got += r.value.byteLength;
            arm();
            report(url, label, got, total);
            out.enqueue(r.value);
          }, function (err) {
            clearTimeout(stall);
            report(url, label, got, total, true);
            out.error(new Error(tvReason(err)));
          });
        },
      }), { headers: { 'content-type': res.headers.get('content-type') || 'application/octet-stream' } });
    }).catch(function (err) {
      clearTimeout(stall);
      report(url, label, 0, 0, true);
      throw new Error(tvReason(err));
    });
}
function tvSize(name) {
  return (typeof window !== 'undefined' && window.tvSizes && window.tvSizes[name]) || 0;
}

// The game's code, compiled while it downloads.
Module['instantiateWasm'] = function (imports, receive) {
  var url = typeof wasmBinaryFile !== 'undefined' ? wasmBinaryFile : 'tillverra.wasm';
  tvDownload(url, tvSize('tillverra.wasm'), 'game').then(function (res) {
    if (typeof WebAssembly.instantiateStreaming === 'function')
      return WebAssembly.instantiateStreaming(
        new Response(res.body, { headers: { 'content-type': 'application/wasm' } }), imports);
    return res.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }).then(function (result) {
    receive(result.instance, result.module);
  }, function (err) {
    var message = 'Could not download the game: ' + tvReason(err) + '.';
    console.error(message);
    if (Module['tvFail']) Module['tvFail'](message, true);
  });
  return {};
};

// Level packages: a level's scene and the files only it uses arrive when it is chosen. The
// engine asks tvSceneReady before it loads a scene; until the package is unpacked it waits, the
// current scene running, and a failed download shows a message with a way on.
var tvPackageState = {};  // url: 'loading' | 'ready' | 'failed'
Module['tvPackageTimes'] = {};  // label: ms from the ask to the files in place
function tvUnpack(bytes) {
  var magic = 'TVPK1\n';
  for (var i = 0; i < magic.length; i++)
    if (bytes[i] !== magic.charCodeAt(i)) throw new Error('it is not one of the game\'s packages');
  var head = new DataView(bytes.buffer, bytes.byteOffset).getUint32(magic.length, true);
  var at = magic.length + 4 + head;
  var index = JSON.parse(new TextDecoder().decode(bytes.subarray(magic.length + 4, at)));
  var end = at;
  index.files.forEach(function (f) { end += f.size; });
  if (end !== bytes.length) throw new Error('it arrived damaged (' + bytes.length + ' bytes, not ' + end + ')');
  index.files.forEach(function (f) {
    var path = '/content/' + f.path;
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes.subarray(at, at + f.size));
    at += f.size;
  });
}
function tvFetchPackage(pkg) {
  return tvDownload(pkg.url, pkg.bytes, pkg.label).then(function (res) {
    return res.arrayBuffer();
  }).then(function (buffer) {
    var bytes = new Uint8Array(buffer);
    if (pkg.bytes && bytes.length !== pkg.bytes)
      throw new Error('it arrived cut short (' + bytes.length + ' of ' + pkg.bytes + ' bytes)');
    return bytes;
  }, function (err) {
    throw new Error(tvReason(err));
  });
}
function tvPackageFailed(pkg, err, retry, back) {
  var message = 'Could not download ' + pkg.label + ': ' + tvReason(err) + '.';
  console.error('content: ' + message);
  if (Module['tvLevelFailed']) Module['tvLevelFailed'](message, retry, back);
}
var tvFailureShown = null;  // the package whose failed download the page shows
function tvClearFailure() {
  if (tvFailureShown === null) return;
  delete tvPackageState[tvFailureShown];
  tvFailureShown = null;
  if (Module['tvLevelFailedClear']) Module['tvLevelFailedClear']();
}
Module['tvSceneReady'] = function (file) {
  var pkg = Module['tvPackages'] && Module['tvPackages'][file];
  // The player went somewhere else (the level list's own BACK, another level): the message goes.
  if (tvFailureShown !== null && (!pkg || pkg.url !== tvFailureShown)) tvClearFailure();
  if (!pkg) return 1;
  var state = tvPackageState[pkg.url];
  if (state === 'ready') return 1;
  if (state === undefined) {
    tvPackageState[pkg.url] = 'loading';
    var asked = performance.now();
    tvFetchPackage(pkg).then(function (bytes) {
      tvUnpack(bytes);
      tvPackageState[pkg.url] = 'ready';
      Module['tvPackageTimes'][pkg.label] = performance.now() - asked;
      console.log('content: ' + pkg.label + ' arrived');
    }).catch(function (err) {
      tvPackageState[pkg.url] = 'failed';
      tvFailureShown = pkg.url;
      tvPackageFailed(pkg, err, function () {
        tvClearFailure();  // the engine asks again next frame and the fetch starts afresh
      }, function () {
        tvClearFailure();
        Module['_tv_web_stay']();
      });
    });
  }
  return 0;
};

// What the game cannot start without: the core content (menus, prefabs, the font, the scenes
// without files of their own), in the same form as a level's package, and the package of a level
// the address names. Asked for at once, alongside the code; a failure shows as soon as it happens,
// and the files are written once the file system is up (preRun), before main.
var tvBeforeStart = [];
function tvNeedBeforeStart(pkg, what) {
  var need = { pkg: pkg, bytes: tvFetchPackage(pkg), failed: false };
  need.fail = function (err) {
    if (need.failed) return;
    need.failed = true;
    var message = 'Could not download ' + what + ': ' + tvReason(err) + '.';
    console.error('content: ' + message);
    if (Module['tvFail']) Module['tvFail'](message, true);
  };
  need.bytes.catch(need.fail);
  tvBeforeStart.push(need);
}
(function () {
  if (typeof location === 'undefined') return;
  var core = 'tillverra.data';
  tvNeedBeforeStart({ url: Module['locateFile'] ? Module['locateFile'](core, '') : core, bytes: tvSize(core),
                      label: 'content' }, "the game's data");
  var scene = new URLSearchParams(location.search).get('scene');
  var file = scene !== null && Module['tvSceneFiles'] && Module['tvSceneFiles'][scene];
  var pkg = file && Module['tvPackages'][file];
  if (pkg) tvNeedBeforeStart(pkg, pkg.label);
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
  tvBeforeStart.forEach(function (need, i) {
    addRunDependency('tv-before-start-' + i);
    need.bytes.then(function (bytes) {
      try {
        tvUnpack(bytes);
      } catch (err) {
        need.fail(err);
        return;
      }
      tvPackageState[need.pkg.url] = 'ready';
      removeRunDependency('tv-before-start-' + i);
    }, function () { /* told already */ });
  });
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
