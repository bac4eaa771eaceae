// The page's side of the game: the data folder in the browser's storage, the loading bar, the
// sound while the tab is hidden, and starting again after the game quits.
(function () {
  var folder = "/skewer";
  var texts = typeof pageText !== "undefined" ? pageText : { storage: "storage failed: {why}", noStorage: "{why}" };
  var notify = typeof showNotice === "function" ? showNotice : function () {};
  var usable = true;

  function reason(err) {
    if (!err) return "unknown error";
    if (err.name && err.message) return err.name + ": " + err.message;
    return String(err.message || err.name || err);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    try {
      if (typeof indexedDB === "undefined") throw new Error("IndexedDB is not available");
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      usable = false;
      console.error("storage: the browser's storage cannot be used (" + reason(e) + "); progress is not kept");
      notify(texts.noStorage.replace("{why}", reason(e)));
      return;
    }
    // The game must find last session's save in place before it boots.
    addRunDependency("skewer-storage");
    FS.syncfs(true, function (err) {
      if (err) {
        usable = false;
        console.error("storage: the browser's storage could not be read (" + reason(err) + "); progress is not kept");
        notify(texts.noStorage.replace("{why}", reason(err)));
      } else {
        console.log("storage: ready");
      }
      removeRunDependency("skewer-storage");
    });
  });

  // One copy to storage at a time; writes that come meanwhile go with the next one.
  var sync = { busy: false, paths: [], waiters: [] };

  function quiet(path) { return /\/events(\.prev)?\.jsonl$/.test(path); }

  function copyToStorage() {
    var paths = sync.paths;
    sync.paths = [];
    sync.busy = true;
    FS.syncfs(false, function (err) {
      sync.busy = false;
      if (err) {
        console.error("storage: not saved (" + reason(err) + "): " + paths.join(", ") + "; the game goes on");
        notify(texts.storage.replace("{why}", reason(err)));
      } else {
        paths.forEach(function (p) { if (!quiet(p)) console.log("storage: saved " + p); });
      }
      if (sync.paths.length) return copyToStorage();
      var waiters = sync.waiters;
      sync.waiters = [];
      waiters.forEach(function (w) { w(); });
    });
  }

  function whenStored(then) {
    if (!sync.busy && !sync.paths.length) return then();
    sync.waiters.push(then);
  }

  var firstFrameAt = 0;
  Module.skewerPage = {
    persist: function (path) {
      if (!usable) return;
      if (sync.paths.indexOf(path) < 0) sync.paths.push(path);
      if (!sync.busy) copyToStorage();
    },
    // The game quit (its exit dialog): once its last save is stored, it starts again at the start screen.
    restart: function () {
      console.log("skewer: the game quit; starting again");
      whenStored(function () { location.reload(); });
    },
    firstFrame: function () {
      if (firstFrameAt) return;
      firstFrameAt = performance.now();
      var loading = document.getElementById("loading");
      if (loading) loading.classList.add("hidden");
      console.log("skewer: first frame at " + Math.round(firstFrameAt) + " ms");
    }
  };

  // A phone's screen has two or three pixels to a CSS pixel; drawing all of them would cost a
  // software or small GPU four to nine times the work for a game drawn to read at 540x960. The
  // canvas gets pixels up to that height (or its CSS height, where that is more) and the browser
  // scales it up. The game asks the window's ratio (through SDL) whenever the canvas resizes.
  var pixelHeight = 960;
  var deviceRatio = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
  if (deviceRatio && deviceRatio.get && deviceRatio.configurable) {
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      get: function () {
        var real = deviceRatio.get.call(window) || 1;
        var canvas = Module.canvas;
        var cssHeight = canvas && canvas.getBoundingClientRect().height;
        if (!(cssHeight > 0)) return real;
        return Math.max(1, Math.min(real, pixelHeight / cssHeight));
      }
    });
  }

  // The page made the game's WebGL context before the program ran (shell.html). Asked again, the
  // browser hands back that context whatever is asked, so a game asking for something else would
  // silently not get it: say so.
  var canvas = Module.canvas;
  if (canvas && typeof contextAttributes !== "undefined") {
    var getContext = canvas.getContext;
    canvas.getContext = function (type, asked) {
      if (type === "webgl2" && asked) {
        var differ = Object.keys(contextAttributes).filter(function (k) {
          return k in asked && asked[k] !== contextAttributes[k];
        });
        if (differ.length)
          console.warn("skewer: the game asks for a WebGL context with other " + differ.join(", ") +
                       " than the page made it with");
      }
      return getContext.apply(this, arguments);
    };
  }

  // A hidden tab draws no frames; its sound stops too, and comes back with the tab.
  var suspendedByUs = false;
  document.addEventListener("visibilitychange", function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (document.hidden && ctx.state === "running") {
      suspendedByUs = true;
      ctx.suspend();
    } else if (!document.hidden && suspendedByUs) {
      suspendedByUs = false;
      ctx.resume();
    }
  });
})();
