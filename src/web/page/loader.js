// The page's side of the web player: checks for WebGL 2, loads the game's
// data package with a bar of the bytes that arrived, unpacks it into the
// program's file system under /game/, and starts the program. With the
// runner's options in the address (?frames=N&input=walk.txt&seed=1&dump=1,
// also tick, skip-intro and shot=N for the picture of frame N) the frames run
// back to back and the state dump lands in <pre id="state-dump"> and
// window.rw3dStateDump(); with report=PATH the results (and the saves the
// run wrote) are also sent there; saves=save_1.save,... start the run with
// those saves (files beside the page).
// Otherwise the game plays, its saves kept in the browser's storage.
"use strict";
(function() {
  var params = new URLSearchParams(location.search);
  var headless = params.has("frames");
  var statusText = document.getElementById("status-text");
  var bar = document.querySelector("#bar div");
  var bytesText = document.getElementById("bytes");
  var canvas = document.getElementById("canvas");
  var errors = [];

  function fail(text) {
    statusText.textContent = text;
    document.getElementById("bar").style.display = "none";
    bytesText.textContent = "";
    document.body.dataset.failed = "1";
    report({status: -1, error: text, stderr: errors.join("\n")});
  }

  function report(result) {
    var to = params.get("report");
    if (!to) return;
    fetch(to, {method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify(result)});
  }

  var probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    fail("A játékhoz WebGL 2 kell, de ez a böngésző nem adja (nem ismeri, vagy ki van kapcsolva). " +
         "Próbálja meg egy frissebb böngészővel, bekapcsolt hardveres gyorsítással.");
    return;
  }

  // when the parts of the start-up ended, in ms since the page began to load
  var rw = {marks: {}};
  function mark(name) { rw.marks[name] = Math.round(performance.now()); }
  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    rw: rw,
    print: function(t) { console.log(t); },
    printErr: function(t) { errors.push(t); console.warn(t); },
  };
  var runtimeReady = new Promise(function(resolve) {
    Module.onRuntimeInitialized = function() { mark("program"); resolve(); };
  });
  var script = document.createElement("script");
  script.src = "rw3d.js";
  script.onerror = function() { fail("A játék programja (rw3d.js) nem töltődött be."); };
  document.body.appendChild(script);

  function kb(n) { return (n / 1024).toFixed(0) + " kB"; }

  // game.data: "RW3DDATA", then little-endian u32 version (1) and count,
  // then per file u32 name length, the name (UTF-8, '/' between folders) and
  // u32 size; then the files' bytes one after the other in that order.
  function unpack(buf) {
    var v = new DataView(buf), at = 0, files = [];
    var magic = String.fromCharCode.apply(null, new Uint8Array(buf, 0, 8));
    if (magic !== "RW3DDATA" || v.getUint32(8, true) !== 1) throw new Error("game.data: not a data package");
    var count = v.getUint32(12, true);
    at = 16;
    var dec = new TextDecoder();
    for (var i = 0; i < count; ++i) {
      var n = v.getUint32(at, true); at += 4;
      var name = dec.decode(new Uint8Array(buf, at, n)); at += n;
      var size = v.getUint32(at, true); at += 4;
      files.push({name: name, size: size});
    }
    files.forEach(function(f) { f.data = new Uint8Array(buf, at, f.size); at += f.size; });
    if (at !== buf.byteLength) throw new Error("game.data: its size does not match its list");
    return files;
  }

  function loadData() {
    return fetch("game.data").then(function(resp) {
      if (!resp.ok) throw new Error("game.data: " + resp.status);
      var total = Number(resp.headers.get("Content-Length")) || 0;
      var reader = resp.body.getReader(), parts = [], got = 0;
      function step() {
        return reader.read().then(function(r) {
          if (r.done) return;
          parts.push(r.value);
          got += r.value.length;
          bytesText.textContent = kb(got) + (total ? " / " + kb(total) : "") + " (" + got + " bájt)";
          if (total) bar.style.width = Math.min(100, 100 * got / total) + "%";
          return step();
        });
      }
      return step().then(function() {
        mark("data");
        var all = new Uint8Array(got), at = 0;
        parts.forEach(function(p) { all.set(p, at); at += p.length; });
        return all.buffer;
      });
    });
  }

  function mkdirs(path) {
    var parts = path.split("/"), cur = "";
    for (var i = 0; i < parts.length - 1; ++i) {
      cur += "/" + parts[i];
      try { FS.mkdir(cur); } catch (e) { /* there already */ }
    }
  }

  function writeGame(files, keepSaves) {
    files.forEach(function(f) {
      var path = "/game/" + f.name;
      if (keepSaves && f.name.indexOf("save/") === 0) {
        try { FS.stat(path); return; } catch (e) { /* not saved here yet */ }
      }
      mkdirs(path.substring(1));
      FS.writeFile(path, f.data);
    });
  }

  function runHeadless(files) {
    writeGame(files, false);
    var args = ["--project", "/game/", "--headless", "--frames", params.get("frames")];
    if (params.has("seed")) args.push("--seed", params.get("seed"));
    if (params.has("tick")) args.push("--tick", params.get("tick"));
    if (params.has("skip-intro")) args.push("--skip-intro");
    if (params.get("dump") === "1") args.push("--dump-state", "/state.json");
    if (params.has("shot")) args.push("--screenshot", params.get("shot") + ":/shot.png");
    // saved games to start with (the test's way to hand the page a save
    // written elsewhere): names of files beside the page, save_N.save
    var saves = (params.get("saves") || "").split(",").filter(function(n) { return n; });
    var ready = Promise.all(saves.map(function(name) {
      if (!/^save_[0-9]+\.save$/.test(name)) throw new Error("not a save's name: " + name);
      return fetch(name).then(function(r) {
        if (!r.ok) throw new Error(name + ": " + r.status);
        return r.arrayBuffer();
      }).then(function(b) {
        mkdirs("game/save/" + name);
        FS.writeFile("/game/save/" + name, new Uint8Array(b));
      });
    }));
    var input = params.get("input");
    ready = ready.then(function() { return input ? fetch(input) : null; }).then(function(r) {
      if (!r) return;
      if (!r.ok) throw new Error(input + ": " + r.status);
      return r.text().then(function(text) {
        FS.writeFile("/input.txt", text);
        args.push("--input", "/input.txt");
      });
    });
    return ready.then(function() {
      statusText.textContent = "Fut: " + params.get("frames") + " képkocka…";
      // let the page show the text before the frames take the thread
      return new Promise(function(r) { setTimeout(r, 0); });
    }).then(function() {
      var t0 = performance.now(), status;
      try { status = Module.callMain(args); } catch (e) { status = e && e.status !== undefined ? e.status : 1; }
      var runMs = performance.now() - t0;
      var dump = "", shot = "", written = {};
      function base64(bytes) {
        var s = "";
        for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
      }
      try {
        FS.readdir("/game/save").filter(function(n) { return /\.save$/.test(n); }).forEach(function(n) {
          written[n] = base64(FS.readFile("/game/save/" + n));
        });
      } catch (e) { /* no save folder */ }
      try { dump = FS.readFile("/state.json", {encoding: "utf8"}).trim(); } catch (e) { /* none asked or written */ }
      try {
        shot = base64(FS.readFile("/shot.png"));
      } catch (e) { /* none asked or written */ }
      document.getElementById("state-dump").textContent = dump;
      document.getElementById("frame-shot").textContent = shot;
      window.rw3dStateDump = function() { return dump; };
      statusText.textContent = "Kész (" + status + ").";
      document.body.dataset.done = "1";
      report({status: status, dump: dump, shot: shot, saves: written, runMs: runMs, frames: Number(params.get("frames")),
              stderr: errors.join("\n")});
    });
  }

  function listSaves() {
    var sel = document.getElementById("save-list"), names = [];
    try {
      names = FS.readdir("/game/save").filter(function(n) { return /\.save$/i.test(n); }).sort();
    } catch (e) { /* no saves yet */ }
    var now = Array.prototype.map.call(sel.options, function(o) { return o.value; });
    if (now.join("/") === names.join("/")) return;
    sel.innerHTML = "";
    names.forEach(function(n) { var o = document.createElement("option"); o.value = o.textContent = n; sel.appendChild(o); });
  }

  function setUpSaves() {
    var note = document.getElementById("save-note");
    document.getElementById("save-export").onclick = function() {
      var name = document.getElementById("save-list").value;
      if (!name) { note.textContent = "Nincs még mentés."; return; }
      var blob = new Blob([FS.readFile("/game/save/" + name)], {type: "application/octet-stream"});
      var a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = name;
      a.click();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
      canvas.focus();
    };
    var file = document.getElementById("save-file");
    document.getElementById("save-import").onclick = function() { file.click(); };
    file.onchange = function() {
      var f = file.files[0];
      if (!f) return;
      if (!/^save_[0-9]+\.save$/.test(f.name)) {
        note.textContent = "A mentés neve save_N.save legyen (" + f.name + ").";
        return;
      }
      f.arrayBuffer().then(function(b) {
        FS.writeFile("/game/save/" + f.name, new Uint8Array(b));
        FS.syncfs(false, function() {});
        note.textContent = f.name + " betöltve.";
        listSaves();
        file.value = "";
        canvas.focus();
      });
    };
    // Saves the game writes reach the browser's storage within a second or two.
    setInterval(function() { FS.syncfs(false, function() {}); listSaves(); }, 1500);
    window.addEventListener("pagehide", function() { FS.syncfs(false, function() {}); });
  }

  var gameKeys = ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter", "Escape", "PageUp", "PageDown",
                  "Delete", "F2", "k", "K", "j", "J", "h", "H", "l", "L"];

  function play(files) {
    mkdirs("game/save/x");
    FS.mount(FS.filesystems.IDBFS, {}, "/game/save");
    return new Promise(function(resolve) { FS.syncfs(true, function() { resolve(); }); }).then(function() {
      writeGame(files, true);
      document.getElementById("status").style.display = "none";
      canvas.style.display = "block";
      canvas.focus();
      rw.onFirstFrame = function() {
        mark("firstFrame");
        document.body.dataset.firstFrameMs = rw.marks.firstFrame;
        report({firstFrameMs: rw.marks.firstFrame, marks: rw.marks});
      };
      rw.onGameOver = function() {
        canvas.style.display = "none";
        document.getElementById("status").style.display = "block";
        document.getElementById("bar").style.display = "none";
        statusText.textContent = "A játék véget ért.";
      };
      rw.onPlayer = function(player) {
        mark("started");
        function key(e, down) {
          if (e.target && (e.target.tagName === "SELECT" || e.target.tagName === "BUTTON")) return;
          if (gameKeys.indexOf(e.key) >= 0 || (e.location === 3 && "8246".indexOf(e.key) >= 0)) e.preventDefault();
          Module.ccall("rw3d_key", null, ["number", "string", "number", "number", "number", "number"],
                       [player, e.key, e.location, down ? 1 : 0, e.repeat ? 1 : 0, e.altKey ? 1 : 0]);
        }
        window.addEventListener("keydown", function(e) { key(e, true); });
        window.addEventListener("keyup", function(e) { key(e, false); });
        window.addEventListener("blur", function() { Module._rw3d_focus(player, 0); });
        window.addEventListener("focus", function() { Module._rw3d_focus(player, 1); });
        document.addEventListener("visibilitychange", function() { Module._rw3d_focus(player, document.hidden ? 0 : 1); });
      };
      setUpSaves();
      listSaves();
      mark("unpacked");
      Module.callMain(params.has("skip-intro") ? ["--skip-intro"] : []);
    });
  }

  Promise.all([loadData(), runtimeReady]).then(function(got) {
    var files = unpack(got[0]);
    return headless ? runHeadless(files) : play(files);
  }).catch(function(e) {
    fail("A játék nem indult el: " + (e && e.message ? e.message : e));
  });
})();
