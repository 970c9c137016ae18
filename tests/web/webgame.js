// What the browser tests share: a static server for the site, headless Chromium, one page of the
// game and what a test does to it, and where the scene dump says things are drawn.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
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
const SOUND_RATE = 44100;  // frames a second of the game's mix and of the page's output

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
      if (m.type() === 'error' || m.type() === 'warning') {
        this.errors.push(`console ${m.type()}: ${m.text()}`);
      }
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

  // CSS pixels of a pointer pixel (origin bottom left) of the state's canvas.
  css(s, [sx, sy]) {
    return [sx * s.cssW / s.w, (s.h - sy) * s.cssH / s.h];
  }

  // A tap of one finger at a pointer pixel: touches only, no mouse event.
  async tap(s, point, holdMs = 60) {
    const [x, y] = this.css(s, point);
    await this.page.touchscreen.touchStart(x, y);
    await sleep(holdMs);
    await this.page.touchscreen.touchEnd();
  }

  // A tap on the named object that leaves the page (EXIT, YES to QUIT). The page may go before
  // the browser has answered for the finger, and then that answer never comes: the tap is sent
  // without waiting for it; the caller waits for the new page instead.
  async tapDrawnLeaving(s, name) {
    const o = find(s.dump, name);
    assert.ok(o && o.visible, `${name} is on screen`);
    const [l, b, r, t] = s.view.drawnRect(o);
    const [x, y] = this.css(s, [(l + r) / 2, (b + t) / 2]);
    const start = this.page.touchscreen.touchStart(x, y);
    start.catch(() => {});
    await Promise.race([start, sleep(1000)]);
    this.page.touchscreen.touchEnd().catch(() => {});
  }

  // A drag of one finger from one pointer pixel to another, in `steps` moves over `ms`.
  async swipe(s, from, to, steps = 6, ms = 120) {
    const [x0, y0] = this.css(s, from);
    const [x1, y1] = this.css(s, to);
    await this.page.touchscreen.touchStart(x0, y0);
    for (let i = 1; i <= steps; ++i) {
      await sleep(ms / steps);
      await this.page.touchscreen.touchMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    await this.page.touchscreen.touchEnd();
  }

  // Taps the named object where the state's scene draws it, at its centre.
  async tapDrawn(s, name, holdMs = 60) {
    const o = find(s.dump, name);
    assert.ok(o && o.visible, `${name} is on screen`);
    const [l, b, r, t] = s.view.drawnRect(o);
    assert.ok(l >= 0 && b >= 0 && r <= s.w && t <= s.h,
              `${name} is drawn wholly on the ${s.w}x${s.h} canvas: ${[l, b, r, t]}`);
    await this.tap(s, [(l + r) / 2, (b + t) / 2], holdMs);
  }

  // The host's touch controls: whether touch is in use, and the sound switch's and the pause
  // control's drawn rectangles ([left, bottom, right, top] in pointer pixels) or null.
  async touchControls() {
    return JSON.parse(await this.read(() => Module.cwrap('TavikTouchControls', 'string', [])()));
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

  // The state of the page's sound: 'none' before the first tap, click or key made it, then its
  // audio context's ('running', 'suspended').
  async audioState() {
    return this.read(() => Module.tavikSound.state());
  }

  // The page's sound output over `seconds`: its state and kind ('worklet'), the frames of the
  // game's mix it played a second, those it had no mix for a second, and the loudest sample.
  async soundOver(seconds) {
    return this.read(`async () => {
      const sound = Module.tavikSound;
      const before = sound.meter();
      const start = performance.now();
      await new Promise((done) => setTimeout(done, ${seconds * 1000}));
      const after = sound.meter();
      const elapsed = (performance.now() - start) / 1000;
      return { state: sound.state(), output: sound.output,
               played: (after.played - before.played) / elapsed,
               starved: (after.starved - before.starved) / elapsed, peak: after.peak };
    }`);
  }

  // Waits until the sound runs, then checks that the game's mix reaches the speakers through
  // the page's own worklet at the output's rate, and (unless the game is muted) is heard.
  async soundPlaying(muted = false) {
    await this.until('the sound running', () => Module.tavikSound.state() === 'running', 5);
    await this.until('the sound output', () => Module.tavikSound.output !== 'none', 5);
    const m = await this.soundOver(1);
    assert.equal(m.output, 'worklet', 'the sound plays through the page\'s worklet');
    // The mix is made in the page's busy main thread: on a loaded machine some of it comes late
    // (and the blocks played meanwhile are told late, so a second may count more than its own).
    assert.ok(m.played > 0.6 * SOUND_RATE,
              `${m.played.toFixed(0)} frames of the mix played a second: ${JSON.stringify(m)}`);
    console.log(`     sound: ${m.played.toFixed(0)} frames played a second, ${m.starved.toFixed(0)} ` +
                `missed, loudest sample ${m.peak.toFixed(3)}${muted ? ' (muted)' : ''}`);
    if (muted) assert.ok(m.peak < 1e-4, `muted, yet a sample of ${m.peak} was played`);
    else assert.ok(m.peak > 0.01, `the music is heard: the loudest sample ${m.peak}`);
    return m;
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
// The live hero (a dead one stays behind, inactive, after a restart), else the dead one.
const hero = (s) => s.dump.objects.find((o) => o.name === 'Player' && o.active) ||
                    find(s.dump, 'Player');
const heroAnim = (s) => s.dump.objects.find((o) => o.parent === hero(s).id && o.tag === 'animation');
const heroReady = (s) => {
  const h = hero(s);
  const b = behaviour(h, 'Actions_Player');
  return b && b.enabled && heroAnim(s).name === 'standing';
};

// Waits until the hero stands; fails at once, saying so, when he dies meanwhile.
async function waitHeroReady(game, what, seconds = 10) {
  const s = await game.waitFor(what, (st) => heroReady(st) || (hero(st) && !hero(st).active),
                               seconds);
  if (!hero(s).active) throw new Error(`the hero died while waiting for ${what}`);
  return s;
}

// Waits, after a round started, until the hero stands and the camera has ended its opening zoom
// (a press means one point only then).
async function waitRoundSettled(game, seconds = 15) {
  let previous = await game.state();
  return game.waitFor('the hero standing and the camera still', (st) => {
    const later = st.dump.frame > previous.dump.frame + 10;
    const still = later && st.dump.camera.halfHeight === previous.dump.camera.halfHeight;
    if (later) previous = st;
    const h = hero(st);
    return still && !!find(st.dump, 'Script_Game') && !!h && h.active && heroReady(st);
  }, seconds);
}

// Runs `fn`, a part of the play that needs the hero alive; when it fails because he died (the
// crates fall at random, and a crate may crush him), `restart` starts a fresh round and `fn` runs
// again, up to `tries` times in all.
async function withLiveHero(game, restart, fn, tries = 3) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await fn();
    } catch (e) {
      const s = await game.state();
      if (attempt >= tries || !hero(s) || hero(s).active) throw e;
      console.log(`     the hero died (${e.message}): a fresh round`);
      await restart();
    }
  }
}


const profiles = [];

// Headless Chromium with a fresh profile. WebGL runs on the CPU (the machine may have no GPU).
// Headless Chromium lets any page play sound at once; the desktop's rule (sound after the first
// click or key) is asked for here.
function launch(extra = [], defaultViewport = { width: 1000, height: 700, deviceScaleFactor: 1.5 }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavik-chromium-'));
  profiles.push(profile);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=document-user-activation-required',
                `--user-data-dir=${profile}`, ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport });
}

// Runs the checks in order against a server of the site, stopping at the first that fails (the
// later ones go on from where it should have left the game); `begin` launches the browser and
// returns the Game the checks play. Ends the process with the outcome.
async function runChecks(usage, checks, begin) {
  assert.ok(SITE && ASSETS, `usage: ${usage} --site DIR --assets DIR [--shots DIR]`);
  const server = await serve(path.resolve(SITE));
  const context = { server, url: `http://127.0.0.1:${server.address().port}/` };
  let failed = 0;
  try {
    const game = await begin(context);
    for (const c of checks) {
      const start = Date.now();
      try {
        await c.fn();
        console.log(`ok   ${c.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${c.name}\n     ${e.message}`);
        await game.shot('failed').catch(() => {});
        break;
      }
    }
    if (context.after) context.after();
    console.log(`screenshots in ${SHOTS}`);
  } finally {
    if (context.browser) await context.browser.close();
    server.close();
    server.closeAllConnections();
    for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
}

module.exports = {
  assert, fs, path, SHOTS, STEPS_PER_SECOND, SOUND_RATE, sleep, serve, View, find, behaviour, Game, drawnStats,
  assertDrawn, unveiled, mainButtons, menuSettled, waitMenuSettled, subMenuOpen, hero, heroAnim,
  heroReady, waitHeroReady, waitRoundSettled, withLiveHero, launch, runChecks,
};

