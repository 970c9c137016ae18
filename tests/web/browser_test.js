// Plays the browser build in headless Chromium: the page loads cleanly, draws the logo and the
// title, takes presses on its drawn buttons at two window shapes and a high-DPI screen, keeps 50
// steps a second (on a 144 Hz display too), starts its sound with the first click (the game's
// mix heard through the page's own worklet), mutes on M, pauses a round and its sound while its
// tab is hidden, switches fullscreen, starts cleanly again after a reload (its sound then by the
// first key), fills its loading bar, says what is missing where WebAssembly or WebGL is, and
// plays its sound through a script processor where a page gets no AudioWorklet; no console error
// or warning throughout.
//
// Where a button is drawn is computed from the scene dump (the camera's position and half-height,
// the objects' positions and scales) and the pictures' own sizes, never from the game's formulas.
//
// Usage: node browser_test.js --site SITE_DIR --assets ASSETS_DIR [--shots DIR] [--chromium PATH]
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
'use strict';

const {
  assert, STEPS_PER_SECOND, SOUND_RATE, sleep, find, Game, drawnStats, assertDrawn, unveiled, mainButtons,
  waitMenuSettled, subMenuOpen, hero, heroAnim, heroReady, waitHeroReady, waitRoundSettled,
  withLiveHero, launch, runChecks,
} = require('./webgame.js');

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
  assert.equal(await game.audioState(), 'none', 'no sound before the first click');
  await game.pressDrawn(s, 'GameStart');
  await game.soundPlaying();
});

check('the main menu is drawn and M mutes', async () => {
  const s = await waitMenuSettled(game);
  const image = await game.shot('menu');
  for (const o of mainButtons(s)) assertDrawn(drawnStats(image, s, o.name), o.name);
  assert.equal(s.dump.audio.muted, false);
  await game.page.keyboard.press('m');
  await game.waitFor('muted', (st) => st.dump.audio.muted === true, 3);
  await sleep(200);  // the blocks mixed before queued still play
  await game.soundPlaying(true);
  await game.page.keyboard.press('m');
  await game.waitFor('unmuted', (st) => st.dump.audio.muted === false, 3);
  await sleep(200);
  await game.soundPlaying();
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

// A fresh round by the key 0, the hero standing in it.
async function restartRound() {
  await game.page.keyboard.press('0');
  await waitRoundSettled(game);
}

check('the hero jumps towards a click', async () => {
  // The round opens with a zoom: the camera must stand still for the press to mean one point.
  await waitRoundSettled(game);
  await withLiveHero(game, restartRound, async () => {
    // Towards the middle of the floor first and back again: neither jump goes past its ends.
    const s0 = await game.state();
    const out = hero(s0).position[0] < find(s0.dump, 'Ground').position[0] ? -1 : 1;
    for (const [dx, dy] of [[-out, 3], [out, 3]]) {
      const s = await waitHeroReady(game, 'the hero standing');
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
      await waitHeroReady(game, 'the hero landed');
    }
  });
});

check('the game keeps 50 steps a second of real time', async () => {
  const m = await game.steadyPace(5);
  console.log(`     ${m.steps.toFixed(2)} steps and ${m.frames.toFixed(1)} animation frames a second`);
  assert.ok(Math.abs(m.steps / STEPS_PER_SECOND - 1) <= 0.02, `${m.steps.toFixed(2)} steps a second`);
  await game.shot('round');  // crates have fallen by now
});

check('a hidden tab pauses the round', async () => {
  // A crate may have crushed the hero meanwhile: the key 0 starts a fresh round.
  if (!hero(await game.state()).active) await restartRound();
  const before = await game.state();
  assert.ok(!find(before.dump, 'buttonResume') || !find(before.dump, 'buttonResume').visible);
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await game.read(() => document.visibilityState), 'hidden');
  await game.until('the sound paused', () => Module.tavikSound.state() === 'suspended', 3);
  await sleep(200);
  const hidden = await game.soundOver(1);
  assert.equal(hidden.played, 0, `a hidden tab plays nothing: ${JSON.stringify(hidden)}`);
  await game.page.bringToFront();
  await other.close();
  await game.soundPlaying();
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
  // A key is the first gesture this time: it skips the logo and starts the sound.
  assert.equal(await game.audioState(), 'none', 'no sound before the first key');
  await game.page.keyboard.press('Space');
  await game.waitFor('the title screen again', (st) => find(st.dump, 'Script_Title'), 3);
  await game.soundPlaying();
  assert.deepEqual(game.errors, []);
});

check('the loading bar fills while the assets arrive', async () => {
  const page = await browser.newPage();
  try {
    // A line slow enough (40 Mbit/s) for the download to take a second or two.
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    // The files as from the line, not from the service worker's copies of the earlier visits.
    await cdp.send('Network.setBypassServiceWorker', { bypass: true });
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

check('where a page gets no AudioWorklet, the mix plays through a script processor', async () => {
  // An older browser, or the site served over plain http to another machine, which gets none.
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(() => { delete window.AudioWorkletNode; });
    const other = new Game(page, game.url);
    await other.open(() => page.goto(game.url, { waitUntil: 'load' }));
    const s = await other.waitFor('the logo', (st) => find(st.dump, 'Script_Logo'), 10);
    await other.press(s, [s.w / 2, s.h / 2]);
    await other.until('the sound running', () => Module.tavikSound.state() === 'running', 5);
    const m = await other.soundOver(1);
    assert.equal(m.output, 'script');
    assert.ok(m.played > 0.6 * SOUND_RATE && m.peak > 0.01, `the music is heard: ${JSON.stringify(m)}`);
    // The one thing that page's console says is Chromium's notice about the script processor.
    assert.ok(other.errors.every((e) => e.includes('ScriptProcessorNode')), other.errors.join('; '));
  } finally {
    await page.close();
  }
});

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

runChecks('browser_test.js', checks, async (context) => {
  browser = await launch();
  context.browser = browser;
  game = new Game(await browser.newPage(), context.url);
  context.after = () => {
    if (firstFrameMs !== undefined) {
      console.log(`first frame ${(firstFrameMs / 1000).toFixed(2)} s after the page's start`);
    }
  };
  return game;
}).catch((e) => {
  console.error(e);
  process.exit(1);
});
