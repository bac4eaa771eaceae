// Bullet's step in the page against the same bench run natively: opens build/web-bench's
// bench-physics page in headless Chromium, reads its figures from the console, runs
// build/default/bin/bench-physics when it is there, and prints both with their ratio.
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { serve } from "./serve.mjs";

const require = createRequire(path.join(process.env.NODE_PATH || ".", "noop.js"));
const { chromium } = require("playwright-core");
const benchDir = process.env.SKEWER_WEB_BENCH;
const native = process.env.SKEWER_NATIVE_BENCH;

function figures(text) {
  const out = {};
  for (const m of text.matchAll(/^(\w+): ([\d.]+)$/gm)) out[m[1]] = Number(m[2]);
  return out;
}

const server = await serve(benchDir);
const browser = await chromium.launch({
  executablePath: process.env.SKEWER_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox"],
});
let text = "";
try {
  const page = await browser.newPage();
  page.on("console", (m) => (text += m.text() + "\n"));
  await page.goto(`http://127.0.0.1:${server.address().port}/bench-physics.html`);
  const end = Date.now() + 120000;
  while (!/^raycast_all_us:/m.test(text)) {
    if (Date.now() > end) throw new Error("the bench page printed no figures in 120 s:\n" + text);
    await new Promise((r) => setTimeout(r, 200));
  }
} finally {
  await browser.close();
  server.close();
}
const web = figures(text);
console.log(`page:   bullet ${web.bullet_us_per_frame} us per frame, engine ${web.engine_us_per_frame} us`);
if (native && existsSync(native)) {
  const here = figures(execFileSync(native, { encoding: "utf8" }));
  console.log(`native: bullet ${here.bullet_us_per_frame} us per frame, engine ${here.engine_us_per_frame} us`);
  console.log(`bullet_step_page_over_native: ${(web.bullet_us_per_frame / here.bullet_us_per_frame).toFixed(2)}`);
} else {
  console.log(`(no native bench at ${native}: build the default preset for the ratio)`);
}
