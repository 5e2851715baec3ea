// The page's side of the program: the screen's 25 rows and its cursor, the keyboard (physical,
// on-screen and pasted), the tones, the printer's paper, the texts and the offer to start again.
// The program (insects.js, compiled from C++) calls into the Insects object; it sleeps in
// Insects.input.sleep until a key, a wake-up or the timeout, so a page waiting at a prompt does
// nothing.
'use strict';

const Insects = (() => {
  const ROWS = 25;
  const COLUMNS = 80;
  // The numbers shared with the program: page_protocol.js, written by the build from
  // web/page_protocol.h.
  const P = InsectsProtocol;
  const PIECE = 1000;     // characters of text handed over at a time (within the program's room)
  const LINE = 1.15;      // a row's height, in font sizes
  const SMALLEST = 12;    // CSS px: the grid's text is never fitted smaller than this by default

  const $ = (id) => document.getElementById(id);
  const screenElement = $('screen');
  const cursorElement = $('cursor');
  const keyboard = $('keyboard');
  const restartElement = $('restart');
  const announcer = $('announce');
  const hint = $('hint');

  const stored = (name, fallback) => {
    try {
      const value = localStorage.getItem(`insects.${name}`);
      return value === null ? fallback : value;
    } catch (e) {
      return fallback;
    }
  };
  const store = (name, value) => {
    try {
      localStorage.setItem(`insects.${name}`, value);
    } catch (e) { /* private mode: not remembered */ }
  };

  // Runs a continuation as a task of its own, after the present one: the browser draws and takes
  // other input in between (a promise's microtask would run before either).
  const tasks = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const f = tasks.shift();
    if (f) f();
  };
  const later = (f) => {
    tasks.push(f);
    channel.port2.postMessage(0);
  };

  // ---- the screen ----
  // Shading and block glyphs are drawn as backgrounds of their cells, in solid colours, so that
  // neighbouring cells and rows join without a seam; the glyph stays in the text (transparent)
  // for copying and for screen readers.
  const BLOCKS = { '░': 'b1', '▒': 'b2', '▓': 'b3', '█': 'b4', '▄': 'b5', '▌': 'b6', '▐': 'b7',
    '▀': 'b8' };
  const blockRuns = /(░+|▒+|▓+|█+|▄+|▌+|▐+|▀+)/;
  const rows = [];
  const rowTexts = [];
  for (let i = 0; i < ROWS; ++i) {
    const row = document.createElement('div');
    row.className = 'row';
    row.textContent = ' '.repeat(COLUMNS);
    screenElement.appendChild(row);
    rows.push(row);
    rowTexts.push(' '.repeat(COLUMNS));
  }
  function drawRow(row, text) {
    const parts = text.split(blockRuns);
    if (parts.length === 1) {
      row.textContent = text;
      return;
    }
    const nodes = [];
    parts.forEach((part, i) => {
      if (!part) return;
      if (i % 2 === 0) {
        nodes.push(document.createTextNode(part));
      } else {
        const span = document.createElement('span');
        span.className = `b ${BLOCKS[part[0]]}`;
        span.textContent = part;
        nodes.push(span);
      }
    });
    row.replaceChildren(...nodes);
  }

  // The cursor blinks by a timer that changes its class twice a second, on the grid and in the
  // reading view alike: cheaper for an idle page than a CSS animation, for which the browser's
  // compositor produces frame after frame (measured in bench/measure_web.py: 0.3 s of CPU in
  // 30 s against 0.9 s). It stays still for a user who asks for reduced motion.
  const BLINK_MS = 530;  // each phase, as a desktop caret blinks
  const still = window.matchMedia('(prefers-reduced-motion: reduce)');
  const readingElement = $('reading');
  let blinkTimer = 0;
  let blinking = false;
  function blink(on) {
    blinking = on;
    clearInterval(blinkTimer);
    cursorElement.classList.remove('off');
    readingElement.classList.remove('cursor-off');
    if (on && !still.matches) {
      blinkTimer = setInterval(() => {
        readingElement.classList.toggle('cursor-off',
          cursorElement.classList.toggle('off'));
      }, BLINK_MS);
    }
  }
  still.addEventListener('change', () => blink(blinking));

  // The phone's keyboard that fits the prompt: digits where a number is asked for.
  function fitKeyboardTo(prompt) {
    const mode = /\(number\)/.test(prompt) ? 'numeric' : 'text';
    if (keyboard.inputMode !== mode) keyboard.inputMode = mode;
  }

  const cursorAt = { row: 25, column: 1, shape: P.CURSOR_HIDDEN };
  // Whether the user is typing at the prompt on show: from a key until the screen above the
  // prompt row changes (a new page, a new screen).
  let typing = false;
  const terminal = {
    setRow(row, text) {
      rowTexts[row - 1] = text;
      drawRow(rows[row - 1], text);
      if (row === ROWS) fitKeyboardTo(text);
      else typing = false;
      speech.changed();
      screenChanged();
    },
    // shape: hidden, underline (overwrite) or block (insert)
    setCursor(row, column, shape) {
      Object.assign(cursorAt, { row, column, shape });
      cursorElement.hidden = shape === P.CURSOR_HIDDEN;
      cursorElement.className = shape === P.CURSOR_BLOCK ? 'block' : 'underline';
      cursorElement.style.setProperty('--row', row - 1);
      cursorElement.style.setProperty('--column', column - 1);
      blink(shape !== P.CURSOR_HIDDEN);  // shown at once where it moved
      follow();
      screenChanged();
    },
    // The printer echo's state, shown on the PrtSc button.
    setEcho(on) {
      echoButton.setAttribute('aria-pressed', on ? 'true' : 'false');
      echoButton.querySelector('.state').textContent = on ? ' on' : '';
    },
  };

  // ---- what a screen reader hears ----
  // One polite live region. When the screen has settled, a new screen is announced once, by its
  // words (rules, frames and shading left out, titles spaced out letter by letter said as the
  // words they spell), with its prompt; a new prompt alone is announced by itself; typing is not
  // re-read. The first announcement tells the page's own keys. The end of the program is
  // announced as a Break where the program was broken off, or else with its last line. The
  // page's heading names the screen by its first words.
  const SPELLED_OUT = /(?<!\S)\S(?: \S){2,}(?!\S)/g;
  const KEYS_NOTE = "Shift-Tab goes to the page's buttons, and Escape comes back to the screen.";
  const heading = $('heading');
  const programName = heading.textContent;
  const speech = {
    timer: 0,
    first: 0,
    shownWords: '',
    shownPrompt: '',
    keysSaid: false,
    // "M O R V A N T E L I C" -> "MORVANTELIC": three or more single characters one blank apart.
    spelled(text) {
      return text.replace(SPELLED_OUT, (run) => run.replace(/ /g, ''));
    },
    // The first row of words, and the rows after it of a title spelled out over several.
    screenName() {
      const spelledOut = (r) => new RegExp(SPELLED_OUT.source).test(r);
      const rows = rowTexts.slice(0, ROWS - 1).filter((r) => this.words(r));
      if (!rows.length) return '';
      let end = 1;
      if (spelledOut(rows[0])) while (end < rows.length && spelledOut(rows[end])) ++end;
      return rows.slice(0, end).map((r) => this.words(r)).join(' ');
    },
    words(text) {
      return this.spelled(text.replace(/[\u2500-\u259f\u263a\u263b]/g, ' '))
        .replace(/\s+/g, ' ').trim();
    },
    prompt(text) {
      const words = this.words(text);
      const end = words.indexOf(':');
      return end < 0 ? words : words.slice(0, end + 1);
    },
    changed() {
      const now = performance.now();
      if (!this.timer) this.first = now;
      clearTimeout(this.timer);
      // Settled after a quiet moment, or at the latest a second after the first change.
      this.timer = setTimeout(() => this.settle(), now - this.first > 1000 ? 0 : 150);
    },
    settle() {
      this.timer = 0;
      const lines = rowTexts.slice(0, ROWS - 1).map((r) => this.words(r));
      const words = lines.join(' ').replace(/\s+/g, ' ').trim();
      const prompt = this.prompt(rowTexts[ROWS - 1]);
      if (words !== this.shownWords) {
        const name = this.screenName();
        heading.textContent = name ? `${programName}: ${name}` : programName;
        const note = this.keysSaid ? '' : ` ${KEYS_NOTE}`;
        this.keysSaid = true;
        this.say(`${words} ${prompt}${note}`.trim());
      } else if (prompt !== this.shownPrompt && prompt) {
        this.say(prompt);
      }
      this.shownWords = words;
      this.shownPrompt = prompt;
      keyboard.setAttribute('aria-description', this.words(rowTexts[ROWS - 1]));
    },
    say(text) {
      if (text) announcer.textContent = text;
    },
    // A Break is said as one word, however much of *Break* fitted on the prompt row.
    ended(endedWithBreak) {
      clearTimeout(this.timer);
      this.timer = 0;
      const lastRow = rowTexts.filter((r) => r.trim()).pop() || '';
      const last = endedWithBreak ? 'Break.' : this.words(lastRow);
      this.say(`${last} ${restartElement.textContent}`.trim());
      this.shownWords = '';
      this.shownPrompt = '';
    },
  };

  // ---- input ----
  // Keys go to the queue; pasted text waits apart and is handed over a piece per wake-up, so that
  // a long paste types in slices with the page's drawing, other keys and the Break button acting
  // between them.
  const input = {
    queue: [],
    pasted: [],
    pieceTaken: false,
    woken: false,
    wakeUp: null,
    timer: 0,
    push(name, modifiers) {
      this.queue.push({ name, modifiers });
      typed();
      this.release();
    },
    pushText(text) {
      const characters = Array.from(text);  // whole characters, never half a surrogate pair
      for (let i = 0; i < characters.length; i += PIECE) {
        this.pasted.push(characters.slice(i, i + PIECE).join(''));
      }
      typed();
      this.release();
    },
    pending() { return this.queue.length > 0 || this.pasted.length > 0; },
    take() {
      if (this.queue.length > 0) return this.queue.shift();
      if (this.pasted.length > 0 && !this.pieceTaken) {
        this.pieceTaken = true;
        return { name: this.pasted.shift(), modifiers: P.TEXT_INPUT };
      }
      return null;
    },
    sleep(timeoutMs, wakeUp) {
      this.pieceTaken = false;
      if (this.pending() || this.woken) {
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
    clear() {
      this.queue = [];
      this.pasted = [];
      this.woken = false;
    },
  };

  // The first-visit hint to tap the screen goes with the first key, and so does the reading
  // view's hint to turn the phone.
  function typed() {
    typing = true;
    if (reading) reading.dismissHint();
    if (!hint.hidden) {
      hint.hidden = true;
      store('typed', '1');
    }
  }
  if (stored('typed', '') !== '1' && window.matchMedia('(pointer: coarse)').matches) {
    hint.hidden = false;
  }

  // ---- sound ----
  // Before the first key, and where there is no Web Audio, the runs are timed by the page's own
  // clock in silence. A run keeps the clock it started with. Between sounds the audio context is
  // suspended, so that a page waiting at a prompt renders no audio; its clock stands still
  // meanwhile, and a run that starts on it waits until it runs again.
  const LEAD = 0.05;  // seconds between a tone's tick coming due and its sounding
  const REST = 1;     // seconds of quiet after which the audio context is suspended
  const BEEP = 0.25;  // seconds of a beep; beeps asked for while one sounds are one beep
  const sound = {
    context: null,
    allowed: false,  // the context has run: the page may resume it from now on
    running: null,   // a promise while the context is being resumed
    runContext: null,
    oscillator: null,
    gain: null,
    timer: 0,
    restTimer: 0,
    beepUntil: 0,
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
      const now = performance.now();
      if (now < this.beepUntil) return;
      this.beepUntil = now + BEEP * 1000;
      this.wakeContext().then(() => {
        const osc = this.context.createOscillator();
        osc.type = 'square';
        osc.frequency.value = 800;
        osc.connect(this.gain);
        const t = this.context.currentTime;
        osc.start(t);
        osc.stop(t + BEEP);
        if (!this.runContext) this.restAfter(BEEP + REST);
      });
    },
  };

  // ---- the texts ----
  // The texts come as one pack, fetched when the program first opens one (and kept by the
  // service worker for use without a network): a line of JSON naming each file and its length,
  // then the files' bytes one after the other. A failed fetch is tried again at the next opening.
  const texts = {
    files: new Map(),  // lower-case path with '/' -> bytes
    state: 'none',     // none, loading, ready
    waiting: [],
    whenReady(wakeUp) {
      if (this.state === 'ready') {
        later(wakeUp);
        return;
      }
      this.waiting.push(wakeUp);
      if (this.state === 'none') this.load();
    },
    load() {
      this.state = 'loading';
      fetch('texts.pack').then((r) => {
        if (!r.ok) throw new Error(r.statusText);
        return r.arrayBuffer();
      }).then((buffer) => {
        const bytes = new Uint8Array(buffer);
        const end = bytes.indexOf(10);
        const index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
        let at = end + 1;
        for (const [path, length] of index) {
          this.files.set(path, bytes.subarray(at, at + length));
          at += length;
        }
        this.state = 'ready';
      }, () => { this.state = 'none'; }).finally(() => {
        const waiting = this.waiting;
        this.waiting = [];
        waiting.forEach(later);
      });
    },
    size(path) {
      const file = this.files.get(path);
      return file ? file.length : -1;
    },
    get(path) { return this.files.get(path); },
  };

  // ---- the printer's paper ----
  const printerElement = $('printer');
  const printerText = $('printer-text');
  const printerButton = $('printer-button');
  const echoButton = $('echo-button');
  const printer = {
    text: '',
    returnFocus: null,
    append(text) {
      this.text += text;
      printerText.textContent = this.text;
      printerButton.hidden = false;
    },
    // A modal panel: the keys typed while it is open are its own, Escape closes it, and the focus
    // goes back where it was.
    open() {
      if (printerElement.open) return;
      this.returnFocus = document.activeElement;
      printerButton.hidden = false;
      printerElement.showModal();
      $('printer-close').focus();
      printerText.scrollTop = printerText.scrollHeight;
    },
    close() { if (printerElement.open) printerElement.close(); },
  };
  printerButton.addEventListener('click', () => printer.open());
  // On a touch screen the focus goes back to the screen's field, so that the phone's keyboard
  // comes back up.
  printerElement.addEventListener('close', () => {
    const back = printer.returnFocus;
    printer.returnFocus = null;
    const touch = window.matchMedia('(pointer: coarse)').matches;
    if (!touch && back && back !== document.body && document.contains(back)) {
      back.focus({ preventScroll: true });
    } else {
      keyboard.focus({ preventScroll: true });
    }
  });
  $('printer-close').addEventListener('click', () => printer.close());
  $('printer-print').addEventListener('click', () => window.print());
  $('printer-clear').addEventListener('click', () => {
    printer.text = '';
    printerText.textContent = '';
  });
  $('printer-save').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([printer.text], { type: 'text/plain;charset=utf-8' }));
    link.download = 'printer.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // ---- the end of the program ----
  let restartWakeUp = null;
  function offerRestart(wakeUp, endedWithBreak) {
    restartWakeUp = wakeUp;
    cursorElement.hidden = true;
    blink(false);
    restartElement.hidden = false;
    speech.ended(endedWithBreak);
    fit();
  }
  function restart() {
    const wakeUp = restartWakeUp;
    restartWakeUp = null;
    restartElement.hidden = true;
    input.clear();
    terminal.setEcho(false);
    fit();
    later(wakeUp);
  }

  // ---- copying ----
  // The screen's text without the blanks that pad its rows to 80 columns: the selected part of
  // it, or the whole screen when nothing of it is selected.
  const withoutTrailingBlanks = (text) => text.split('\n').map((r) => r.trimEnd()).join('\n');
  const screenSelected = (selection) =>
    !selection.isCollapsed && screenElement.contains(selection.anchorNode);
  function screenText() {
    const selection = window.getSelection();
    if (screenSelected(selection)) return withoutTrailingBlanks(selection.toString());
    return withoutTrailingBlanks(rowTexts.join('\n')).replace(/\n+$/, '\n');
  }
  // A copy of a selection of the screen by the browser's own means (Ctrl-C, the menu).
  document.addEventListener('copy', (e) => {
    const selection = window.getSelection();
    if (!screenSelected(selection) || !e.clipboardData) return;
    e.clipboardData.setData('text/plain', withoutTrailingBlanks(selection.toString()));
    e.preventDefault();
  });
  function copyScreen() {
    const text = screenText();
    const done = () => speech.say('Copied');
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(done, () => copyByCommand(text) && done());
    } else if (copyByCommand(text)) {
      done();
    }
  }
  function copyByCommand(text) {
    const field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.className = 'offscreen';
    document.body.appendChild(field);
    field.select();
    let ok = false;
    try {
      ok = document.execCommand('copy');
    } catch (e) { /* not allowed */ }
    field.remove();
    return ok;
  }

  // ---- keys ----
  const modifiersOf = (e) =>
    (e.shiftKey ? P.SHIFT : 0) | (e.ctrlKey ? P.CTRL : 0) | (e.altKey ? P.ALT : 0) |
    (e.metaKey ? P.META : 0);
  const only = (e, ctrl, alt, shift) => e.ctrlKey === ctrl && e.altKey === alt &&
    e.shiftKey === shift && !e.metaKey;
  // The browser's paste keys stay the browser's, so that they paste.
  const isPaste = (e) => (e.ctrlKey && e.shiftKey && e.key.toLowerCase() === 'v') ||
    (e.shiftKey && !e.ctrlKey && e.key === 'Insert');
  // With text selected, Ctrl-C copies it; otherwise it is the program's Ctrl-C.
  const isCopy = (e) => e.ctrlKey && !e.altKey && e.key.toLowerCase() === 'c' &&
    !window.getSelection().isCollapsed;
  // The browser's zoom keys are the browser's: the old line editor has no use for them. (Ctrl-F,
  // the old editor's word to the right, stays the program's; F3 finds in the page.)
  const isZoom = (e) => e.ctrlKey && !e.altKey && ['+', '=', '-', '_', '0'].includes(e.key);

  // The page's own keys: Alt-P is the PrtSc key (the browser keeps Ctrl-T), Alt-Shift-P opens the
  // printer's paper; Shift-Tab leaves the screen for the buttons, and Escape on a button comes
  // back to the program. Alt with a letter has no use in the old line editor.
  function pageKey(e) {
    if (e.code === 'KeyP' && only(e, false, true, false)) {
      push('PrintScreen');
    } else if (e.code === 'KeyP' && only(e, false, true, true)) {
      printer.open();
    } else if (e.key === 'Tab' && only(e, false, false, true)) {
      const first = [...document.querySelectorAll('#keys button')].find((b) => b.offsetParent);
      if (first) first.focus();
    } else {
      return false;
    }
    e.preventDefault();
    return true;
  }

  const onControl = (target) => target instanceof Element && target !== keyboard &&
    target.closest('button, a, input, select, [tabindex]') !== null;

  function push(name, modifiers = 0) {
    sound.unlock();
    if (restartWakeUp) {
      if (name === 'Enter') restart();
      return;
    }
    input.push(name, modifiers);
  }

  document.addEventListener('keydown', (e) => {
    if (printerElement.open) return;  // the panel's own keys (Escape closes it)
    sound.unlock();
    if (onControl(e.target)) {
      // A button of the page keeps Tab, Space and ENTER; Escape goes back to the screen.
      if (e.key === 'Escape') {
        e.preventDefault();
        keyboard.focus({ preventScroll: true });
      }
      return;
    }
    if (restartWakeUp) {
      if (e.key === 'Enter') {
        e.preventDefault();
        restart();
      }
      return;
    }
    // A phone's keyboard reports its keys as text: the input event below takes them.
    if (e.isComposing || e.key === 'Unidentified' || e.key === 'Process' || e.keyCode === 229) return;
    if (e.metaKey || isPaste(e) || isCopy(e) || isZoom(e)) return;
    if (e.key === 'F3') return;
    if (pageKey(e)) return;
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
      push('Backspace');
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      e.preventDefault();
      push('Enter');
    }
  });
  keyboard.addEventListener('input', (e) => { if (!e.isComposing) takeTyped(); });
  keyboard.addEventListener('compositionend', takeTyped);
  document.addEventListener('paste', (e) => {
    if (printerElement.open) return;
    e.preventDefault();
    const text = (e.clipboardData || window.clipboardData).getData('text');
    if (text && !restartWakeUp) input.pushText(text);
  });

  // A tap on the screen brings up the phone's keyboard; the buttons are the keys it lacks. A drag
  // or a double click that selects text of the screen keeps its selection, for copying. When the
  // program has ended, the tap starts it again.
  const display = $('display');
  display.addEventListener('click', () => {
    sound.unlock();
    if (!window.getSelection().isCollapsed) return;
    keyboard.focus({ preventScroll: true });
    if (restartWakeUp) restart();
  });
  hint.addEventListener('click', () => keyboard.focus({ preventScroll: true }));
  for (const button of document.querySelectorAll('#keys [data-key]')) {
    // pointerdown, so that the field keeps the focus and the phone's keyboard stays up.
    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      const key = button.dataset.key;
      push(key === 'Break' ? 'Cancel' : key);
    });
  }
  $('copy-button').addEventListener('pointerdown', (e) => e.preventDefault());
  $('copy-button').addEventListener('click', copyScreen);

  // ---- the reading view (reading.js) ----
  // Drawn from the rows above once the program has drawn what it draws in one go: the view is
  // brought up to date at the end of the task that changed the screen. Its script comes after
  // the first screen (no text page comes before it).
  const holder = $('holder');
  let reading = null;
  function startReading() {
    reading = InsectsReading.create({
      rows: rowTexts,
      cursor: cursorAt,
      grid: holder,
      view: $('reading'),
      title: $('reading-title'),
      body: $('reading-body'),
      prompt: $('reading-prompt'),
      hint: $('turn-hint'),
      button: $('view-button'),
      store,
      stored,
      switched: () => follow(),
    });
    fit();
  }
  let readingDue = false;
  function screenChanged() {
    afterFirstScreen();
    if (readingDue || !reading) return;
    readingDue = true;
    queueMicrotask(() => {
      readingDue = false;
      reading.update();
    });
  }

  // ---- the text's size ----
  // The grid fits the room it has, but its text is never smaller than SMALLEST by default: where
  // 80 columns do not fit (an upright phone, a phone's keyboard up) the grid pans inside its
  // holder and follows the cursor. The user's own factor (the size buttons, a pinch, the browser's
  // zoom keys) multiplies that size and is remembered. Rows are a whole number of device pixels
  // high, so that the rows' backgrounds meet exactly.
  const frame = $('frame');
  const keysElement = $('keys');
  const clampFactor = (value) => Math.min(4, Math.max(0.25, value));
  let factor = clampFactor(Number(stored('size', '1')) || 1);
  let cell = { width: 0, height: 0, font: 0 };
  let ratio = window.devicePixelRatio || 1;
  let outerWidth = window.outerWidth;

  let columnRatio = 0;
  function fit() {
    const width = display.clientWidth;
    const height = display.clientHeight -
      (restartElement.hidden ? 0 : restartElement.offsetHeight);
    // The width of a column for a font size of 1px, measured on the screen font once it is in
    // (and while the grid is shown: the reading view keeps the last measure).
    if (!holder.hidden || !columnRatio) {
      frame.style.fontSize = '100px';
      columnRatio = screenElement.getBoundingClientRect().width / COLUMNS / 100 || columnRatio;
    }
    const fitted = Math.min(width / (COLUMNS * columnRatio), height / (ROWS * LINE));
    const dpr = window.devicePixelRatio || 1;
    const font = Math.max(4, Math.max(fitted, SMALLEST) * factor);
    const rowHeight = Math.max(1, Math.floor(font * LINE * dpr)) / dpr;
    frame.style.fontSize = `${font}px`;
    frame.style.setProperty('--row-height', `${rowHeight}px`);
    cell = { width: font * columnRatio, height: rowHeight, font };
    holder.style.width = `${Math.min(width, cell.width * COLUMNS)}px`;
    holder.style.height = `${Math.min(height, rowHeight * ROWS)}px`;
    if (reading) reading.setRoom(cell.width * COLUMNS <= width + 0.5, factor);
    follow();
  }
  // Where the grid is wider than its room, a screen opens at its first column, and the view
  // follows the cursor only while the user types past an edge (with a few columns beyond it in
  // sight); the cursor's row and the rows below it stay in sight where they fit. A screen without
  // a cursor (the maker screen, one being drawn) shows its middle.
  function follow() {
    if (!cell.width || holder.hidden) return;
    if (cursorAt.shape === P.CURSOR_HIDDEN) {
      holder.scrollLeft = (holder.scrollWidth - holder.clientWidth) / 2;
      return;
    }
    const x = (cursorAt.column - 1) * cell.width;
    const y = (cursorAt.row - 1) * cell.height;
    if (!typing) holder.scrollLeft = 0;
    else if (x < holder.scrollLeft) holder.scrollLeft = Math.max(0, x - cell.width * 5);
    else if (x + cell.width > holder.scrollLeft + holder.clientWidth) {
      holder.scrollLeft = x + cell.width * 5 - holder.clientWidth;
    }
    if (y < holder.scrollTop) holder.scrollTop = y;
    else if (y + cell.height > holder.scrollTop + holder.clientHeight) {
      holder.scrollTop = y + cell.height - holder.clientHeight;
    }
  }
  function setFactor(value) {
    factor = clampFactor(value);
    store('size', String(factor));
    fit();
  }
  $('smaller').addEventListener('click', () => setFactor(factor / 1.2));
  $('larger').addEventListener('click', () => setFactor(factor * 1.2));
  for (const id of ['smaller', 'larger']) {
    $(id).addEventListener('pointerdown', (e) => e.preventDefault());
  }

  // The browser's zoom changes the device pixels of a CSS pixel without changing the window:
  // the text grows or shrinks with it (the grid would otherwise fit the window as before).
  window.addEventListener('resize', () => {
    const dpr = window.devicePixelRatio || 1;
    if (dpr !== ratio && window.outerWidth === outerWidth && window.matchMedia('(pointer: fine)').matches) {
      factor = clampFactor(factor * dpr / ratio);
      store('size', String(factor));
    }
    ratio = dpr;
    outerWidth = window.outerWidth;
    fit();
  });
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  // A pinch on the screen sizes the text (the page itself does not zoom there).
  let pinch = null;
  const spread = (t) => Math.hypot(t[0].clientX - t[1].clientX, t[0].clientY - t[1].clientY);
  holder.addEventListener('touchstart', (e) => {
    if (e.touches.length === 2) pinch = { distance: spread(e.touches), factor };
  }, { passive: true });
  holder.addEventListener('touchmove', (e) => {
    if (!pinch || e.touches.length !== 2) return;
    e.preventDefault();
    factor = clampFactor(pinch.factor * spread(e.touches) / pinch.distance);
    fit();
  }, { passive: false });
  holder.addEventListener('touchend', (e) => {
    if (pinch && e.touches.length < 2) {
      pinch = null;
      setFactor(factor);
    }
  });

  fit();
  if (document.fonts) document.fonts.ready.then(fit);
  // The room changes without the window too, as the key's drawings come and go beside the screen.
  if (window.ResizeObserver) new ResizeObserver(fit).observe(display);

  // ---- use without a network ----
  // The service worker answers from the network while there is one, so that a rebuilt site
  // shows at the next load, and from its copy without one.
  function registerWorker() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      // Checked at every load: the browser's own checks may wait while the page is busy.
      navigator.serviceWorker.register('sw.js').then((r) => r.update()).catch(() => {});
    }
  }

  // ---- the key's drawings (key_view.js) ----
  // The program tells which screen of the key is shown; the drawings' scripts come after the
  // first screen, and are then told the last.
  const keyView = {
    last: null,
    present: () => typeof InsectsKeyView !== 'undefined',
    shown(...args) {
      this.last = args;
      if (this.present()) InsectsKeyView.show(...args);
    },
    loaded() {
      if (this.last) InsectsKeyView.show(...this.last);
    },
  };

  // ---- after the first screen ----
  // What the first screen does not need is fetched once it is drawn, so that nothing shares the
  // network with it: the reading view's script, the web app's manifest, the service worker (and
  // with it the copy of the whole site).
  let firstScreenDrawn = false;
  function afterFirstScreen() {
    if (firstScreenDrawn) return;
    firstScreenDrawn = true;
    requestAnimationFrame(() => setTimeout(() => {
      const scripts = { 'reading.js': startReading, 'key_table.js': null, 'key_drawings.js': null,
        'key_view.js': () => keyView.loaded() };
      for (const [name, loaded] of Object.entries(scripts)) {
        const script = document.createElement('script');
        script.src = name;
        script.async = false;  // run in this order
        if (loaded) script.onload = loaded;
        document.head.append(script);
      }
      const manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.append(manifest);
      registerWorker();
    }));
  }

  return { terminal, input, sound, texts, printer, offerRestart, keyShown: (...args) => keyView.shown(...args) };
})();

var Module = {
  printErr: (text) => console.warn(text),
  onAbort: (what) => {
    Insects.terminal.setRow(25, `The program stopped: ${what}`.padEnd(80).slice(0, 80));
  },
};
