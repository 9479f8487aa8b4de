// The player's files in the browser's storage (IndexedDB), in the page's own code: which tab of
// the game may save, loading the files at the start and saving them after a change, and telling
// the player once when saving fails. Loaded ahead of the program (emcc --pre-js), so it sees the
// program's file system.
//
// One tab owns the saved files: the first one open holds a Web Lock (or, where the browser has
// none, answers the others on a BroadcastChannel). A later tab says so on screen and plays with
// what was saved, writing nothing back, so neither tab can overwrite what the other saved.
// When the owner closes (its lock is released, or it says goodbye on the channel), a tab playing
// without saving takes over: it loads the saved files afresh (what it played meanwhile is
// dropped, as it was told), the game reopens its store from them, the tab tells the player
// once and saves from then on.
//
// The files are kept as Emscripten's IDBFS keeps them (database named after the folder, version
// 21, store FILE_DATA with a timestamp index, one entry per path), so progress saved by earlier
// builds loads; the saving is our own because IDBFS loses a failed save without a word (an
// aborted transaction, a quota, a closed database never call it back).
Module.gwStorage = (function () {
  const kLockName = 'groundworks-store';
  const kDbVersion = 21;
  const kStoreName = 'FILE_DATA';
  const kCannotSave = 'Progress cannot be saved in this browser';
  const kOtherTab = 'The game is open in another tab, which keeps the progress: this tab plays without saving';
  const kTookOver = 'The other tab closed: this tab keeps the progress from now on';
  // How long a tab waits for the lock that a tab just reloaded or closed still holds.
  const kLockWaitMs = 2000;
  // How long the BroadcastChannel asks before it takes the files for itself, and how often a
  // tab playing without saving asks whether the owner is still there.
  const kAskMs = 400;
  const kAskEveryMs = 3000;
  const kSilentAsks = 3;
  // After a failed save, the next try comes with the next change or after this long.
  const kRetryMs = 15000;
  // A save that has not finished after this long is taken as failed.
  const kSaveTimeoutMs = 10000;

  // What the page and its tests read: a save on its way (busy), another asked for (again), the
  // last save failed (failed), whether this tab saves (owner), the open database (db).
  const state = Module.gwPersist = {
    busy: false, again: false, failed: false, owner: false, loaded: false, db: null,
  };
  let home = '';
  let told = false;
  let retryTimer = 0;
  // Set once this tab has decided to take the files over, before it owns them.
  let claiming = false;
  let askingTimer = 0;
  let asking = false;

  function notice(text) {
    if (Module.gwNotice) Module.gwNotice(text);
    else console.warn('groundworks: ' + text);
  }
  function tellCannotSave(why) {
    console.warn('groundworks: the progress could not be saved: ' + why);
    if (told) return;
    told = true;
    notice(kCannotSave);
  }

  // Ownership: true when this tab may save.
  function claim(done) {
    if (typeof BroadcastChannel === 'function') {
      try {
        const channel = new BroadcastChannel(kLockName);
        channel.onmessage = function (e) {
          if (e.data === 'who' && (state.owner || claiming)) channel.postMessage('mine');
          else if (e.data === 'bye' && state.waiting && !haveLocks()) askOwner(1);
        };
        // The owner says goodbye as its page goes, so a tab without locks takes over.
        window.addEventListener('pagehide', function () {
          if (state.owner) channel.postMessage('bye');
        });
        state.channel = channel;
      } catch (e) { /* no channel: the lock alone decides */ }
    }
    if (navigator.locks && navigator.locks.request) {
      const abort = typeof AbortController === 'function' ? new AbortController() : null;
      const timer = abort ? setTimeout(function () { abort.abort(); }, kLockWaitMs) : 0;
      const options = abort ? { signal: abort.signal } : { ifAvailable: true };
      let decided = false;
      navigator.locks.request(kLockName, options, function (lock) {
        clearTimeout(timer);
        decided = true;
        if (!lock) { done(false); return undefined; }
        done(true);
        // Held for as long as the page lives.
        return holdForever();
      }).catch(function () {
        if (!decided) { decided = true; done(false); }
      });
      return;
    }
    if (!state.channel) { done(true); return; }
    let answered = false;
    const listen = function (e) { if (e.data === 'mine') answered = true; };
    state.channel.addEventListener('message', listen);
    state.channel.postMessage('who');
    setTimeout(function () {
      state.channel.removeEventListener('message', listen);
      done(!answered);
    }, kAskMs);
  }

  function holdForever() {
    return new Promise(function () {});
  }
  const haveLocks = function () { return !!(navigator.locks && navigator.locks.request); };

  // Waits, in a tab playing without saving, until the owner is gone, then takes over.
  function waitForOwnerToGo() {
    state.waiting = true;
    if (haveLocks()) {
      navigator.locks.request(kLockName, function () {
        takeOver();
        return holdForever();
      }).catch(function (e) { console.warn('groundworks: the store lock failed: ' + e); });
    }
    // Without locks the owner's goodbye on the channel starts askOwner; and since a page
    // that goes may not get to say goodbye, the owner is asked for now and then too.
    else if (state.channel) askingTimer = setInterval(function () { askOwner(kSilentAsks); }, kAskEveryMs);
  }

  // Another tab that played without saving may have heard the goodbye too: after a moment
  // picked at random, ask who owns the files, and take them when no one answers `misses` times
  // running (once after a goodbye; when asking now and then, a few times, so an owner busy
  // loading a level for a moment keeps the files).
  let unanswered = 0;
  function askOwner(misses) {
    if (asking) return;
    asking = true;
    setTimeout(function () {
      if (claiming || state.owner) { asking = false; return; }
      let answered = false;
      const listen = function (e) { if (e.data === 'mine') answered = true; };
      state.channel.addEventListener('message', listen);
      state.channel.postMessage('who');
      setTimeout(function () {
        state.channel.removeEventListener('message', listen);
        asking = false;
        unanswered = answered ? 0 : unanswered + 1;
        if (unanswered >= misses) takeOver();
      }, kAskMs);
    }, Math.random() * kAskMs);
  }

  // The files saved by the tab that closed replace this tab's, the game reopens its store from
  // them, and this tab saves from now on.
  let takenOver = null;
  function takeOver() {
    if (claiming || state.owner) return;
    claiming = true;
    state.waiting = false;
    clearInterval(askingTimer);
    readSaved(function (err, entries) {
      if (err) {
        // Saving then refuses to overwrite what could not be read.
        console.warn('groundworks: the saved progress could not be read: ' + (err.name ? err.name + ': ' + err.message : err));
        entries = null;
      }
      takenOver = entries;
      // The game closes its store, applyTakenOver replaces the files, the store opens again.
      Module.ccall('gw_web_reopen_store', null, [], []);
      takenOver = null;
      state.loaded = !!entries;
      state.owner = true;
      claiming = false;
      notice(kTookOver);
      save();
    });
  }

  // Called by the game between closing its store and opening it again: the saved entries
  // replace the files of `storePath` (the store's own and its journals') and become what this
  // tab last saved.
  function applyTakenOver(storePath) {
    if (!takenOver) return;
    const ofStore = function (path) { return path === storePath || path.indexOf(storePath + '-') === 0; };
    const saved = {};
    for (const pair of takenOver) saved[pair[0]] = true;
    const local = walk(home, {});
    for (const path of Object.keys(local)) {
      if (ofStore(path) && !saved[path] && FS.isFile(local[path].mode)) FS.unlink(path);
    }
    for (const path of Object.keys(savedAs)) delete savedAs[path];
    applyEntries(takenOver, ofStore);
  }

  function openDb(callback) {
    if (state.db) return callback(null, state.db);
    let req;
    try {
      req = indexedDB.open(home, kDbVersion);
    } catch (e) {
      return callback(e);
    }
    req.onupgradeneeded = function () {
      const db = req.result;
      const files = db.objectStoreNames.contains(kStoreName) ? req.transaction.objectStore(kStoreName)
                                                             : db.createObjectStore(kStoreName);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () {
      const db = req.result;
      const forget = function () { if (state.db === db) state.db = null; };
      db.onclose = forget;
      db.onversionchange = function () { db.close(); forget(); };
      state.db = db;
      callback(null, db);
    };
    req.onerror = function (e) {
      e.preventDefault();
      callback(req.error || new Error('the database did not open'));
    };
    req.onblocked = function () { callback(new Error('the database is blocked by another tab')); };
  }

  // Runs `work(store, finish)` in one transaction; `callback(err, result)` once, whatever
  // happens (an exception, an error, an abort, a close, no answer at all).
  function transact(mode, work, callback) {
    let finished = false;
    let result;
    const finish = function (err) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (err) {
        // A failed or closed connection is opened afresh on the next try.
        if (state.db) { try { state.db.close(); } catch (e) { /* already closed */ } }
        state.db = null;
      }
      callback(err || null, result);
    };
    const timer = setTimeout(function () { finish(new Error('no answer from the database')); }, kSaveTimeoutMs);
    openDb(function (err, db) {
      if (err) return finish(err);
      let tx;
      try {
        tx = db.transaction([kStoreName], mode);
        tx.oncomplete = function () { finish(null); };
        tx.onabort = function () { finish(tx.error || new Error('the save was aborted')); };
        tx.onerror = function (e) { e.stopPropagation(); };
        work(tx.objectStore(kStoreName), function (r) { result = r; });
      } catch (e) {
        try { if (tx) tx.abort(); } catch (e2) { /* already over */ }
        finish(e);
      }
    });
  }

  function walk(dir, out) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const st = FS.stat(path);
      if (FS.isDir(st.mode)) {
        out[path] = { timestamp: st.mtime, mode: st.mode };
        walk(path, out);
      } else if (FS.isFile(st.mode)) {
        out[path] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };
      }
    }
    return out;
  }

  // Every saved entry, in key order; `callback(err, entries)`.
  function readSaved(callback) {
    transact('readonly', function (files, keep) {
      const entries = [];
      files.openCursor().onsuccess = function (e) {
        const cursor = e.target.result;
        if (!cursor) { keep(entries); return; }
        entries.push([cursor.primaryKey, cursor.value]);
        cursor.continue();
      };
    }, callback);
  }

  // Writes saved entries into the page's files (those `write` picks; every one's signature is
  // kept as saved).
  function applyEntries(entries, write) {
    // In key order, so a folder comes before what it holds.
    for (const pair of entries) {
      const path = pair[0], entry = pair[1];
      if (typeof path !== 'string' || path.indexOf(home + '/') !== 0 || !entry) continue;
      if (!FS.isDir(entry.mode) && !FS.isFile(entry.mode)) continue;
      savedAs[path] = signature(entry);
      if (write && !write(path)) continue;
      if (FS.isDir(entry.mode)) {
        FS.mkdirTree(path, entry.mode);
      } else {
        FS.writeFile(path, entry.contents, { canOwn: true });
        FS.chmod(path, entry.mode);
      }
      FS.utime(path, entry.timestamp, entry.timestamp);
    }
  }

  // Reads every saved entry into the page's files; `callback(err)`.
  function load(callback) {
    readSaved(function (err, entries) {
      if (err) return callback(err);
      try {
        applyEntries(entries, null);
      } catch (e) {
        return callback(e);
      }
      callback(null);
    });
  }

  // What each saved path held when it was last saved: its size and a hash of its bytes (a
  // file's time stamp alone misses two writes within one millisecond).
  const savedAs = {};
  function signature(entry) {
    if (!entry.contents) return 'folder';
    let h = 0x811c9dc5;
    const bytes = entry.contents;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193);
    return bytes.length + ':' + (h >>> 0);
  }

  // Writes every file that changed since it was saved and removes what is gone, in one
  // transaction: all of it is saved or none.
  function saveOnce(callback) {
    // The files as they are now, between frames, so the store and its log agree.
    let local;
    try {
      local = walk(home, {});
    } catch (e) {
      return callback(e);
    }
    const put = [], gone = [];
    const now = {};
    for (const path of Object.keys(local).sort()) {
      now[path] = signature(local[path]);
      if (savedAs[path] !== now[path]) put.push(path);
    }
    for (const path of Object.keys(savedAs)) if (!(path in local)) gone.push(path);
    if (!put.length && !gone.length) return callback(null);
    transact('readwrite', function (files) {
      for (const path of put) files.put(local[path], path);
      for (const path of gone) files.delete(path);
    }, function (err) {
      if (!err) {
        for (const path of put) savedAs[path] = now[path];
        for (const path of gone) delete savedAs[path];
      }
      callback(err);
    });
  }

  // A save that found the start's load failed saves only into an empty database, so progress
  // that could not be read is never overwritten by a fresh store.
  function checkNothingSaved(callback) {
    transact('readonly', function (files, keep) {
      const count = files.count();
      count.onsuccess = function () { keep(count.result); };
    }, function (err, count) {
      if (err) return callback(err);
      if (count > 0) return callback(new Error('saved progress is there but could not be read'));
      state.loaded = true;
      callback(null);
    });
  }

  function save() {
    if (!state.owner || !home) return;
    if (state.busy) { state.again = true; return; }
    state.busy = true;
    state.again = false;
    clearTimeout(retryTimer);
    retryTimer = 0;
    const after = function (err) {
      state.busy = false;
      state.failed = !!err;
      if (err) {
        tellCannotSave(err && err.name ? err.name + ': ' + err.message : String(err));
        if (state.again) { state.again = false; }
        retryTimer = setTimeout(save, kRetryMs);
        return;
      }
      if (state.again) save();
    };
    if (!state.loaded) {
      checkNothingSaved(function (err) { if (err) return after(err); saveOnce(after); });
    } else {
      saveOnce(after);
    }
  }

  // Claims the files, loads them into `dir`, then calls the program's function `ready`.
  function start(dir, ready) {
    home = dir;
    FS.mkdirTree(home);
    claim(function (owner) {
      state.owner = owner;
      if (!owner) notice(kOtherTab);
      load(function (err) {
        if (err) {
          console.warn('groundworks: saved progress could not be read: ' + (err.name ? err.name + ': ' + err.message : err));
          if (owner) tellCannotSave('the saved files could not be read');
        } else {
          state.loaded = true;
        }
        Module.ccall(ready, null, [], []);
        if (!owner) waitForOwnerToGo();
      });
    });
  }

  // Resolves once nothing is being saved (or after `ms`).
  function settled(ms) {
    return new Promise(function (resolve) {
      const end = Date.now() + (ms || 3000);
      (function check() {
        if (!(state.busy || state.again) || Date.now() > end) return resolve();
        setTimeout(check, 50);
      })();
    });
  }

  return { start: start, save: save, settled: settled, applyTakenOver: applyTakenOver };
})();
