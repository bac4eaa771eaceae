// A plain static server for the browser build: node serve.mjs FOLDER [PORT]. Port 0 takes a free
// one. Only files under FOLDER are served, on the loopback address only.
import { createServer } from "node:http";
import { createReadStream, promises as fs } from "node:fs";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

export function serve(folder, port = 0, host = "127.0.0.1") {
  const root = path.resolve(folder);
  const server = createServer(async (req, res) => {
    const fail = (code, text) => {
      res.writeHead(code, { "content-type": "text/plain; charset=utf-8" });
      res.end(text + "\n");
    };
    if (req.method !== "GET" && req.method !== "HEAD") return fail(405, "only GET and HEAD");
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      return fail(400, "bad path");
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    if (file !== root && !file.startsWith(root + path.sep)) return fail(403, "outside the served folder");
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      return fail(404, "not found");
    }
    if (!stat.isFile()) return fail(404, "not a file");
    res.writeHead(200, {
      "content-type": types[path.extname(file)] || "application/octet-stream",
      "content-length": stat.size,
      "cache-control": "no-cache",
    });
    if (req.method === "HEAD") return res.end();
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = "0"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const server = await serve(folder, Number(port));
  const { port: actual } = server.address();
  console.log(`serving ${path.resolve(folder)} at http://127.0.0.1:${actual}/ (Ctrl-C stops)`);
}
