// The browser's sound output: the mixed sound played through an AudioWorklet of our own, started
// by the first tap, click or key, silent while the page is hidden or covered.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <emscripten.h>

#include "engine/host/Platform.h"

namespace {

// SDL's browser audio (SDL 2.26) mixes in the page's main thread and plays through a
// ScriptProcessorNode, which browsers have deprecated (Chromium says so in the console). SDL
// is given an audio context of ours instead: the "script processor" it makes there is only the
// handle of its mixing callback. The page's output is a worklet fed with blocks of that mix:
// each block it has played comes back (by its message port) and the main thread mixes the next,
// so a few blocks stand queued, about 93 ms, enough for the main thread's longer frames.
// Browsers let a page's sound start only in the handler of a tap, click or key; an audio context
// made before one is held back with a console complaint, so the real one is made by the first.
// Where the worklet is missing (an old browser, or a page served over plain http, which gets
// none) the mix plays through a script processor of the real context, as SDL's own would.
//
// Module.tavikSound tells the page and its tests how the sound goes: state() ('none' before the
// first gesture, then the context's), output ('worklet' or 'script'), meter() (frames played,
// frames the worklet had no mix for, and the loudest sample since the last reading), follow()
// (for the page to call when its own screen covers or uncovers the game: Module.gameCovered()).
//
// The JavaScript below is kept as written: clang-format would split its operators. The worklet
// runs in its own scope and is sent as the source of outputScope, so that uses nothing outside.
// clang-format off
EM_JS(void, InstallSoundOutput, (), {
  const RATE = 44100;
  const QUEUED = 4;
  function outputScope() {
    class TavikOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.blocks = [];
        this.offset = 0;
        this.starved = 0;
        this.port.onmessage = (e) => { this.blocks.push(e.data); };
      }
      process(inputs, outputs) {
        const out = outputs[0];
        const frames = out[0].length;
        let at = 0;
        while (at < frames && this.blocks.length > 0) {
          const block = this.blocks[0];
          const take = Math.min(frames - at, block[0].length - this.offset);
          for (let c = 0; c < out.length; ++c) {
            const from = block[Math.min(c, block.length - 1)];
            out[c].set(from.subarray(this.offset, this.offset + take), at);
          }
          at += take;
          this.offset += take;
          if (this.offset === block[0].length) {
            this.blocks.shift();
            this.offset = 0;
            this.port.postMessage({ block: block, starved: this.starved },
                                  block.map((b) => b.buffer));
          }
        }
        this.starved += frames - at;
        return true;
      }
    }
    registerProcessor('tavik-output', TavikOutput);
  }

  const sound = {
    context: null, output: 'none', node: null, size: 1024, channels: 2,
    queued: 0, spare: [], played: 0, starved: 0, peak: 0,
    state: () => (sound.context ? sound.context.state : 'none'),
    meter: () => {
      const m = { played: sound.played, starved: sound.starved, peak: sound.peak };
      sound.peak = 0;
      return m;
    },
  };
  const handle = {
    onaudioprocess: null, connect() {}, disconnect() { handle.onaudioprocess = null; },
  };
  Module.SDL2 = Module.SDL2 || {};
  Module.SDL2.audioContext = {
    sampleRate: RATE, destination: {}, state: 'running',
    createScriptProcessor: (size, inputs, channels) => {
      sound.size = size;
      sound.channels = channels;
      Promise.resolve().then(feed); /* once SDL has set its callback, for an output made before */
      return handle;
    },
    resume: () => Promise.resolve(), suspend: () => Promise.resolve(),
    close: () => Promise.resolve(),
  };

  function measure(samples) {
    for (let i = 0; i < samples.length; ++i) {
      const v = Math.abs(samples[i]);
      if (v > sound.peak) sound.peak = v;
    }
  }
  function mixBlock() {
    const block = sound.spare.pop() ||
                  Array.from({ length: sound.channels }, () => new Float32Array(sound.size));
    handle.onaudioprocess({ outputBuffer: { numberOfChannels: block.length,
                                            getChannelData: (c) => block[c] } });
    block.forEach(measure);
    return block;
  }
  function feed() {
    while (sound.node && handle.onaudioprocess && sound.queued < QUEUED) {
      const block = mixBlock();
      sound.node.port.postMessage(block, block.map((b) => b.buffer));
      ++sound.queued;
    }
  }
  function played(e) {
    --sound.queued;
    sound.played += e.data.block[0].length;
    sound.starved = e.data.starved;
    sound.spare.push(e.data.block);
    feed();
  }
  function scriptOutput(context) {
    const node = context.createScriptProcessor(sound.size, 0, sound.channels);
    node.onaudioprocess = (e) => {
      if (!handle.onaudioprocess) return;
      handle.onaudioprocess(e);
      for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
        measure(e.outputBuffer.getChannelData(c));
      }
      sound.played += sound.size;
    };
    node.connect(context.destination);
    sound.output = 'script';
  }
  function workletOutput(context) {
    const source = new Blob(['(' + outputScope + ')();'], { type: 'text/javascript' });
    const url = URL.createObjectURL(source);
    return context.audioWorklet.addModule(url).then(() => {
      URL.revokeObjectURL(url);
      const node = new AudioWorkletNode(context, 'tavik-output', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [sound.channels] });
      node.port.onmessage = played;
      node.connect(context.destination);
      sound.node = node;
      sound.output = 'worklet';
      feed();
    });
  }

  const held = () => document.hidden ||
                     (typeof Module.gameCovered === 'function' && Module.gameCovered());
  function follow() {
    const context = sound.context;
    if (!context) return;
    if (held()) {
      if (context.state === 'running') context.suspend();
    } else if (context.state === 'suspended') {
      context.resume().catch(() => {});
    }
  }
  function start() {
    if (!sound.context) {
      let context;
      try {
        context = new Context({ sampleRate: RATE });
      } catch (e) {
        return;
      }
      sound.context = context;
      if (context.audioWorklet && typeof AudioWorkletNode === 'function') {
        workletOutput(context).catch(() => scriptOutput(context));
      } else {
        scriptOutput(context);
      }
    }
    follow();
  }
  sound.follow = follow;
  Module.tavikSound = sound;
  /* Older Safari names it webkitAudioContext (with no worklet: the script processor plays). */
  const Context = window.AudioContext || window.webkitAudioContext;
  if (typeof Context !== 'function') return;
  for (const gesture of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(gesture, start, true);
  }
  document.addEventListener('visibilitychange', follow);
  /* The tap that started the game may still allow sound (the page's first moments). */
  if (navigator.userActivation && navigator.userActivation.isActive) start();
});
// clang-format on

}  // namespace

void host::PrepareSound() { InstallSoundOutput(); }
