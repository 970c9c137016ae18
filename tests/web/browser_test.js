// Plays the browser build in headless Chromium: the page loads cleanly, draws the logo and the
// title, takes presses on its drawn buttons at two window shapes and a high-DPI screen, keeps 50
// steps a second, starts its sound with the first click, mutes on M, pauses a round while its tab
// is hidden, and starts cleanly again after a reload.
//
// Where a button is drawn is computed from the scene dump (the camera's position and half-height,
// the objects' positions and scales) and the pictures' own sizes, never from the game's formulas.
//
// Usage: node browser_test.js --site SITE_DIR --assets ASSETS_DIR [--shots DIR] [--chromium PATH]
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { pngSize, decodePng, regionStats } = require('./png.js');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const SITE = option('--site');
const ASSETS = option('--assets');
const SHOTS = option('--shots', path.join(os.tmpdir(), 'tavik-web-shots'));
const STEPS_PER_SECOND = 50;

function findChromium() {
  const given = option('--chromium', process.env.CHROMIUM);
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(':').concat(['/usr/bin'])) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on the PATH');
}

// A static server for the site folder, on a free port of the loopback address.
function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.png': 'image/png', '.data': 'application/octet-stream' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    fs.readFile(file, (err, body) => {
      if (err || !file.startsWith(root)) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const imageSizes = new Map();
// The pixel size of a sprite's picture ("Menu/Play/ButtonStart").
function imageSize(sprite) {
  if (!imageSizes.has(sprite)) {
    const head = Buffer.alloc(24);
    const fd = fs.openSync(path.join(ASSETS, sprite + '.png'), 'r');
    fs.readSync(fd, head, 0, 24, 0);
    fs.closeSync(fd);
    imageSizes.set(sprite, pngSize(head));
  }
  return imageSizes.get(sprite);
}

// What a scene dump says about where things are drawn on a w x h pixel screen.
class View {
  constructor(dump, w, h) {
    this.dump = dump;
    this.w = w;
    this.h = h;
    [this.cx, this.cy] = dump.camera.position;
    this.ppu = h / (2 * dump.camera.halfHeight);  // screen pixels per world unit
    this.byId = new Map(dump.objects.map((o) => [o.id, o]));
  }
  // Pointer pixels (origin bottom left) of a world point.
  px(x, y) {
    return [this.w / 2 + (x - this.cx) * this.ppu, this.h / 2 + (y - this.cy) * this.ppu];
  }
  world(sx, sy) {
    return [this.cx + (sx - this.w / 2) / this.ppu, this.cy + (sy - this.h / 2) / this.ppu];
  }
  // Where the object's sprite is drawn: [left, bottom, right, top] in pointer pixels, from its
  // picture's size (100 pixels a unit at scale 1) and its own and its parents' scales.
  drawnRect(o) {
    const size = imageSize(o.sprite);
    let sx = 1, sy = 1;
    for (let p = o; p; p = this.byId.get(p.parent)) {
      sx *= p.localScale[0];
      sy *= p.localScale[1];
    }
    const [cx, cy] = this.px(o.position[0], o.position[1]);
    const hw = Math.abs(size.width / 200 * sx) * this.ppu;
    const hh = Math.abs(size.height / 200 * sy) * this.ppu;
    return [cx - hw, cy - hh, cx + hw, cy + hh];
  }
}

const find = (dump, name) => dump.objects.find((o) => o.name === name);
const behaviour = (o, type) => o && o.behaviours.find((b) => b.type === type);

// One page of the game and what the test does to it.
class Game {
  constructor(page, url) {
    this.page = page;
    this.url = url;
    this.errors = [];
    page.on('console', (m) => {
      if (m.type() === 'error') this.errors.push('console: ' + m.text());
    });
    page.on('pageerror', (e) => this.errors.push('page error: ' + e.message));
    page.on('requestfailed', (r) => this.errors.push('request failed: ' + r.url()));
    page.on('response', (r) => {
      if (r.status() >= 400) this.errors.push(`HTTP ${r.status()}: ${r.url()}`);
    });
    // The moment (page time) of the first animation frame after the first frame step.
    page.evaluateOnNewDocument(() => {
      const watch = () => {
        const m = window.Module;
        if (m && m._TavikStepCount && m.calledRun && m._TavikStepCount() > 0) {
          window.tavikFirstFrame = performance.now();
        } else {
          requestAnimationFrame(watch);
        }
      };
      requestAnimationFrame(watch);
    });
  }

  // Runs `fn` in the page and returns its value. Not through page.evaluate, which runs as a
  // user gesture: the page would count as clicked, and its sound could start without a click.
  async read(fn) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    const r = await this.cdp.send('Runtime.evaluate', {
      expression: `(${fn})()`, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error('in the page: ' + r.exceptionDetails.text);
    return r.result.value;
  }

  // Polls the page until `fn` returns a true value; returns that value.
  async until(what, fn, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const v = await this.read(fn);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(50);
    }
  }

  // Loads (or reloads) the page and waits for its first frame; returns the first frame's time.
  async open(load) {
    await load();
    const failed = await this.until('the first frame',
                                    () => window.tavikFailed || window.tavikFirstFrame, 60);
    assert.equal(typeof failed, 'number', 'the page gave up: ' + failed);
    return failed;
  }

  // The scene, the step count, the canvas's drawable size and the page's clock, at one moment.
  async state() {
    const s = await this.read(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { dump: Module.cwrap('TavikSceneDump', 'string', [])(), steps: Module._TavikStepCount(),
               now: performance.now(), w: c.width, h: c.height, cssW: r.width, cssH: r.height,
               dpr: window.devicePixelRatio, inner: [window.innerWidth, window.innerHeight] };
    });
    s.dump = JSON.parse(s.dump);
    s.view = new View(s.dump, s.w, s.h);
    return s;
  }

  // Polls the scene until `test(state)` holds; returns that state.
  async waitFor(what, test, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const s = await this.state();
      if (test(s)) return s;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what} (frame ${s.dump.frame})`);
      await sleep(50);
    }
  }

  // A primary press at a pointer pixel (origin bottom left), through the page's own mouse.
  async press(s, [sx, sy], button = 'left') {
    const x = sx * s.cssW / s.w;
    const y = (s.h - sy) * s.cssH / s.h;
    await this.page.mouse.move(x, y);
    await this.page.mouse.down({ button });
    await sleep(60);
    await this.page.mouse.up({ button });
  }

  // Presses the named object where the state's scene draws it: at its centre, or `inset` pixels
  // inside its left end ("left"; a negative inset is outside it).
  async pressDrawn(s, name, where = 'centre', inset = 0) {
    const o = find(s.dump, name);
    assert.ok(o && o.visible, `${name} is on screen`);
    const [l, b, r, t] = s.view.drawnRect(o);
    assert.ok(l >= 0 && b >= 0 && r <= s.w && t <= s.h,
              `${name} is drawn wholly on the ${s.w}x${s.h} canvas: ${[l, b, r, t]}`);
    await this.press(s, [where === 'left' ? l + inset : (l + r) / 2, (b + t) / 2]);
  }

  // A screenshot of the page, saved, decoded.
  async shot(name) {
    fs.mkdirSync(SHOTS, { recursive: true });
    const file = path.join(SHOTS, name + '.png');
    const data = Buffer.from(await this.page.screenshot({ type: 'png' }));
    fs.writeFileSync(file, data);
    return decodePng(data);
  }

  // The game's pace over `seconds` of the page's time: steps, steps dropped after stalls and
  // animation frames a second, the longest wait between two animation frames, and how the loop
  // is called (1: in the animation frames, 0: from a timer).
  async pace(seconds) {
    return this.read(`async () => {
      let frames = 0, last = performance.now(), longest = 0;
      const steps = Module._TavikStepCount(), dropped = Module._TavikDroppedSteps(), start = last;
      await new Promise((done) => {
        const count = () => {
          const t = performance.now();
          longest = Math.max(longest, t - last);
          last = t;
          if (t - start >= ${seconds * 1000}) return done();
          ++frames;
          requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
      });
      const elapsed = (performance.now() - start) / 1000;
      return { steps: (Module._TavikStepCount() - steps) / elapsed, frames: frames / elapsed,
               dropped: (Module._TavikDroppedSteps() - dropped) / elapsed, longest,
               timing: Browser.mainLoop.timingMode };
    }`);
  }

  // The pace over a window in which the browser itself did not stall: a wait of more than five
  // steps between two animation frames is dropped by the game on purpose (it slows for a moment
  // rather than racing to catch up), so such a window is measured again, up to three times.
  async steadyPace(seconds) {
    let m;
    for (let attempt = 0; attempt < 3; ++attempt) {
      m = await this.pace(seconds);
      if (m.longest < 5000 / STEPS_PER_SECOND) break;
      console.log(`     the browser stalled for ${m.longest.toFixed(0)} ms: measuring again`);
    }
    return m;
  }

  async audioState() {
    return this.read(() => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      return context ? context.state : 'none';
    });
  }
}

// The statistics of the screenshot inside an object's drawn rectangle (pointer pixels to the
// screenshot's rows from the top, in device pixels).
function drawnStats(image, s, name) {
  const [l, b, r, t] = s.view.drawnRect(find(s.dump, name));
  const k = image.width / s.w;
  return regionStats(image, l * k, (s.h - t) * k, r * k, (s.h - b) * k);
}

// A picture with something on it: not one flat colour, not black.
function assertDrawn(stats, what) {
  assert.ok(stats.pixels > 1000, `${what}: ${stats.pixels} pixels looked at`);
  assert.ok(stats.colours > 50 && stats.deviation > 0.05 && stats.mean > 0.05,
            `${what} is drawn, not blank: ${JSON.stringify(stats)}`);
}

// The black veil over the screen (the fades between the screens) is lifted.
function unveiled(s) {
  const veil = find(s.dump, 'Transition');
  return veil && veil.color[3] <= 0.01;
}

const mainButtons = (s) => s.dump.objects.filter((o) => o.tag === 'Button');
// The main menu's buttons stand still (they slide in when it starts).
function menuSettled(previous, s) {
  const now = mainButtons(s);
  if (!find(s.dump, 'Script_Menu') || now.length !== 4 || !previous) return false;
  const before = mainButtons(previous);
  return before.length === 4 &&
         now.every((o, i) => o.position.every((v, k) => Math.abs(v - before[i].position[k]) < 1e-4));
}

async function waitMenuSettled(game) {
  let previous = null;
  return game.waitFor('the main menu to settle', (s) => {
    const done = menuSettled(previous, s) && s.dump.frame > previous.dump.frame + 5;
    if (!previous || s.dump.frame > previous.dump.frame + 5) previous = s;
    return done;
  });
}

const subMenuOpen = (s) => !!find(s.dump, 'Menu') && s.dump.settings['Script_SubMenu.content'].length > 0;
const hero = (s) => find(s.dump, 'Player');
const heroAnim = (s) => s.dump.objects.find((o) => o.parent === hero(s).id && o.tag === 'animation');
const heroReady = (s) => {
  const h = hero(s);
  const b = behaviour(h, 'Actions_Player');
  return b && b.enabled && heroAnim(s).name === 'standing';
};

const checks = [];
const check = (name, fn) => checks.push({ name, fn });

let game, browser, firstFrameMs;

check('the page loads and draws its first frame with no console error', async () => {
  firstFrameMs = await game.open(() => game.page.goto(game.url, { waitUntil: 'load' }));
  const s = await game.state();
  // The canvas fills the window at the screen's own pixels.
  assert.deepEqual([s.cssW, s.cssH], s.inner);
  assert.deepEqual([s.w, s.h], [Math.round(s.cssW * s.dpr), Math.round(s.cssH * s.dpr)]);
  assert.deepEqual(game.errors, []);
});

check('the logo is drawn', async () => {
  const s = await game.waitFor('the logo fully faded in',
                               (st) => find(st.dump, 'Script_Logo') && unveiled(st));
  const image = await game.shot('logo');
  assertDrawn(drawnStats(image, s, 'Logo'), 'the logo');
});

check('the title is drawn and its start button starts the sound', async () => {
  const s = await game.waitFor('the title screen', (st) => {
    const start = find(st.dump, 'GameStart');
    return find(st.dump, 'Script_Title') && start && Math.abs(start.position[1] - -5.4) < 1e-3 &&
           unveiled(st);
  });
  const image = await game.shot('title');
  assertDrawn(drawnStats(image, s, 'Title'), 'the title');
  assertDrawn(drawnStats(image, s, 'GameStart'), 'the start button');
  // Browsers start a page's sound only with the first click or key.
  assert.equal(await game.read(() => navigator.userActivation.hasBeenActive), false);
  assert.equal(await game.audioState(), 'suspended', 'no sound before the first click');
  await game.pressDrawn(s, 'GameStart');
  await game.until('the sound running', () => Module.SDL2.audioContext.state === 'running', 5);
});

check('the main menu is drawn and M mutes', async () => {
  const s = await waitMenuSettled(game);
  const image = await game.shot('menu');
  for (const o of mainButtons(s)) assertDrawn(drawnStats(image, s, o.name), o.name);
  assert.equal(s.dump.audio.muted, false);
  await game.page.keyboard.press('m');
  await game.waitFor('muted', (st) => st.dump.audio.muted === true, 3);
  await game.page.keyboard.press('m');
  await game.waitFor('unmuted', (st) => st.dump.audio.muted === false, 3);
});

check('a resized page keeps the buttons pressable', async () => {
  // A tall window on an ordinary screen: neither 16:9 nor 640 pixels high.
  await game.page.setViewport({ width: 603, height: 871, deviceScaleFactor: 1 });
  const s = await game.waitFor('the canvas to follow the window', (st) => st.w === 603 && st.h === 871);
  const settled = await waitMenuSettled(game);
  const image = await game.shot('menu-tall');
  for (const o of mainButtons(settled)) assertDrawn(drawnStats(image, settled, o.name), o.name);
  // Just outside the drawn button nothing opens; just inside its end the sub-menu does.
  await game.pressDrawn(settled, 'buttonPlay', 'left', -4);
  await sleep(300);
  assert.ok(!subMenuOpen(await game.state()), 'a press beside the button opened nothing');
  await game.pressDrawn(settled, 'buttonPlay', 'left', 4);
  await game.waitFor('the Play sub-menu', subMenuOpen, 5);
  assert.deepEqual([s.cssW, s.cssH], s.inner);
  await game.page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1.5 });
  await game.waitFor('the canvas at 1.5 device pixels a point', (st) => st.w === 1500 && st.h === 1050);
});

check('a round is reached through the drawn buttons', async () => {
  const s = await game.waitFor('the sub-menu in place', (st) => {
    const start = find(st.dump, 'buttonStart');
    return start && start.visible;
  });
  await sleep(500);  // the sub-menu's buttons slide in
  await game.pressDrawn(await game.state(), 'buttonStart');
  const ready = await game.waitFor('the hero standing in a round', (st) =>
    find(st.dump, 'Script_Game') && hero(st) && heroReady(st), 30);
  assert.ok(s.dump.frame < ready.dump.frame);
});

check('the hero jumps towards a click', async () => {
  // The round opens with a zoom: the camera must stand still for the press to mean one point.
  let previous = await game.state();
  await game.waitFor('the opening zoom to end', (st) => {
    const still = st.dump.camera.halfHeight === previous.dump.camera.halfHeight &&
                  st.dump.frame > previous.dump.frame + 10;
    if (st.dump.frame > previous.dump.frame + 10) previous = st;
    return still;
  }, 10);
  for (const [dx, dy] of [[2, 3], [-2, 3]]) {
    const s = await game.waitFor('the hero standing', heroReady, 10);
    const [hx, hy] = s.view.px(...hero(s).position.slice(0, 2));
    // A point up to 3 units away in that direction, and well inside the canvas.
    const [ux, uy] = [dx / Math.hypot(dx, dy), dy / Math.hypot(dx, dy)];
    const toEdge = Math.min((ux > 0 ? s.w - hx : hx) / Math.abs(ux), (s.h - hy) / uy);
    const reach = Math.min(3 * s.view.ppu, 0.8 * toEdge);
    const target = [hx + ux * reach, hy + uy * reach];
    await game.press(s, target);
    const j = await game.waitFor('a jump', (st) => heroAnim(st).name !== 'standing', 3);
    const [vx, vy] = heroAnim(j).localScale;
    const angle = (a, b) => Math.atan2(b, a) * 180 / Math.PI;
    // Gravity bends the path from the first frame on: a few degrees by the time it is read.
    assert.ok(Math.abs(angle(vx, vy) - angle(dx, dy)) < 15,
              `jumped at ${angle(vx, vy).toFixed(1)} degrees towards ${angle(dx, dy).toFixed(1)}`);
    await game.waitFor('the hero landed', heroReady, 10);
  }
});

check('the game keeps 50 steps a second of real time', async () => {
  const m = await game.steadyPace(5);
  console.log(`     ${m.steps.toFixed(2)} steps and ${m.frames.toFixed(1)} animation frames a second`);
  assert.ok(Math.abs(m.steps / STEPS_PER_SECOND - 1) <= 0.02, `${m.steps.toFixed(2)} steps a second`);
  await game.shot('round');  // crates have fallen by now
});

check('a hidden tab pauses the round', async () => {
  const before = await game.state();
  assert.ok(!find(before.dump, 'buttonResume') || !find(before.dump, 'buttonResume').visible);
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await game.read(() => document.visibilityState), 'hidden');
  await sleep(1000);
  await game.page.bringToFront();
  await other.close();
  const s = await game.waitFor('the pause panel', (st) => {
    const resume = find(st.dump, 'buttonResume');
    return resume && resume.visible;
  }, 5);
  await sleep(300);
  const paused = await game.state();
  assert.equal(paused.dump.settings['Script_Game.roundTime'], s.dump.settings['Script_Game.roundTime']);
  await game.pressDrawn(paused, 'buttonResume');
  await game.waitFor('the round going on', (st) =>
    st.dump.settings['Script_Game.roundTime'] > paused.dump.settings['Script_Game.roundTime'], 5);
});

check('F11 and the button switch fullscreen', async () => {
  const full = () => game.read(() => !!document.fullscreenElement);
  await game.page.keyboard.press('F11');
  await game.until('fullscreen on F11', () => !!document.fullscreenElement, 5);
  await game.page.keyboard.press('F11');
  await game.until('a window again on F11', () => !document.fullscreenElement, 5);
  const button = await game.page.$('#fullscreen');
  await button.click();
  await game.until('fullscreen by the button', () => !!document.fullscreenElement, 5);
  await button.click();
  await game.until('a window again by the button', () => !document.fullscreenElement, 5);
  assert.equal(await full(), false);
  // The game took neither key for a switch of its own: the canvas is the page's size again.
  const s = await game.waitFor('the canvas at the window size', (st) => st.w === 1500 && st.h === 1050, 5);
  assert.deepEqual([s.cssW, s.cssH], s.inner);
});

check('a reload starts cleanly', async () => {
  const before = await game.state();
  assert.deepEqual(game.errors, [], 'no console error in all the play so far');
  await game.open(() => game.page.reload({ waitUntil: 'load' }));
  const s = await game.state();
  assert.ok(s.steps < before.steps && find(s.dump, 'Script_Logo'), 'the game starts again from its logo');
  await game.waitFor('the title screen again', (st) => find(st.dump, 'Script_Title'), 20);
  assert.deepEqual(game.errors, []);
});

check('the loading bar fills while the assets arrive', async () => {
  const page = await browser.newPage();
  try {
    // A line slow enough (40 Mbit/s) for the download to take a second or two.
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 20, downloadThroughput: 5e6, uploadThroughput: 5e6 });
    await page.goto(game.url, { waitUntil: 'domcontentloaded' });
    const seen = new Set();
    for (let i = 0; i < 200; ++i) {
      const bar = await page.evaluate(() => [
        getComputedStyle(document.getElementById('overlay')).display,
        parseFloat(document.getElementById('fill').style.width) || 0,
        typeof Module === 'object' && Module.calledRun === true]);
      if (bar[0] !== 'none') seen.add(Math.round(bar[1]));
      if (bar[2]) break;
      await sleep(25);
    }
    const between = [...seen].filter((w) => w > 0 && w < 100);
    assert.ok(between.length >= 2, `the bar showed its progress: ${[...seen].sort((a, b) => a - b)}`);
  } finally {
    await page.close();
  }
});

check('a browser without WebAssembly or WebGL gets a message, not a blank page', async () => {
  const cases = [
    ['WebAssembly', () => { delete window.WebAssembly; }],
    ['WebGL', () => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return String(kind).startsWith('webgl') ? null : plain.call(this, kind, ...rest);
      };
    }],
  ];
  for (const [missing, takeAway] of cases) {
    const page = await browser.newPage();
    try {
      await page.evaluateOnNewDocument(takeAway);
      await page.goto(game.url, { waitUntil: 'load' });
      await sleep(500);
      const shown = await page.evaluate(() => [
        document.getElementById('message').textContent,
        getComputedStyle(document.getElementById('overlay')).display, typeof window.Module]);
      assert.ok(shown[0].includes(missing) && shown[1] !== 'none',
                `the message names ${missing}: ${shown}`);
      assert.equal(shown[2], 'undefined', 'the game is not started');
    } finally {
      await page.close();
    }
  }
});

const profiles = [];

// Headless Chromium with a fresh profile. WebGL runs on the CPU (the machine may have no GPU).
// Headless Chromium lets any page play sound at once; the desktop's rule (sound after the first
// click or key) is asked for here.
function launch(extra = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavik-chromium-'));
  profiles.push(profile);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=document-user-activation-required',
                `--user-data-dir=${profile}`, ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // A high-DPI screen to start with: 1.5 device pixels a point.
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                            defaultViewport: { width: 1000, height: 700, deviceScaleFactor: 1.5 } });
}

check('on a 144 Hz display the loop keeps to the animation frames and to 50 steps a second',
      async () => {
  await game.page.goto('about:blank');  // the machine's time for this page alone
  const page = await browser.newPage();
  try {
    // Animation frames 144 times a second, as a fast display gives them: far from the 60 assumed
    // before any is measured. (Headless Chromium draws at 60; the page's clock of frames is what
    // the game sees.)
    await page.evaluateOnNewDocument(() => {
      const period = 1000 / 144;
      let due = performance.now(), queue = new Map(), id = 0, timer = null;
      const tick = () => {
        timer = null;
        due = Math.max(due + period, performance.now());
        const now = performance.now();
        const run = queue;
        queue = new Map();
        for (const callback of run.values()) callback(now);
      };
      // Every callback asked for before a frame runs in it, as a display's frames do.
      window.requestAnimationFrame = (callback) => {
        queue.set(++id, callback);
        if (!timer) timer = setTimeout(tick, Math.max(0, due + period - performance.now()));
        return id;
      };
      window.cancelAnimationFrame = (which) => queue.delete(which);
    });
    const other = new Game(page, game.url);
    await other.open(() => page.goto(other.url, { waitUntil: 'load' }));
    await sleep(2000);  // the refresh period is measured over the first pictures
    const m = await other.steadyPace(4);
    console.log(`     ${m.frames.toFixed(0)} animation frames and ${m.steps.toFixed(2)} steps a second`);
    assert.ok(m.frames > 120, `a fast display: ${m.frames} animation frames a second`);
    assert.equal(m.timing, 1, 'the loop is called in the animation frames');
    assert.ok(Math.abs(m.steps / STEPS_PER_SECOND - 1) <= 0.02, `${m.steps.toFixed(2)} steps a second`);
    assert.deepEqual(other.errors, []);
  } finally {
    await page.close();
  }
});

async function main() {
  assert.ok(SITE && ASSETS, 'usage: browser_test.js --site DIR --assets DIR [--shots DIR]');
  const server = await serve(path.resolve(SITE));
  let failed = 0;
  try {
    browser = await launch();
    const page = await browser.newPage();
    game = new Game(page, `http://127.0.0.1:${server.address().port}/`);
    for (const c of checks) {
      const start = Date.now();
      try {
        await c.fn();
        console.log(`ok   ${c.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${c.name}\n     ${e.message}`);
        await game.shot('failed').catch(() => {});
        break;  // the later checks go on from where this one should have left the game
      }
    }
    if (firstFrameMs !== undefined) {
      console.log(`first frame ${(firstFrameMs / 1000).toFixed(2)} s after the page's start`);
    }
    console.log(`screenshots in ${SHOTS}`);
  } finally {
    if (browser) await browser.close();
    server.close();
    for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
