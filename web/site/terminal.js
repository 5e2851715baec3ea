// The page's side of the program: the screen's 25 rows and its cursor, the keyboard (physical,
// on-screen and pasted), the tones, the printer's paper and the offer to start again. The program
// (insects.js, compiled from C++) calls into the Insects object; it sleeps in Insects.input.sleep
// until a key, a wake-up or the timeout, so a page waiting at a prompt does nothing.
'use strict';

const Insects = (() => {
  const ROWS = 25;
  const TEXT_INPUT = 16;  // the modifier bit that marks typed or pasted text
  const PIECE = 1000;     // characters of text handed over at a time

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

  const terminal = {
    setRow(row, text) { rows[row - 1].textContent = text; },
    // shape: 0 hidden, 1 underline (overwrite), 2 block (insert)
    setCursor(row, column, shape) {
      cursorElement.hidden = shape === 0;
      cursorElement.className = shape === 2 ? 'block' : 'underline';
      cursorElement.style.setProperty('--row', row - 1);
      cursorElement.style.setProperty('--column', column - 1);
      // Restart the blink, so the cursor shows at once where it moved.
      cursorElement.style.animation = 'none';
      void cursorElement.offsetWidth;
      cursorElement.style.animation = '';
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
      for (let i = 0; i < text.length; i += PIECE) this.push(text.slice(i, i + PIECE), TEXT_INPUT);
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
  // clock in silence. A run keeps the clock it started with.
  const LEAD = 0.05;  // seconds between a tone's tick coming due and its sounding
  const sound = {
    context: null,
    runContext: null,
    oscillator: null,
    gain: null,
    timer: 0,
    log: [],  // every entry handed over: {run, tick, frequency}; {run, tick, end: true} at the end
    unlock() {
      if (this.context) {
        if (this.context.state === 'suspended') this.context.resume();
        return;
      }
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      try {
        this.context = new AudioContext();
        this.gain = this.context.createGain();
        this.gain.gain.value = 0.15;
        this.gain.connect(this.context.destination);
      } catch (e) {
        this.context = null;
      }
    },
    audible() { return this.context !== null && this.context.state === 'running'; },
    begin() {
      this.runContext = this.audible() ? this.context : null;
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
      if (this.runContext) this.silenceAt(at + LEAD);
    },
    silenceAt(time) {
      if (!this.oscillator) return;
      this.oscillator.stop(Math.max(time, this.runContext.currentTime));
      this.oscillator = null;
    },
    wakeAt(at, step) {
      clearTimeout(this.timer);
      this.timer = setTimeout(step, Math.max(0, (at - this.now()) * 1000));
    },
    halt() {
      clearTimeout(this.timer);
      if (this.runContext && this.oscillator) this.oscillator.stop();
      this.oscillator = null;
    },
    beep() {
      if (!this.audible()) return;
      const osc = this.context.createOscillator();
      osc.type = 'square';
      osc.frequency.value = 800;
      osc.connect(this.gain);
      const t = this.context.currentTime;
      osc.start(t);
      osc.stop(t + 0.25);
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
  function fit() {
    const view = window.visualViewport;
    const width = display.clientWidth;
    const height = (view ? view.height : window.innerHeight) -
      document.getElementById('keys').offsetHeight -
      (restartElement.hidden ? 0 : restartElement.offsetHeight);
    const scale = Math.min(width / frame.offsetWidth, height / frame.offsetHeight);
    frame.style.transform = `scale(${scale})`;
    holder.style.width = `${frame.offsetWidth * scale}px`;
    holder.style.height = `${frame.offsetHeight * scale}px`;
  }
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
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
