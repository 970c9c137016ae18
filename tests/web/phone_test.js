// Plays the browser build as a new player would on a phone: headless Chromium emulating an
// 844 x 390 screen at 3 device pixels a point, touch only (not one mouse event reaches the page),
// landscape and upright. A tap skips the logo and starts the sound; the buttons are big enough for
// a finger and work by tap; the Options screen opens by its gear and a tap sets the
// music's volume; the Crate selection page's All and Off buttons take taps between their drawn
// places; in a round a swipe jumps in its direction and a tap throws towards
// it; the pause control pauses and resumes; held upright the phone asks to be turned while the
// round waits; the sound switch mutes; a best score is merged with one a second tab wrote; a
// best score and the mute survive a reload; QUIT and EXIT start the page again rather than freeze
// it; with the server stopped the page still plays from its service worker; no console error or
// warning throughout.
//
// Where things are drawn comes from the scene dump (camera, positions, scales) and the pictures'
// own sizes, and for the host's touch controls from the rectangles the host reports.
//
// Usage: node phone_test.js --site SITE_DIR --assets ASSETS_DIR [--shots DIR] [--chromium PATH]
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
'use strict';

const {
  assert, sleep, find, Game, drawnStats, assertDrawn, waitMenuSettled, subMenuOpen, hero, heroAnim,
  heroReady, waitHeroReady, waitRoundSettled, withLiveHero, mainButtons, launch, runChecks,
} = require('./webgame.js');
const { regionStats } = require('./png.js');

const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                    isLandscape: true };
const UPRIGHT = { ...LANDSCAPE, width: 390, height: 844, isLandscape: false };
const FINGER = 44;  // CSS pixels: the least height of a tap target on a phone

const checks = [];
const check = (name, fn) => checks.push({ name, fn });

let game, context;
let firstBest = 0;

// Every mouse event the page gets, for the test to find none: a phone sends touches alone.
function watchMouse(page) {
  return page.evaluateOnNewDocument(() => {
    window.tavikMouseEvents = [];
    for (const type of ['mousedown', 'mouseup', 'mousemove', 'click', 'dblclick', 'auxclick',
                        'contextmenu', 'wheel']) {
      window.addEventListener(type, (e) => {
        if (e.isTrusted) window.tavikMouseEvents.push(type);
      }, true);
    }
  });
}

async function assertNoMouse() {
  assert.deepEqual(await game.read(() => window.tavikMouseEvents), [], 'no mouse event');
}

// The centre of a [left, bottom, right, top] rectangle.
const centre = ([l, b, r, t]) => [(l + r) / 2, (b + t) / 2];

// A drawn rectangle's height in CSS pixels.
const cssHeight = (s, [, b, , t]) => (t - b) / s.dpr;

function assertFingerSized(s, rect, what) {
  assert.ok(cssHeight(s, rect) >= FINGER,
            `${what} is ${cssHeight(s, rect).toFixed(1)} CSS pixels high, at least ${FINGER}`);
}

// The sound runs and the game's mix is heard (unless the game is muted).
const audioRunning = async () => {
  const muted = (await game.state()).dump.audio.muted;
  return game.soundPlaying(muted);
};
const roundTime = (s) => s.dump.settings['Script_Game.roundTime'];
const pausePanel = (s) => {
  const resume = find(s.dump, 'buttonResume');
  return resume && resume.visible;
};
// The hero's shurikens (the robots' plasma shots are projectiles too).
const projectiles = (s) => s.dump.objects.filter((o) => o.tag === 'Projectile' &&
                                                        o.name.includes('Shuriken'));
const angle = ([x, y]) => Math.atan2(y, x) * 180 / Math.PI;
const turnShown = () => game.read(() => getComputedStyle(document.getElementById('turn')).display);

// The page (again) from its logo: a tap skips the logo, and the sound starts with it. (A page
// that the player's own tap started again may keep that tap's permission to play.)
async function openAndSkipLogo(load, byTheTest = true) {
  await game.open(load);
  const s = await game.waitFor('the logo', (st) => find(st.dump, 'Script_Logo'), 10);
  if (byTheTest) assert.equal(await game.audioState(), 'none', 'no sound before the first tap');
  await game.tap(s, [s.w / 2, s.h / 2]);
  // The logo alone lasts six seconds: the title follows the tap at once.
  await game.waitFor('the title after the tap', (st) => find(st.dump, 'Script_Title'), 1.5);
  await audioRunning();
}

// From the title or the main menu to a round, by taps on the drawn buttons.
async function tapIntoRound() {
  if (find((await game.state()).dump, 'Script_Title')) {
    const title = await game.waitFor('the title screen', (st) => {
      const start = find(st.dump, 'GameStart');
      return start && Math.abs(start.position[1] - -5.4) < 1e-3;
    });
    await game.tapDrawn(title, 'GameStart');
  }
  const menu = await waitMenuSettled(game);
  await game.tapDrawn(menu, 'buttonPlay');
  await game.waitFor('the Play sub-menu', subMenuOpen, 5);
  await sleep(500);  // its buttons slide in
  const sub = await game.state();
  await game.tapDrawn(sub, 'buttonStart');
  return waitRoundSettled(game, 30);
}

// A swipe from the middle of the screen along `direction` (pointer pixels, y up), long enough for
// a jump whatever the screen.
async function swipeAlong(s, [dx, dy]) {
  const length = Math.hypot(dx, dy);
  const reach = 0.25 * s.h;
  const from = [s.w / 2, 0.45 * s.h];
  await game.swipe(s, from, [from[0] + dx / length * reach, from[1] + dy / length * reach]);
}

// Swipes the hero off the nearer end of the floor until he falls out of the arena; returns the
// death screen once it stands, faded in.
async function fallOffTheFloor() {
  for (let attempt = 0; attempt < 12; ++attempt) {
    const s = await game.state();
    if (!hero(s) || !hero(s).active) break;
    const ground = find(s.dump, 'Ground');
    const side = hero(s).position[0] < ground.position[0] ? -1 : 1;
    // Low and outwards; a crate caught on the way is left by the next swipe.
    await swipeAlong(s, [side, 0.45]);
    await sleep(350);
  }
  return game.waitFor('the death screen', deathScreenReady, 15);
}

// The death screen faded in: its buttons take taps.
const deathScreenReady = (st) => {
  const back = find(st.dump, 'buttonToMenu');
  return back && back.visible && back.color[3] >= 0.79 &&
         st.dump.objects.some((o) => o.name === 'textValueBest');
};

// After the hero died: PLAY AGAIN, and the fresh round settled.
async function playAgain() {
  const dead = await game.waitFor('the death screen', deathScreenReady, 15);
  await game.tapDrawn(dead, 'buttonPlayAgain');
  await game.waitFor('a fresh round', (st) => !find(st.dump, 'buttonPlayAgain'), 5);
  return waitRoundSettled(game);
}

// The state now, the hero alive in it (else the play needing him fails, to be played again).
async function liveState() {
  const s = await game.state();
  if (!hero(s).active) throw new Error('the hero is dead');
  return s;
}

const textOf = (s, name) => {
  const o = find(s.dump, name);
  return o && o.text;
};

// The best-score rows of the death screen: its title and its value.
const bestRow = (s) => [textOf(s, 'textTitleBest'), Number(textOf(s, 'textValueBest'))];

check('a phone opens the game with touch as its pointer, and no mouse', async () => {
  await game.open(() => game.page.goto(context.url, { waitUntil: 'load' }));
  const s = await game.state();
  assert.deepEqual([s.cssW, s.cssH, s.dpr], [844, 390, 3]);
  const controls = await game.touchControls();
  assert.equal(controls.inUse, true, 'touch is the pointer from the start');
  assert.ok(controls.sound, 'the sound switch is shown');
  assertFingerSized(s, controls.sound, 'the sound switch');
  assert.equal(controls.pause, null, 'no pause control outside a round');
  assert.equal(await game.read(() => getComputedStyle(document.getElementById('fullscreen')).display),
               'none', 'no desktop fullscreen button over the game');
  // Installable: a manifest for a fullscreen landscape app, with its icons at their sizes.
  const app = await game.read(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const icons = await Promise.all(manifest.icons.map(async (icon) => {
      const image = new Image();
      image.src = new URL(icon.src, document.baseURI).href;
      await image.decode();
      return [icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`];
    }));
    return { display: manifest.display, orientation: manifest.orientation, icons };
  });
  assert.deepEqual(app, { display: 'fullscreen', orientation: 'landscape',
                          icons: [['192x192', '192x192'], ['512x512', '512x512']] });
  await assertNoMouse();
});

check('a tap skips the logo and starts the sound', async () => {
  const s = await game.waitFor('the logo', (st) => find(st.dump, 'Script_Logo'), 5);
  assert.equal(await game.audioState(), 'none', 'no sound before the first tap');
  await game.tap(s, [s.w / 2, s.h / 2]);
  await game.waitFor('the title after the tap', (st) => find(st.dump, 'Script_Title'), 1.5);
  await audioRunning();
});

check('the menu\'s buttons are big enough for a finger and the sound switch mutes', async () => {
  const title = await game.waitFor('the title screen', (st) => {
    const start = find(st.dump, 'GameStart');
    return start && Math.abs(start.position[1] - -5.4) < 1e-3;
  });
  assertFingerSized(title, title.view.drawnRect(find(title.dump, 'GameStart')), 'the start button');
  await game.tapDrawn(title, 'GameStart');
  const menu = await waitMenuSettled(game);
  const image = await game.shot('phone-menu');
  for (const o of mainButtons(menu)) {
    assertDrawn(drawnStats(image, menu, o.name), o.name);
    assertFingerSized(menu, menu.view.drawnRect(o), o.name);
  }
  assert.equal(menu.dump.audio.muted, false);
  const controls = await game.touchControls();
  await game.tap(menu, centre(controls.sound));
  await game.waitFor('muted by the sound switch', (st) => st.dump.audio.muted === true, 3);
  await assertNoMouse();
});

check('the Options screen opens by its gear and sets a volume by touch', async () => {
  const menu = await waitMenuSettled(game);
  const gear = find(menu.dump, 'buttonOptions');
  assertFingerSized(menu, menu.view.drawnRect(gear), 'the Options gear');
  await game.tapDrawn(menu, 'buttonOptions');
  const options = await game.waitFor('the Options screen', (st) => {
    const o = find(st.dump, 'buttonMusicDown');
    return o && o.visible;
  }, 3);
  for (const name of ['buttonMusicDown', 'buttonMusicUp', 'buttonScheme', 'buttonDone'])
    assertFingerSized(options, options.view.drawnRect(find(options.dump, name)), name);
  const before = options.dump.audio.musicVolume;
  await game.tapDrawn(options, 'buttonMusicDown');
  const lower = await game.waitFor('the music a step quieter',
                                   (st) => Math.abs(st.dump.audio.musicVolume - (before - 0.1)) < 1e-4, 3);
  assert.equal(find(lower.dump, 'textMusic').text, `${Math.round((before - 0.1) * 100)}%`);
  await game.tapDrawn(lower, 'buttonDone');
  await game.waitFor('the main menu again', (st) => !find(st.dump, 'Options'), 3);
  await assertNoMouse();
});

// The Crate selection page's column of All and Off buttons, from the top down.
const GROUP_BUTTONS = ['HazardsAll', 'HazardsOff', 'EnemiesAll', 'EnemiesOff', 'PowerupsAll',
                       'PowerupsOff'];
const allowed = (s, group) => s.dump.settings['Script_Menu.' + group];
const fullGroup = (s, group) => s.dump.settings['Script_Menu.ini' + group];
const groupOf = (button) => button.replace(/(All|Off)$/, '');

// Taps the drawn centre of a page object and waits until `done(state)` holds.
async function tapUntil(name, what, done) {
  await game.tapDrawn(await game.state(), name);
  return game.waitFor(what, done, 3);
}

// Which of the group buttons `above` and `below` a tap at `point` (pointer pixels) took, or null.
// Before the tap each group holds some of its crates where it has two or more (All fills it, Off
// empties it: both show) and none where it has one; a one-crate group is then tried full too.
async function tookAt(point, above, below) {
  const groups = [...new Set([groupOf(above), groupOf(below)])];
  const prepare = async (oneFull) => {
    for (const g of groups) {
      await tapUntil(`button${g}All`, `${g} full`, (st) => allowed(st, g).length === fullGroup(st, g).length);
      if (fullGroup(await game.state(), g).length > 1) {
        await tapUntil(`buttonBox${g}0`, `${g} in part`, (st) => allowed(st, g).length === fullGroup(st, g).length - 1);
      } else if (!oneFull) {
        await tapUntil(`button${g}Off`, `${g} empty`, (st) => allowed(st, g).length === 0);
      }
    }
  };
  const read = (st) => {
    for (const g of groups) {
      const n = allowed(st, g).length, full = fullGroup(st, g).length;
      if (full > 1 && n === 0) return g + 'Off';
      if (full > 1 && n === full) return g + 'All';
    }
    return null;
  };
  for (const oneFull of [false, true]) {
    await prepare(oneFull);
    const before = await game.state();
    await game.tap(before, point);
    await sleep(300);
    const after = await game.state();
    const took = read(after);
    if (took) return took;
    for (const g of groups) {
      if (fullGroup(after, g).length !== 1) continue;
      if (!oneFull && allowed(after, g).length === 1) return g + 'All';
      if (oneFull && allowed(after, g).length === 0) return g + 'Off';
    }
  }
  return null;
}

check('the Crate selection page\'s All and Off buttons take taps between their drawn places',
      async () => {
  const menu = await waitMenuSettled(game);
  await game.tapDrawn(menu, 'buttonCustom');
  const sub = await game.waitFor('the Custom sub-menu', (st) => {
    const hazards = find(st.dump, 'buttonHazards');
    return subMenuOpen(st) && hazards && hazards.visible;
  }, 5);
  await sleep(500);  // its buttons slide in
  await game.tapDrawn(await game.state(), 'buttonHazards');
  const page = await game.waitFor('the Crate selection page', (st) => {
    const o = find(st.dump, 'buttonHazardsAll');
    return o && o.visible;
  }, 3);
  await game.shot('phone-crates');
  assert.ok(sub.dump.frame < page.dump.frame);
  // The drawn buttons stand closer than a finger is wide; a tap in the gap between two of them
  // (where the mouse takes neither) goes to one of the two.
  const rects = GROUP_BUTTONS.map((b) => page.view.drawnRect(find(page.dump, 'button' + b)));
  for (let i = 0; i + 1 < GROUP_BUTTONS.length; ++i) {
    const [l, , r, gapBottom] = rects[i + 1];  // up to the lower button's top
    const gapTop = rects[i][1];                 // from the upper button's bottom
    assert.ok(gapTop - gapBottom > 0, `${GROUP_BUTTONS[i]} and ${GROUP_BUTTONS[i + 1]} are drawn apart`);
    const took = await tookAt([(l + r) / 2, (gapTop + gapBottom) / 2], GROUP_BUTTONS[i],
                              GROUP_BUTTONS[i + 1]);
    assert.ok([GROUP_BUTTONS[i], GROUP_BUTTONS[i + 1]].includes(took),
              `a tap between ${GROUP_BUTTONS[i]} and ${GROUP_BUTTONS[i + 1]} took ${took}`);
  }
  for (const name of ['buttonBoxHazards0', 'buttonDone'])
    assertFingerSized(page, page.view.drawnRect(find(page.dump, name)), name);
  await tapUntil('buttonDone', 'the Custom sub-menu again', (st) => !find(st.dump, 'SubMenu'));
  await sleep(300);
  await tapUntil('buttonBack', 'the main menu again', (st) => !subMenuOpen(st));
  await assertNoMouse();
});

check('a round is entered by taps, and its best score kept in the desktop\'s format', async () => {
  await tapIntoRound();
  const dead = await fallOffTheFloor();
  const [title, best] = bestRow(dead);
  assert.equal(title, 'NEW BEST SCORE!');
  firstBest = best;
  const stored = await game.read(() => localStorage.getItem('tavik/data/scores'));
  assert.match(stored, new RegExp(`^standard ${firstBest}$`, 'm'), `the scores file: ${stored}`);
  assertFingerSized(dead, dead.view.drawnRect(find(dead.dump, 'buttonPlayAgain')), 'PLAY AGAIN');
  assertFingerSized(dead, dead.view.drawnRect(find(dead.dump, 'buttonToMenu')), 'MENU');
  await game.shot('phone-death');
});

check('a second tab of the game adds a best score of its own', async () => {
  const other = await context.browser.newPage();
  try {
    const tab = new Game(other, context.url);
    await tab.open(() => other.goto(context.url, { waitUntil: 'load' }));
    // What that tab's game writes when its player beats the overload best: the same file, whole.
    await tab.read(() => {
      const text = localStorage.getItem('tavik/data/scores');
      localStorage.setItem('tavik/data/scores', text + 'overload 777\n');
    });
    assert.deepEqual(tab.errors, []);
  } finally {
    await other.close();
    await game.page.bringToFront();
  }
});

check('PLAY AGAIN starts a round with the pause control', async () => {
  const s = await playAgain();
  const controls = await game.touchControls();
  assert.ok(controls.pause, 'the round shows its pause control');
  assertFingerSized(s, controls.pause, 'the pause control');
  const image = await game.shot('phone-round');
  const k = image.width / s.w;
  const [l, b, r, t] = controls.pause;
  const drawn = regionStats(image, l * k, (s.h - t) * k, r * k, (s.h - b) * k);
  assert.ok(drawn.colours > 10 && drawn.deviation > 0.05, `the pause control is drawn: ${JSON.stringify(drawn)}`);
});

check('a swipe jumps in its direction', () => withLiveHero(game, playAgain, async () => {
  const s = await waitHeroReady(game, 'the hero standing');
  // Towards the middle of the floor, steeply: not past its end into the lava.
  const inwards = hero(s).position[0] < find(s.dump, 'Ground').position[0] ? 1 : -1;
  const direction = [inwards, 2.5];
  await swipeAlong(s, direction);
  const j = await game.waitFor('a jump', (st) => heroAnim(st).name.startsWith('jumping'), 3);
  const [vx, vy] = heroAnim(j).localScale;
  // Gravity bends the path from the first frame on: a few degrees by the time it is read.
  assert.ok(Math.abs(angle([vx, vy]) - angle(direction)) < 15,
            `jumped at ${angle([vx, vy]).toFixed(1)} degrees along a swipe at ${angle(direction).toFixed(1)}`);
  const landed = await game.waitFor('the hero landed', (st) =>
    !hero(st).active || !heroAnim(st).name.startsWith('jumping'), 10);
  if (!hero(landed).active) throw new Error('the hero died in the jump');
}));

check('a tap throws a shuriken towards it', () => withLiveHero(game, playAgain, async () => {
  const s = await liveState();
  const before = new Set(projectiles(s).map((o) => o.id));
  const [hx, hy] = s.view.px(...hero(s).position.slice(0, 2));
  const target = [Math.min(hx + 0.3 * s.w, s.w - 0.1 * s.w), Math.min(hy + 0.15 * s.h, 0.6 * s.h)];
  await game.tap(s, target);
  const thrown = await game.waitFor('a shuriken', (st) =>
    projectiles(st).some((o) => !before.has(o.id)), 3);
  const shuriken = projectiles(thrown).find((o) => !before.has(o.id));
  const heading = shuriken.localScale[2];
  const aimed = angle([target[0] - hx, target[1] - hy]);
  assert.ok(Math.abs(heading - aimed) < 20,
            `thrown at ${heading.toFixed(1)} degrees towards a tap at ${aimed.toFixed(1)}`);
}));

check('two fingers neither zoom, scroll nor select the page, and only the first one presses',
      () => withLiveHero(game, playAgain, async () => {
  const s = await liveState();
  const before = new Set(projectiles(s).map((o) => o.id));
  const [hx, hy] = s.view.px(...hero(s).position.slice(0, 2));
  // The first finger holds still (a tap, so a throw towards it); the second pinches outwards.
  const first = [Math.min(hx + 0.25 * s.w, 0.8 * s.w), Math.min(hy + 0.2 * s.h, 0.6 * s.h)];
  const [fx, fy] = game.css(s, first);
  const touch = (type, points) => game.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  await touch('touchStart', [[fx, fy]]);
  await touch('touchStart', [[fx, fy], [200, 200]]);
  for (let i = 1; i <= 5; ++i) {
    await sleep(20);
    await touch('touchMove', [[fx, fy], [200 - 30 * i, 200 + 25 * i]]);
  }
  await touch('touchEnd', [[fx, fy]]);  // the second finger lifts
  await sleep(40);
  await touch('touchEnd', []);
  const thrown = await game.waitFor('a shuriken', (st) =>
    projectiles(st).some((o) => !before.has(o.id)), 3);
  const fresh = projectiles(thrown).filter((o) => !before.has(o.id));
  assert.equal(fresh.length, 1, 'one throw, by the first finger');
  const aimed = angle([first[0] - hx, first[1] - hy]);
  assert.ok(Math.abs(fresh[0].localScale[2] - aimed) < 20, 'towards the first finger');
  const page = await game.read(() => ({
    scale: window.visualViewport.scale, x: window.scrollX, y: window.scrollY,
    selected: String(window.getSelection()) }));
  assert.deepEqual(page, { scale: 1, x: 0, y: 0, selected: '' });
}));

check('the pause control pauses and resumes, and the tap on Resume throws nothing',
      () => withLiveHero(game, playAgain, async () => {
  const s = await liveState();
  const controls = await game.touchControls();
  await game.tap(s, centre(controls.pause));
  const paused = await game.waitFor('the pause panel', pausePanel, 3);
  assert.equal((await game.touchControls()).pause, null, 'no pause control on the pause panel');
  for (const name of ['buttonResume', 'buttonOptions', 'buttonMenu', 'buttonQuit']) {
    assertFingerSized(paused, paused.view.drawnRect(find(paused.dump, name)), name);
  }
  await sleep(300);
  const still = await game.state();
  assert.equal(roundTime(still), roundTime(paused), 'the round stands still');
  const before = new Set(projectiles(still).map((o) => o.id));
  await game.tapDrawn(still, 'buttonResume');
  await game.waitFor('the round going on', (st) => roundTime(st) > roundTime(still), 3);
  await sleep(400);
  const after = await game.state();
  assert.ok(!projectiles(after).some((o) => !before.has(o.id)),
            'the tap on Resume threw no shuriken');
  await assertNoMouse();
}));

check('held upright, the phone asks to be turned and the round waits',
      () => withLiveHero(game, playAgain, async () => {
  await liveState();
  await game.page.setViewport(UPRIGHT);
  await game.until('the request to turn', () =>
    getComputedStyle(document.getElementById('turn')).display !== 'none', 3);
  const s = await game.waitFor('the round paused', pausePanel, 3);
  await game.until('the sound paused', () => Module.tavikSound.state() === 'suspended', 3);
  await sleep(200);
  const covered = await game.soundOver(0.5);
  assert.equal(covered.played, 0, `nothing plays behind the request: ${JSON.stringify(covered)}`);
  await game.shot('phone-upright');
  // Upright, the request is all there is to tap: a tap where the game draws RESUME (under it)
  // reaches no button of the game.
  const under = await game.state();
  await game.tapDrawn(under, 'buttonResume');
  await sleep(300);
  const still = await game.state();
  assert.ok(pausePanel(still), 'the pause panel stays');
  assert.equal(roundTime(still), roundTime(s), 'the round stands still');
  await game.page.setViewport(LANDSCAPE);
  await game.until('the game again', () =>
    getComputedStyle(document.getElementById('turn')).display === 'none', 3);
  await audioRunning();
  const back = await game.waitFor('the canvas at the phone\'s width', (st) => st.w === 844 * 3);
  await game.shot('phone-landscape-paused');
  await game.tapDrawn(await game.waitFor('the pause panel', pausePanel, 3), 'buttonResume');
  await game.waitFor('the round going on', (st) => roundTime(st) > roundTime(back), 3);
}));

check('a new best is merged with the other tab\'s, not written over it', async () => {
  // Played on until the score beats the first round's best, then out of the arena.
  await withLiveHero(game, playAgain, async () => {
    const score = (st) => st.dump.settings['Script_Game.scoreTotal'];
    const s = await game.waitFor('a score above the best', (st) =>
      !hero(st).active || score(st) > firstBest + 4, 30);
    if (!hero(s).active) throw new Error('the hero died before beating the best');
  });
  const dead = await fallOffTheFloor();
  const [title, best] = bestRow(dead);
  // A longer round than the first.
  assert.equal(title, 'NEW BEST SCORE!', `more than ${firstBest}`);
  assert.ok(best > firstBest);
  firstBest = best;
  const stored = await game.read(() => localStorage.getItem('tavik/data/scores'));
  assert.match(stored, new RegExp(`^standard ${best}$`, 'm'), `the scores file: ${stored}`);
  assert.match(stored, /^overload 777$/m, `the other tab's best is kept: ${stored}`);
});

check('after a reload the best score and the mute are still there', async () => {
  await openAndSkipLogo(() => game.page.reload({ waitUntil: 'load' }));
  assert.equal((await game.state()).dump.audio.muted, true, 'still muted by the sound switch');
  const settings = await game.read(() => localStorage.getItem('tavik/config/settings'));
  assert.match(settings, /^mute = yes$/m, `the settings file: ${settings}`);
  await tapIntoRound();
  const dead = await fallOffTheFloor();
  const [title, best] = bestRow(dead);
  // A short round: under the first one's best, which stands.
  assert.equal(title, 'BEST SCORE:', `a lower score than ${firstBest}`);
  assert.equal(best, firstBest);
  await assertNoMouse();
});

check('MENU, then EXIT, starts the page again from its logo rather than freeze', async () => {
  const dead = await game.state();
  await game.tapDrawn(dead, 'buttonToMenu');
  const menu = await waitMenuSettled(game);
  const steps = menu.steps;
  await openAndSkipLogo(() => Promise.all([game.page.waitForNavigation({ waitUntil: 'load' }),
                                            game.tapDrawnLeaving(menu, 'buttonExit')]), false);
  assert.ok((await game.state()).steps < steps, 'a fresh start');
});

check('QUIT on the pause panel, and YES, start the page again from its logo', async () => {
  await tapIntoRound();
  const s = await game.state();
  await game.tap(s, centre((await game.touchControls()).pause));
  const paused = await game.waitFor('the pause panel', pausePanel, 3);
  await sleep(200);
  await game.tapDrawn(paused, 'buttonQuit');
  // QUIT asks first; YES ends the game, which in a page starts it again.
  const asked = await game.waitFor('the question', (st) => {
    const yes = find(st.dump, 'buttonConfirmYes');
    return yes && yes.visible;
  }, 3);
  await sleep(200);
  for (const name of ['buttonConfirmYes', 'buttonConfirmNo']) {
    assertFingerSized(asked, asked.view.drawnRect(find(asked.dump, name)), name);
  }
  await openAndSkipLogo(() => Promise.all([game.page.waitForNavigation({ waitUntil: 'load' }),
                                            game.tapDrawnLeaving(asked, 'buttonConfirmYes')]), false);
  await assertNoMouse();
});

check('with the server stopped the page plays from its service worker', async () => {
  await game.until('the service worker in charge', () => !!navigator.serviceWorker.controller, 10);
  context.server.close();
  context.server.closeAllConnections();
  await openAndSkipLogo(() => game.page.reload({ waitUntil: 'load' }));
  await tapIntoRound();
  assert.deepEqual(game.errors, [], 'no console error or warning in all the play: ' + game.errors.join('; '));
  await assertNoMouse();
});

runChecks('phone_test.js', checks, async (c) => {
  context = c;
  c.browser = await launch([], LANDSCAPE);
  const page = await c.browser.newPage();
  await watchMouse(page);
  game = new Game(page, c.url);
  return game;
}).catch((e) => {
  console.error(e);
  process.exit(1);
});
