// The page's side of the game, in the module before it starts (linked with --pre-js):
//  - the writable folder /data lives in IndexedDB: loaded before the game's first frame, saved
//    after every atomic write (one save at a time; a write during a save asks for one more). One
//    transaction a save, so that a reload leaves the old or the new files, never a mix. Only one
//    tab saves: a second tab plays from the stored progress without saving over the first's.
//    Without storage (private mode, quota, a database that cannot be read) the page says so once
//    and the game plays on in memory; an unreadable database is left as it is;
//  - the sound, which browsers start suspended, resumes on the first touch, click or key;
//  - window.gyrolume reads the game's state for tests and checks and changes nothing.
(function () {
  var page = (Module.gyrolumePage = Module.gyrolumePage || {});
  var notify = page.notify || function (text) { console.warn(text); };
  var storage = { saving: false, again: false, writable: false, failed: false };
  var noStorage = 'Progress cannot be saved in this browser (its storage is unavailable); the game plays without saving.';

  function unavailable(text) {
    storage.writable = false;
    if (storage.failed) return;
    storage.failed = true;
    notify(text);
  }

  // Empties a folder of the file system, for a start from defaults.
  function clear(folder) {
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) {
        clear(path);
        FS.rmdir(path);
      } else {
        FS.unlink(path);
      }
    });
  }

  function load(owner) {
    FS.syncfs(true, function (error) {
      if (error) {
        clear('/data');
        unavailable(noStorage);
      } else if (!owner) notify('The game is open in another tab: progress made in this tab is not saved.');
      else storage.writable = true;
      removeRunDependency('gyrolume-storage');
    });
  }

  function mount() {
    FS.mkdir('/data');
    try {
      if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      unavailable(noStorage);
      return;
    }
    addRunDependency('gyrolume-storage');
    if (!navigator.locks) return load(true);
    // The lock is held for the tab's life: the callback's promise never settles.
    navigator.locks.request('gyrolume-storage', { ifAvailable: true }, function (lock) {
      load(lock !== null);
      return lock ? new Promise(function () {}) : undefined;
    });
  }

  page.saveStorage = function () {
    if (!storage.writable) return;
    if (storage.saving) {
      storage.again = true;
      return;
    }
    storage.saving = true;
    FS.syncfs(false, function (error) {
      storage.saving = false;
      if (error) unavailable('Progress could not be saved: the browser\'s storage is full or unavailable; the game plays on without saving.');
      if (storage.again) {
        storage.again = false;
        page.saveStorage();
      }
    });
  };

  function audioContexts() {
    if (typeof AL === 'undefined' || !AL.contexts) return [];
    return Object.keys(AL.contexts).map(function (id) { return AL.contexts[id].audioCtx; });
  }

  function resumeAudio() {
    audioContexts().forEach(function (context) {
      if (context.state === 'suspended') context.resume();
    });
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  Module.preRun = [].concat(Module.preRun || [], [mount]);

  window.gyrolume = Object.freeze({
    get ready() { return runtimeInitialized && Module._gyrolume_ready() !== 0; },
    get frame() { return runtimeInitialized ? Module._gyrolume_frame() : 0; },
    dump: function () { return runtimeInitialized ? UTF8ToString(Module._gyrolume_dump()) : ''; },
    get audio() {
      var contexts = audioContexts();
      if (!contexts.length) return 'none';
      return contexts.every(function (c) { return c.state === 'running'; }) ? 'running' : 'suspended';
    },
  });
})();
