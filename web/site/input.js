// The keyboard's way to the program: the queue of keys and pasted text that the program takes
// from as it wakes, the page's key and tap handlers (physical keys, the phone's keyboard, the
// on-screen keys, pasting), and the offer to start the program again once it has ended.
import { $, P, later, state, store, stored } from './page.js';
import { loadRest, rest } from './rest.js';
import { blink, fit, terminal } from './screen.js';
import { sound } from './sound.js';

const PIECE = 1000;  // characters of text handed over at a time (within the program's room)
const keyboard = $('keyboard');
const hint = $('hint');
const cursorElement = $('cursor');
const restartElement = $('restart');
const printerElement = $('printer');

// Keys go to the queue; pasted text waits apart and is handed over a piece per wake-up, so that
// a long paste types in slices with the page's drawing, other keys and the Break button acting
// between them.
export const input = {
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
  state.typing = true;
  if (state.reading) state.reading.dismissHint();
  if (!hint.hidden) {
    hint.hidden = true;
    store('typed', '1');
  }
}
if (stored('typed', '') !== '1' && window.matchMedia('(pointer: coarse)').matches) {
  hint.hidden = false;
}

// ---- the end of the program ----
let restartWakeUp = null;
export function offerRestart(wakeUp, endedWithBreak) {
  restartWakeUp = wakeUp;
  cursorElement.hidden = true;
  blink(false);
  restartElement.hidden = false;
  loadRest();
  rest.then(({ speech }) => speech.ended(endedWithBreak));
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
    loadRest();
    rest.then(({ printer }) => printer.open());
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

