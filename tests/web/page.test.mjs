// The browser build in headless Chromium: a finger plays the first level through the page, the
// save comes back after a reload, a full storage is reported while the game goes on, slow frames
// lower what is drawn, and a browser without WebGL 2 gets the message. Run by tests/web/run (scripts/web test).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { promises as fs } from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve } from "./serve.mjs";

const require = createRequire(path.join(process.env.NODE_PATH || ".", "noop.js"));
const { chromium } = require("playwright-core");

const pageDir = process.env.SKEWER_WEB_PAGE;
const chromiumPath = process.env.SKEWER_CHROMIUM || "/usr/bin/chromium";
const figuresFile = process.env.SKEWER_WEB_FIGURES;
const figures = {};
const ui = "GameController/";
// A phone held upright.
const phone = { viewport: { width: 405, height: 720 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
const swiftshader = ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];

let server;
let base;
let browser;

before(async () => {
  server = await serve(pageDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: swiftshader });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => server?.close(resolve));
  if (figuresFile) await fs.writeFile(figuresFile, JSON.stringify(figures, null, 2) + "\n");
  for (const [k, v] of Object.entries(figures)) console.log(`# figure ${k}: ${v}`);
});

/// A page with its console kept: every line in order, the SDK's event lines parsed.
async function openGame(context, { url = base } = {}) {
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push({ at: Date.now(), text: m.text(), type: m.type() }));
  page.on("pageerror", (e) => log.push({ at: Date.now(), text: "pageerror: " + e.message, type: "error" }));
  const opened = Date.now();
  await page.goto(url);
  return { page, log, opened };
}

function events(log) {
  return log.filter((l) => l.text.startsWith('{"t":')).map((l) => ({ ...JSON.parse(l.text), at: l.at }));
}

async function waitFor(what, fn, timeoutMs = 30000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

function waitForEvent(game, what, match, timeoutMs) {
  return waitFor(what, () => events(game.log).find(match), timeoutMs);
}

function waitForLine(game, what, match, timeoutMs) {
  return waitFor(what, () => game.log.find((l) => match(l.text)), timeoutMs);
}

const probeState = (page) => page.evaluate(() => JSON.parse(Module.ccall("skewer_probe_state", "string", [], [])));
const probeControl = (page, p) =>
  page.evaluate((q) => JSON.parse(Module.ccall("skewer_probe_control", "string", ["string"], [q])), p);

async function canvasPoint(page, [fx, fy]) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + fx * box.width, y: box.y + fy * box.height };
}

async function touch(page, at) {
  const p = await canvasPoint(page, at);
  await page.touchscreen.tap(p.x, p.y);
}

// A mouse press held for a few frames, as a finger stays on the glass.
async function click(page, at) {
  const p = await canvasPoint(page, at);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(60);
  await page.mouse.up();
}

// The controls a player taps to get from a won level to the next one's menu, declining every offer.
const onwards = [
  "Win/Continue/Button",
  "WinBonus/UnlockStage/NoThanks",
  "WinBonus/CoinsStage/NoThanks",
  "WinBonus/ProgressStage/NoThanks",
  "TryPanel/Cancel",
  "Earnings/Buttons/Collect",
].map((p) => ui + p);

async function tapStart(page) {
  const start = await waitFor("the start button", () => probeControl(page, ui + "MainMenu/StartButton"), 30000);
  await touch(page, start);
}

async function framesPerSecond(page, ms) {
  return page.evaluate(
    (span) =>
      new Promise((resolve) => {
        let frames = 0;
        const t0 = performance.now();
        const step = () => {
          frames++;
          if (performance.now() - t0 < span) requestAnimationFrame(step);
          else resolve((frames * 1000) / (performance.now() - t0));
        };
        requestAnimationFrame(step);
      }),
    ms,
  );
}

function nonBlank(png) {
  // The screenshot's pixels are checked on the PNG itself: its IDAT data, inflated, must hold more
  // than one colour (a black or cleared canvas is one).
  let offset = 8;
  const idat = [];
  let width = 0;
  while (offset < png.length) {
    const len = png.readUInt32BE(offset);
    const type = png.toString("latin1", offset + 4, offset + 8);
    if (type === "IHDR") width = png.readUInt32BE(offset + 8);
    if (type === "IDAT") idat.push(png.subarray(offset + 8, offset + 8 + len));
    offset += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = 1 + width * 4;
  const colours = new Set();
  for (let row = 0; row * stride < raw.length && colours.size < 50; row += 7) {
    for (let x = 0; x < width; x += 5) {
      const i = row * stride + 1 + x * 4;
      colours.add(raw.readUInt32BE(i));
    }
  }
  return colours.size;
}

test("a finger plays the first stop, the save outlives a reload", { timeout: 240000 }, async () => {
  const context = await browser.newContext(phone);
  const game = await openGame(context);
  const { page } = game;

  const first = await waitForLine(game, "the first frame", (t) => t.startsWith("skewer: first frame"), 30000);
  figures.first_frame_ms = first.at - game.opened;
  const menu = await waitForEvent(game, "the menu", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  figures.menu_ms = menu.at - game.opened;
  // The boot screen stays its three seconds of game time before the saved level (and its menu) loads.
  figures.menu_after_first_frame_ms = menu.at - first.at;
  assert.ok(
    game.log.some((l) => l.text === "storage: ready"),
    "the browser's storage was read before the game booted",
  );
  assert.ok(
    game.log.every((l) => !l.text.includes("asks for a WebGL context with other")),
    "the page made the WebGL context the game asks for",
  );
  const boot = game.log.find((l) => l.text.startsWith("skewer: first frame ") && l.text.includes("after the page opened"));
  assert.ok(boot, "the boot's parts are on the console");
  figures.boot = boot.text.replace(/^skewer: /, "");

  const before = await probeState(page);
  await tapStart(page);
  const level = `level_${before.level + 1}`;
  await waitForEvent(game, `the start of ${level}`, (e) => e.call === "Progression" && e.args.name === level && e.args.status === "Start");

  // Shoot where the enemies are until the player leaves the stop of the first shot.
  let firstStop = null;
  let shots = 0;
  await waitFor(
    "the first stop to be cleared",
    async () => {
      const s = await probeState(page);
      assert.ok(!s.over || firstStop, "the level ended before a shot was fired");
      if (s.aim) {
        firstStop ??= s.node;
        await click(page, s.aim);
        shots++;
        await page.waitForTimeout(250);
      }
      return firstStop !== null && s.node !== firstStop;
    },
    90000,
    50,
  );
  assert.ok(shots > 0);

  const shot = await page.screenshot();
  const colours = nonBlank(shot);
  assert.ok(colours > 8, `the picture in play has only ${colours} colours`);
  await fs.writeFile(path.join(pageDir, "..", "web-in-play.png"), shot);
  figures.fps_level1 = Math.round(await framesPerSecond(page, 4000));

  // On to the end of the level and past its bonus, so that the save holds a new level and coins.
  await waitFor(
    "the next level's menu",
    async () => {
      const s = await probeState(page);
      if (s.sdkClose) return void (await click(page, s.sdkClose));
      if (s.aim) {
        await click(page, s.aim);
        return void (await page.waitForTimeout(250));
      }
      for (const p of onwards) {
        const at = await probeControl(page, p);
        if (at) return void (await click(page, at));
      }
      return s.level === before.level + 1 && !s.started && (await probeControl(page, ui + "MainMenu/StartButton"));
    },
    150000,
    200,
  );
  const won = await probeState(page);
  assert.ok(won.coins > before.coins, `the win paid nothing (${before.coins} -> ${won.coins} coins)`);
  await waitFor("the save to be stored", () => {
    const saved = game.log.filter((l) => l.text === "storage: saved /skewer/Data/savedata.dat");
    return saved.length && saved.at(-1).at > menu.at;
  });
  const savedBytes = await page.evaluate(() => Array.from(FS.readFile("/skewer/Data/savedata.dat")));

  game.log.length = 0;
  await page.reload();
  await waitForEvent(game, "the menu after the reload", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  const back = await probeState(page);
  assert.equal(back.level, won.level, "the saved level came back");
  assert.equal(back.coins, won.coins, "the saved coins came back");
  const reloadedBytes = await page.evaluate(() => Array.from(FS.readFile("/skewer/Data/savedata.dat")));
  assert.equal(reloadedBytes.length, savedBytes.length);
  assert.ok(game.log.every((l) => !l.text.includes("Save file not written")));
  await context.close();
});

test("a storage that refuses writes is reported and the game goes on", { timeout: 120000 }, async () => {
  const context = await browser.newContext(phone);
  // The browser's storage says it is full from the first write on.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.storageFull) throw new DOMException("the storage is full", "QuotaExceededError");
      return put.apply(this, args);
    };
  });
  const game = await openGame(context);
  const { page } = game;
  await waitForLine(game, "the storage to be read", (t) => t === "storage: ready", 30000);
  await page.evaluate(() => (window.storageFull = true));
  await waitForEvent(game, "the menu", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  await tapStart(page);
  const failure = await waitForLine(game, "the failed save's report", (t) => t.startsWith("storage: not saved"), 30000);
  assert.match(failure.text, /QuotaExceededError/);
  assert.ok(await page.locator("#notice").isVisible(), "the page shows the failure");
  await waitForEvent(game, "the level to start", (e) => e.call === "Progression" && e.args.status === "Start");
  const a = (await probeState(page)).started;
  assert.ok(a, "the game went on");
  await context.close();
});

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

const audioState = (page) => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");

test("the sound starts with the first tap, stops with a hidden tab and comes back", { timeout: 90000 }, async () => {
  const context = await browser.newContext(phone);
  const game = await openGame(context);
  const { page } = game;
  await waitForEvent(game, "the menu", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  assert.notEqual(await audioState(page), "running", "no sound before a tap");
  await tapStart(page);
  await waitFor("the sound to start", async () => (await audioState(page)) === "running", 10000);
  await setHidden(page, true);
  await waitFor("the sound to stop", async () => (await audioState(page)) === "suspended", 10000);
  await setHidden(page, false);
  await waitFor("the sound to come back", async () => (await audioState(page)) === "running", 10000);
  await context.close();
});

test("the back key opens the publisher's exit dialog; its quit starts the game again", { timeout: 120000 }, async () => {
  const context = await browser.newContext(phone);
  const game = await openGame(context);
  const { page } = game;
  await waitForEvent(game, "the menu", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  // This channel's publisher offers its own exit dialog.
  await page.evaluate(async () => {
    const file = "/skewer/publisher.json";
    const config = JSON.parse(FS.readFile(file, { encoding: "utf8" }));
    config.payment = { exitDialog: true };
    FS.writeFile(file, JSON.stringify(config));
    await new Promise((resolve, reject) => FS.syncfs(false, (e) => (e ? reject(e) : resolve())));
  });
  game.log.length = 0;
  await page.reload();
  await waitForEvent(game, "the menu again", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  game.log.length = 0;
  await page.locator("#canvas").focus();
  await page.keyboard.press("Escape");
  await waitForEvent(game, "the exit dialog", (e) => e.call === "OpenExitDialog");
  const quit = await waitFor("the dialog's quit button", () => probeControl(page, "Publisher SDK/Exit dialog/Card/Quit"));
  await click(page, quit);
  await waitForLine(game, "the game to start again", (t) => t === "skewer: the game quit; starting again");
  await waitForEvent(game, "the start screen again", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  assert.ok(events(game.log).some((e) => e.call === "ExitConfirmed"));
  await context.close();
});

test("a screen of three pixels to a CSS pixel gets a canvas of the game's height, and a finger still hits", { timeout: 90000 }, async () => {
  const context = await browser.newContext({ ...phone, deviceScaleFactor: 3 });
  const game = await openGame(context);
  const { page } = game;
  await waitForEvent(game, "the menu", (e) => e.call === "Custom" && e.args.event === "app_home_show");
  const [width, height, cssHeight] = await page.evaluate(() => [
    Module.canvas.width,
    Module.canvas.height,
    Module.canvas.getBoundingClientRect().height,
  ]);
  assert.equal(height, 960, `the canvas has ${width}x${height} pixels for ${cssHeight} CSS pixels`);
  assert.ok(Math.abs(width / height - 9 / 16) < 0.01, `the canvas keeps 9:16 (${width}x${height})`);
  await tapStart(page);
  await waitForEvent(game, "the level to start", (e) => e.call === "Progression" && e.args.status === "Start");
  await context.close();
});

test("slow frames draw the scene smaller, then without shadows, and the level goes on", { timeout: 120000 }, async () => {
  const context = await browser.newContext(phone);
  // Every animation frame takes at least 80 ms, as on a phone far too slow for the full picture.
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) =>
      raf((t) => {
        const end = performance.now() + 80;
        while (performance.now() < end);
        callback(t);
      });
  });
  const game = await openGame(context);
  const { page } = game;
  await waitForEvent(game, "the menu", (e) => e.call === "Custom" && e.args.event === "app_home_show", 60000);
  await tapStart(page);
  await waitForEvent(game, "the level to start", (e) => e.call === "Progression" && e.args.status === "Start", 60000);
  const off = await waitForLine(game, "the shadows to go", (t) => /^skewer: at [\d.]+ fps the scene is drawn at 50 %, shadows off$/.test(t), 60000);
  const steps = game.log.filter((l) => l.at <= off.at && l.text.includes("the scene is drawn at")).map((l) => l.text);
  assert.deepEqual(
    steps.map((t) => /drawn at (\d+) %, shadows (\w+)/.exec(t).slice(1).join(" ")),
    ["85 on", "70 on", "60 on", "50 on", "50 off"],
    "one step at a time",
  );
  await page.waitForTimeout(1000);
  const s = await probeState(page);
  assert.equal(s.sceneScale, 0.5);
  assert.equal(s.shadows, false);
  assert.ok(s.started && !s.over, "the level goes on");
  await context.close();
});

test("without WebGL 2 the page says so", { timeout: 60000 }, async () => {
  const noGl = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--no-sandbox", "--disable-webgl2", "--disable-gpu"],
  });
  try {
    const page = await noGl.newPage();
    await page.goto(base);
    const box = page.locator("#nowebgl");
    await box.waitFor({ state: "visible", timeout: 20000 });
    assert.match(await box.textContent(), /WebGL 2/);
    assert.equal(await page.locator("#loading").isVisible(), false);
  } finally {
    await noGl.close();
  }
});

test("a browser without WebAssembly's exceptions or vector instructions is told so", { timeout: 60000 }, async () => {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    WebAssembly.validate = () => false;
  });
  const page = await context.newPage();
  const asked = [];
  page.on("request", (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(base);
  const box = page.locator("#nowebgl");
  await box.waitFor({ state: "visible", timeout: 20000 });
  assert.match(await box.textContent(), /WebAssembly/);
  assert.equal(await page.locator("#loading").isVisible(), false);
  assert.ok(!asked.includes("/index.js"), "the program was not loaded");
  await context.close();
});
