// The web edition read in a real browser: a site made by gql from a small
// story folder, opened from the disk and from a local web server, read by
// keys, by clicks and with scripts off; its pictures checked pixel by pixel.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const net = require("node:net");
const { execFileSync, spawn } = require("node:child_process");

const gql = process.env.GQL_BINARY;
const modules = process.env.GQ_NODE_MODULES;

function skip(why) {
  console.log("skipped: " + why);
  process.exit(77);
}

if (!gql || !fs.existsSync(gql)) skip("no gql binary (GQL_BINARY)");
if (!modules || !fs.existsSync(path.join(modules, "puppeteer-core"))) skip("puppeteer-core is not installed: ./dev test installs it");
const puppeteer = require(path.join(modules, "puppeteer-core"));
const { PNG } = require(path.join(modules, "pngjs"));
const axePath = path.join(modules, "axe-core", "axe.min.js");

function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  return null;
}

// A screen image: the header, then 80x25 cells of character and attribute.
function screen(rows, attribute = 0x1f) {
  const cells = Buffer.alloc(4000);
  for (let i = 0; i < 4000; i += 2) { cells[i] = 0x20; cells[i + 1] = attribute; }
  for (const [row, column, text, attr] of rows)
    for (let i = 0; i < text.length; i++) {
      const at = ((row - 1) * 80 + column - 1 + i) * 2;
      cells[at] = text.charCodeAt(i);
      cells[at + 1] = attr ?? attribute;
    }
  return Buffer.concat([Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]), cells]);
}

// TALE: T leads by 1 and 2; T1 is a dead end, T2 blinks and leads on to T21.
const work = fs.mkdtempSync(path.join(os.tmpdir(), "gq-site-"));
const stories = path.join(work, "stories");
fs.mkdirSync(stories);
fs.writeFileSync(path.join(stories, "INTRO.GQL"), screen([[12, 30, "\xdb\xdb A TALE \xdb\xdb", 0x1e]]));
fs.writeFileSync(Buffer.from(path.join(stories, "TALE.\xff"), "latin1"), "Tale\r\n.GQL\r\n");
fs.writeFileSync(path.join(stories, "T.GQL"), screen([[2, 3, "The crossroads", 0x1e], [20, 3, "1  Left"], [21, 3, "2  Right"]]));
fs.writeFileSync(path.join(stories, "T1.GQL"), screen([[2, 3, "A wall. The end.", 0x4f]], 0x40));
fs.writeFileSync(path.join(stories, "T2.GQL"), screen([[2, 3, "The lamp", 0x1e], [5, 10, "\xdb\xdb\xdb", 0x9e], [20, 3, "Press any key"]]));
fs.writeFileSync(path.join(stories, "T21.GQL"), screen([[2, 3, "The shore", 0x1b]], 0x10));
const site = path.join(work, "site");
execFileSync(gql, ["site", stories, site, "--scale", "2"], { stdio: "pipe" });
execFileSync(gql, ["export", path.join(stories, "T.GQL"), path.join(work, "t.png")], { stdio: "pipe" });

const executable = findBrowser();
if (!executable) skip("no chromium on PATH (CHROMIUM names another)");

let browser, server, served;
const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--font-render-hinting=none"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.listen(0, "127.0.0.1", () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
    probe.on("error", reject);
  });
}

// Python's own static server, answering once it is up.
async function startServer() {
  const python = ["python3", "python"].find((p) => { try { execFileSync(p, ["--version"], { stdio: "pipe" }); return true; } catch { return false; } });
  if (!python) return null;
  const port = await freePort();
  const child = spawn(python, ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", site], { stdio: "ignore" });
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1", () => { socket.destroy(); resolve(true); });
      socket.on("error", () => resolve(false));
    });
    if (up) return { child, base: `http://127.0.0.1:${port}/` };
    await new Promise((r) => setTimeout(r, 50));
  }
  child.kill();
  return null;
}

test.before(async () => {
  try {
    browser = await puppeteer.launch({ executablePath: executable, headless: true, args,
      userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "gq-chromium-")) });
  } catch (e) {
    skip("chromium cannot be started: " + String(e.message).split("\n")[0]);
  }
  served = await startServer();
});

test.after(async () => {
  if (browser) await browser.close();
  if (served) served.child.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

async function open(url, { viewport = { width: 800, height: 700 }, javaScript = true } = {}) {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(javaScript);
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// Where a page is in the site: "tale/t2.html".
function where(page) {
  const url = page.url();
  for (const [, base] of origins()) if (url.startsWith(base)) return decodeURIComponent(url.slice(base.length));
  return url;
}

async function press(page, key, then) {
  const moved = page.waitForNavigation({ waitUntil: "load" });
  await page.keyboard.press(key);
  await moved;
  assert.equal(where(page), then, `after ${key}`);
}

// A key that leads nowhere: no navigation starts and the page stays itself.
async function stays(page, key) {
  await page.evaluate(() => { window.stillHere = true; });
  let navigations = 0;
  const count = (request) => { if (request.isNavigationRequest()) navigations++; };
  page.on("request", count);
  const before = page.url();
  await page.keyboard.press(key);
  await new Promise((resolve) => setTimeout(resolve, 300));  // long enough for a navigation to start
  page.off("request", count);
  assert.equal(navigations, 0, `${key} started a navigation`);
  assert.equal(page.url(), before);
  assert.equal(await page.evaluate(() => window.stillHere), true);
}

function origins() {
  const list = [["from the disk", "file://" + site + "/"]];
  if (served) list.push(["from a web server", served.base]);
  return list;
}

test("the keys read the story as the viewer does", async (t) => {
  for (const [name, base] of origins()) {
    await t.test(name, async () => {
      const page = await open(base + "index.html");
      await press(page, "x", "menu.html");           // any key at the intro
      await page.keyboard.type("tale");
      await press(page, "Enter", "tale/t.html");           // the name in any case
      await press(page, "2", "tale/t2.html");
      await stays(page, "7");                              // a key that leads nowhere does nothing
      await press(page, "z", "tale/t21.html");             // any other key: the first branch
      await press(page, "%", "tale/t2.html");              // back a page
      await press(page, "%", "tale/t.html");
      await press(page, '"', "tale/t1.html");             // any key, even one that quotes
      await stays(page, "1");                              // a dead end stays
      await press(page, "%", "tale/t.html");
      await press(page, "%", "menu.html");            // % on the first page: the menu
      await page.keyboard.type("nothing");
      await page.keyboard.press("Enter");                  // no such story: the prompt again
      assert.equal(await page.$eval("#story", (i) => i.value), "");
      await page.keyboard.type("TALE");
      await press(page, "Enter", "tale/t.html");
      await press(page, "Q", "menu.html");
      const back = page.waitForNavigation({ waitUntil: "load" });
      await page.goBack();
      await back;
      assert.equal(where(page), "tale/t.html");            // Back returns
      await page.close();
    });
  }
});

test("every branch is a button that works with scripts off", async () => {
  const page = await open("file://" + site + "/index.html", { javaScript: false });
  const click = async (selector, then) => {
    const moved = page.waitForNavigation({ waitUntil: "load" });
    await page.click(selector);
    await moved;
    assert.equal(where(page), then);
  };
  await click('a[data-key="all"]', "menu.html");
  assert.equal(await page.$eval("form", (f) => f.hidden), true, "no prompt that could do nothing");
  await click('a[data-story="TALE"]', "tale/t.html");
  assert.deepEqual(await page.$$eval("nav a", (as) => as.map((a) => a.textContent)), ["1", "2", "Any key", "%", "Q"]);
  await click('a[data-key="2"]', "tale/t2.html");
  await click('a[data-key="any"]', "tale/t21.html");
  await click('a[data-key="%"]', "tale/t2.html");
  await click('a[data-key="q"]', "menu.html");
  await page.close();
});

function decodePng(buffer) { return PNG.sync.read(Buffer.from(buffer)); }

test("the picture on the screen is gql export's, pixel for pixel", async () => {
  const page = await open("file://" + site + "/tale/t.html");
  const box = await (await page.$("main img")).boundingBox();
  assert.deepEqual([box.width, box.height], [720, 400]);
  const shot = decodePng(await page.screenshot({ clip: box, type: "png" }));
  const exported = PNG.sync.read(fs.readFileSync(path.join(work, "t.png")));
  assert.equal(shot.width, exported.width);
  assert.equal(shot.height, exported.height);
  let differing = 0;
  for (let i = 0; i < shot.data.length; i += 4)
    if (shot.data[i] !== exported.data[i] || shot.data[i + 1] !== exported.data[i + 1] || shot.data[i + 2] !== exported.data[i + 2]) differing++;
  assert.equal(differing, 0, `${differing} pixels differ`);

  // Twice the size where there is room: whole pixels, no smoothing.
  await page.setViewport({ width: 1600, height: 1000 });
  // The page fits its picture on the resize event, which comes after the new viewport.
  await page.waitForFunction(() => document.querySelector("main img").getBoundingClientRect().width !== 720, { timeout: 2000 }).catch(() => {});
  const large = await (await page.$("main img")).boundingBox();
  assert.equal(large.width, 1440);
  const big = decodePng(await page.screenshot({ clip: large, type: "png" }));
  for (const [x, y] of [[0, 0], [37, 301], [719, 399]])
    for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]])
      assert.equal(big.data.readUInt32BE(((2 * y + dy) * big.width + 2 * x + dx) * 4), exported.data.readUInt32BE((y * exported.width + x) * 4));
  await page.close();
});

test("blinking cells blink", async () => {
  const page = await open("file://" + site + "/tale/t2.html");
  assert.match(await page.$eval("main img", (i) => i.getAttribute("src")), /\.gif$/);
  const box = await (await page.$("main img")).boundingBox();
  const seen = new Set();
  const deadline = Date.now() + 5000;
  while (seen.size < 2 && Date.now() < deadline)
    seen.add(Buffer.from(await page.screenshot({ clip: box, type: "png" })).toString("base64"));
  assert.equal(seen.size, 2, "both blink phases shown");
  await page.close();
});

test("a phone's narrow screen shows the whole picture and every button", async () => {
  const page = await open("file://" + site + "/tale/t.html",
    { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
  const box = await (await page.$("main img")).boundingBox();
  assert.ok(box.x >= 0 && box.x + box.width <= 390, `picture at ${box.x}..${box.x + box.width}`);
  assert.equal((box.width * 3) % 720, 0, "a whole number of device pixels per pixel");
  for (const button of await page.$$("nav a")) {
    const b = await button.boundingBox();
    assert.ok(b.x >= 0 && b.x + b.width <= 390 && b.height >= 44, "a button in view, large enough to touch");
  }
  const moved = page.waitForNavigation({ waitUntil: "load" });
  await page.tap('a[data-key="2"]');
  await moved;
  assert.equal(where(page), "tale/t2.html");
  await page.close();
});

test("a screen narrower than the picture scrolls to all of it", async () => {
  const page = await open("file://" + site + "/tale/t.html", { viewport: { width: 360, height: 740 } });
  const box = await (await page.$("main img")).boundingBox();
  assert.equal(box.width, 720);
  assert.ok(box.x >= 0, `the picture's left edge at ${box.x}`);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth >= 720));
  await page.close();
});

test("a reader who asks for no motion sees no blinking", async () => {
  const page = await browser.newPage();
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await page.goto("file://" + site + "/tale/t2.html", { waitUntil: "load" });
  assert.match(await page.$eval("main img", (i) => i.currentSrc), /t2-still\.png$/);
  await page.close();
});

test("no accessibility violations", async (t) => {
  for (const file of ["index.html", "menu.html", "tale/t.html", "tale/t1.html"]) {
    await t.test(file, async () => {
      const page = await open("file://" + site + "/" + file);
      await page.addScriptTag({ path: axePath });
      const violations = await page.evaluate(async () => (await axe.run(document)).violations.map((v) => v.id + ": " + v.help));
      assert.deepEqual(violations, []);
      assert.equal(await page.$eval("html", (h) => h.lang), "en");
      assert.ok((await page.$eval("main img", (i) => i.alt)).length > 0);
      await page.close();
    });
  }
});
