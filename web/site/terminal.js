// The page's side of the program: the screen's 25 rows and its cursor, the keyboard (physical,
// on-screen and pasted), the tones, the printer's paper and the offer to start again. The program
// (insects.js, compiled from C++) calls into the Insects object; it sleeps in Insects.input.sleep
// until a key, a wake-up or the timeout, so a page waiting at a prompt does nothing.
'use strict';

const Insects = (() => {
  const ROWS = 25;
  const TEXT_INPUT = 16;  // the modifier bit that marks typed or pasted text
  const PIECE = 1000;     // characters of text handed over at a time (within the program's room)

  const screenElement = document.getElementById('screen');
  const cursorElement = document.getElementById('cursor');
  const keyboard = document.getElementById('keyboard');
  const restartElement = document.getElementById('restart');

  const rows = [];
  for (let i = 0; i < ROWS; ++i) {
    const row = document.createElement('div');
    row.className = 'row';
    row.textContent = ' '.repeat(80);
    screenElement.appendChild(row);
    rows.push(row);
  }

  // Runs the program's continuation after the present task, never inside a call from it.
  const later = (f) => Promise.resolve().then(f);

  // The cursor blinks by a timer that changes its class a few times a second: cheaper for an idle
  // page than an animation, which the browser redraws frame by frame.
  const BLINK_MS = 530;  // each phase, as a desktop caret blinks
  let blinkTimer = 0;
  function blink(on) {
    clearInterval(blinkTimer);
    cursorElement.classList.remove('off');
    if (on) {
      blinkTimer = setInterval(() => cursorElement.classList.toggle('off'), BLINK_MS);
    }
  }

  const terminal = {
    setRow(row, text) { rows[row - 1].textContent = text; },
    // shape: 0 hidden, 1 underline (overwrite), 2 block (insert)
    setCursor(row, column, shape) {
      cursorElement.hidden = shape === 0;
      cursorElement.className = shape === 2 ? 'block' : 'underline';
      cursorElement.style.setProperty('--row', row - 1);
      cursorElement.style.setProperty('--column', column - 1);
      blink(shape !== 0);  // shown at once where it moved
    },
    rows() { return rows.map((r) => r.textContent); },
  };

  const input = {
    queue: [],
    woken: false,
    wakeUp: null,
    timer: 0,
    push(name, modifiers) {
      this.queue.push({ name, modifiers });
      this.release();
    },
    pushText(text) {
      const characters = Array.from(text);  // whole characters, never half a surrogate pair
      for (let i = 0; i < characters.length; i += PIECE) {
        this.push(characters.slice(i, i + PIECE).join(''), TEXT_INPUT);
      }
    },
    take() { return this.queue.shift() || null; },
    sleep(timeoutMs, wakeUp) {
      if (this.queue.length > 0 || this.woken) {
        this.woken = false;
        later(wakeUp);
        return;
      }
      this.wakeUp = wakeUp;
      if (timeoutMs >= 0) this.timer = setTimeout(() => this.release(), timeoutMs);
    },
    wake() {
      if (this.wakeUp) this.release();
      else this.woken = true;
    },
    release() {
      const wakeUp = this.wakeUp;
      if (!wakeUp) return;
      this.wakeUp = null;
      clearTimeout(this.timer);
      later(wakeUp);
    },
  };

  // ---- sound ----
  // Before the first key, and where there is no Web Audio, the runs are timed by the page's own
  // clock in silence. A run keeps the clock it started with. Between sounds the audio context is
  // suspended, so that a page waiting at a prompt renders no audio; its clock stands still
  // meanwhile, and a run that starts on it waits until it runs again.
  const LEAD = 0.05;  // seconds between a tone's tick coming due and its sounding
  const REST = 1;     // seconds of quiet after which the audio context is suspended
  const sound = {
    context: null,
    allowed: false,  // the context has run: the page may resume it from now on
    running: null,   // a promise while the context is being resumed
    runContext: null,
    oscillator: null,
    gain: null,
    timer: 0,
    restTimer: 0,
    log: [],  // every entry handed over: {run, tick, frequency}; {run, tick, end: true} at the end
    // Called on every key and tap: browsers let sound start only from one.
    unlock() {
      if (this.allowed) return;
      if (!this.context) {
        const AudioContext = window.AudioContext || window.webkitAudioContext;
        if (!AudioContext) return;
        try {
          this.context = new AudioContext();
        } catch (e) {
          return;
        }
        this.gain = this.context.createGain();
        this.gain.gain.value = 0.15;
        this.gain.connect(this.context.destination);
      }
      this.context.resume().then(() => {
        if (this.allowed) return;
        this.allowed = true;
        this.restAfter(REST);
      }, () => {});
    },
    // Resumes the context; the promise settles when its clock runs.
    wakeContext() {
      clearTimeout(this.restTimer);
      if (this.context.state === 'running') return Promise.resolve();
      if (!this.running) {
        this.running = this.context.resume().finally(() => { this.running = null; });
      }
      return this.running;
    },
    // Suspends the context after `seconds` with nothing to sound.
    restAfter(seconds) {
      clearTimeout(this.restTimer);
      this.restTimer = setTimeout(() => {
        if (!this.runContext) this.context.suspend();
      }, seconds * 1000);
    },
    audible() { return this.allowed; },
    begin() {
      this.runContext = this.allowed ? this.context : null;
      if (this.runContext) this.wakeContext();
      return this.now();
    },
    now() {
      return this.runContext ? this.runContext.currentTime : performance.now() / 1000;
    },
    entry(run, tick, frequency, at) {
      this.log.push({ run, tick, frequency });
      if (!this.runContext) return;
      this.silenceAt(at + LEAD);
      if (frequency < 20 || frequency > 20000) return;  // beyond hearing: silence
      const osc = this.runContext.createOscillator();
      osc.type = 'square';
      osc.frequency.value = frequency;
      osc.connect(this.gain);
      osc.start(Math.max(at + LEAD, this.runContext.currentTime));
      this.oscillator = osc;
    },
    end(run, tick, at) {
      this.log.push({ run, tick, end: true });
      if (!this.runContext) return;
      this.silenceAt(at + LEAD);
      this.restAfter(at + LEAD - this.runContext.currentTime + REST);
      this.runContext = null;
    },
    silenceAt(time) {
      if (!this.oscillator) return;
      this.oscillator.stop(Math.max(time, this.runContext.currentTime));
      this.oscillator = null;
    },
    wakeAt(at, step) {
      clearTimeout(this.timer);
      const set = () => {
        this.timer = setTimeout(step, Math.max(0, (at - this.now()) * 1000));
      };
      // While the context resumes its clock stands still: the timer is set once it runs.
      if (this.runContext && this.running) this.running.then(set);
      else set();
    },
    halt() {
      clearTimeout(this.timer);
      if (this.runContext) {
        if (this.oscillator) this.oscillator.stop();
        this.runContext = null;
        this.restAfter(REST);
      }
      this.oscillator = null;
    },
    beep() {
      if (!this.allowed) return;
      this.wakeContext().then(() => {
        const osc = this.context.createOscillator();
        osc.type = 'square';
        osc.frequency.value = 800;
        osc.connect(this.gain);
        const t = this.context.currentTime;
        osc.start(t);
        osc.stop(t + 0.25);
        if (!this.runContext) this.restAfter(0.25 + REST);
      });
    },
  };

  // ---- the printer's paper ----
  const printerElement = document.getElementById('printer');
  const printerText = document.getElementById('printer-text');
  const printerButton = document.getElementById('printer-button');
  const printer = {
    text: '',
    append(text) {
      this.text += text;
      printerText.textContent = this.text;
      printerButton.hidden = false;
    },
  };
  printerButton.addEventListener('click', () => { printerElement.hidden = false; });
  document.getElementById('printer-close').addEventListener('click', () => {
    printerElement.hidden = true;
  });
  document.getElementById('printer-print').addEventListener('click', () => window.print());
  document.getElementById('printer-clear').addEventListener('click', () => {
    printer.text = '';
    printerText.textContent = '';
  });
  document.getElementById('printer-save').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([printer.text], { type: 'text/plain;charset=utf-8' }));
    link.download = 'printer.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // ---- the end of the program ----
  let restartWakeUp = null;
  function offerRestart(wakeUp) {
    restartWakeUp = wakeUp;
    cursorElement.hidden = true;
    blink(false);
    restartElement.hidden = false;
    fit();
  }
  function restart() {
    const wakeUp = restartWakeUp;
    restartWakeUp = null;
    restartElement.hidden = true;
    input.queue = [];
    input.woken = false;
    fit();
    later(wakeUp);
  }

  // ---- keys ----
  const modifiersOf = (e) =>
    (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  // The browser's paste keys stay the browser's, so that they paste.
  const isPaste = (e) => (e.ctrlKey && e.shiftKey && e.key.toLowerCase() === 'v') ||
    (e.shiftKey && !e.ctrlKey && e.key === 'Insert');

  // With text of the screen selected, Ctrl-C copies it; otherwise it is the program's Ctrl-C.
  const isCopy = (e) => e.ctrlKey && !e.altKey && e.key.toLowerCase() === 'c' &&
    !window.getSelection().isCollapsed;

  document.addEventListener('keydown', (e) => {
    if (printerElement.contains(e.target)) return;
    sound.unlock();
    if (restartWakeUp) {
      if (e.key === 'Enter') {
        e.preventDefault();
        restart();
      }
      return;
    }
    // A phone's keyboard reports its keys as text: the input event below takes them.
    if (e.isComposing || e.key === 'Unidentified' || e.key === 'Process' || e.keyCode === 229) return;
    if (e.metaKey || isPaste(e) || isCopy(e)) return;
    e.preventDefault();
    if (e.key === 'Dead') return;
    input.push(e.key, modifiersOf(e));
  });

  // Text from a phone's keyboard (or anything else that types into the field) is typed.
  function takeTyped() {
    const text = keyboard.value;
    keyboard.value = '';
    if (text && !restartWakeUp) input.pushText(text);
  }
  keyboard.addEventListener('beforeinput', (e) => {
    if (e.inputType === 'deleteContentBackward') {
      e.preventDefault();
      if (!restartWakeUp) input.push('Backspace', 0);
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      e.preventDefault();
      if (restartWakeUp) restart();
      else input.push('Enter', 0);
    }
  });
  keyboard.addEventListener('input', (e) => { if (!e.isComposing) takeTyped(); });
  keyboard.addEventListener('compositionend', takeTyped);
  document.addEventListener('paste', (e) => {
    e.preventDefault();
    const text = (e.clipboardData || window.clipboardData).getData('text');
    if (text && !restartWakeUp) input.pushText(text);
  });

  // A tap on the screen brings up the phone's keyboard; the buttons are the keys it lacks.
  // When the program has ended, the tap starts it again.
  document.getElementById('display').addEventListener('click', () => {
    sound.unlock();
    keyboard.focus({ preventScroll: true });
    if (restartWakeUp) restart();
  });
  for (const button of document.querySelectorAll('#keys [data-key]')) {
    // pointerdown, so that the field keeps the focus and the phone's keyboard stays up.
    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      sound.unlock();
      const key = button.dataset.key;
      if (restartWakeUp) {
        if (key === 'Enter') restart();
        return;
      }
      input.push(key === 'Break' ? 'Cancel' : key, 0);
    });
  }

  // ---- fitting the grid to the window ----
  const frame = document.getElementById('frame');
  const holder = document.getElementById('holder');
  const display = document.getElementById('display');
  // The grid is laid out at one size and scaled as a whole, so that its cells keep their
  // proportions and the box lines meet at any scale (the browser's smallest font size does not
  // apply to a scaled grid).
  // The layout viewport, not the visual one: a pinch zooms into the grid instead of shrinking
  // it, and a phone's keyboard (which resizes the layout) makes room for itself.
  function fit() {
    const width = display.clientWidth;
    const height = document.documentElement.clientHeight -
      document.getElementById('keys').offsetHeight -
      (restartElement.hidden ? 0 : restartElement.offsetHeight);
    const scale = Math.min(width / frame.offsetWidth, height / frame.offsetHeight);
    frame.style.transform = `scale(${scale})`;
    holder.style.width = `${frame.offsetWidth * scale}px`;
    holder.style.height = `${frame.offsetHeight * scale}px`;
  }
  window.addEventListener('resize', fit);
  fit();
  if (document.fonts) document.fonts.ready.then(fit);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  return { terminal, input, sound, printer, offerRestart, fit };
})();

var Module = {
  printErr: (text) => console.warn(text),
  onAbort: (what) => {
    Insects.terminal.setRow(25, `The program stopped: ${what}`.padEnd(80).slice(0, 80));
  },
};
