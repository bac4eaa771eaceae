// Bullet's step in the page against the same bench run natively: opens build/web-bench's
// bench-physics page in headless Chromium, reads its figures from the console, runs
// build/default/bin/bench-physics when it is there, and prints both with their ratio.
// The machine is shared, so the two take turns SKEWER_BENCH_RUNS times (5 by default) and the
// ratio is given for the medians and for the best runs (the least disturbed).
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { serve } from "./serve.mjs";

const require = createRequire(path.join(process.env.NODE_PATH || ".", "noop.js"));
const { chromium } = require("playwright-core");
const benchDir = process.env.SKEWER_WEB_BENCH;
const native = process.env.SKEWER_NATIVE_BENCH;
const runs = Math.max(1, Number(process.env.SKEWER_BENCH_RUNS || 5));

function figures(text) {
  const out = {};
  for (const m of text.matchAll(/^(\w+): ([\d.]+)$/gm)) out[m[1]] = Number(m[2]);
  return out;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs) => Math.min(...xs);

async function pageRun(browser, url) {
  let text = "";
  const page = await browser.newPage();
  try {
    page.on("console", (m) => (text += m.text() + "\n"));
    await page.goto(url);
    const end = Date.now() + 120000;
    while (!/^raycast_all_us:/m.test(text)) {
      if (Date.now() > end) throw new Error("the bench page printed no figures in 120 s:\n" + text);
      await new Promise((r) => setTimeout(r, 200));
    }
  } finally {
    await page.close();
  }
  return figures(text);
}

const server = await serve(benchDir);
const browser = await chromium.launch({
  executablePath: process.env.SKEWER_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox"],
});
const hasNative = native && existsSync(native);
const web = [];
const here = [];
try {
  const url = `http://127.0.0.1:${server.address().port}/bench-physics.html`;
  for (let i = 0; i < runs; i++) {
    web.push(await pageRun(browser, url));
    if (hasNative) here.push(figures(execFileSync(native, { encoding: "utf8" })));
  }
} finally {
  await browser.close();
  server.close();
}
const show = (rows, key) => `median ${median(rows.map((r) => r[key]))}, best ${best(rows.map((r) => r[key]))}`;
console.log(`page:   bullet us per frame ${show(web, "bullet_us_per_frame")}; engine ${show(web, "engine_us_per_frame")}`);
if (hasNative) {
  console.log(`native: bullet us per frame ${show(here, "bullet_us_per_frame")}; engine ${show(here, "engine_us_per_frame")}`);
  const ratio = (pick) => (pick(web.map((r) => r.bullet_us_per_frame)) / pick(here.map((r) => r.bullet_us_per_frame))).toFixed(2);
  console.log(`bullet_step_page_over_native: ${ratio(median)} (medians of ${runs} runs), ${ratio(best)} (best runs)`);
} else {
  console.log(`(no native bench at ${native}: build the default preset for the ratio)`);
}
