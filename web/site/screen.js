// The screen: its 25 rows and its cursor as the program draws them, and the size of its text in
// the room the page has.
import { $, COLUMNS, P, ROWS, cursorAt, rowTexts, state, store, stored } from './page.js';

const screenElement = $('screen');
const cursorElement = $('cursor');
const keyboard = $('keyboard');
const echoButton = $('echo-button');
const readingElement = $('reading');
const restartElement = $('restart');
const display = $('display');
const holder = $('holder');
const frame = $('frame');

// Shading and block glyphs are drawn as backgrounds of their cells, in solid colours, so that
// neighbouring cells and rows join without a seam; the glyph stays in the text (transparent)
// for copying and for screen readers.
const BLOCKS = { '░': 'b1', '▒': 'b2', '▓': 'b3', '█': 'b4', '▄': 'b5', '▌': 'b6', '▐': 'b7',
  '▀': 'b8' };
const blockRuns = /(░+|▒+|▓+|█+|▄+|▌+|▐+|▀+)/;
const rows = [];
for (let i = 0; i < ROWS; ++i) {
  const row = document.createElement('div');
  row.className = 'row';
  row.textContent = ' '.repeat(COLUMNS);
  screenElement.appendChild(row);
  rows.push(row);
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
let blinkTimer = 0;
let blinking = false;
export function blink(on) {
  blinking = on;
  clearInterval(blinkTimer);
  cursorElement.classList.remove('off');
  readingElement.classList.remove('cursor-off');
  if (on && !still.matches) {
    let off = false;
    // Only the cursor on show changes (the other catches up at its first blink once shown): a
    // class changed on the hidden one too would cost a style recalculation at every blink.
    blinkTimer = setInterval(() => {
      off = !off;
      if (readingElement.hidden) cursorElement.classList.toggle('off', off);
      else readingElement.classList.toggle('cursor-off', off);
    }, BLINK_MS);
  }
}
still.addEventListener('change', () => blink(blinking));

// The phone's keyboard that fits the prompt: digits where a number is asked for.
function fitKeyboardTo(prompt) {
  const mode = /\(number\)/.test(prompt) ? 'numeric' : 'text';
  if (keyboard.inputMode !== mode) keyboard.inputMode = mode;
}

// What follows each change of the screen (what a screen reader hears, the reading view): called
// after every row drawn and every move of the cursor.
export const changes = [];
const changed = () => changes.forEach((f) => f());

export const terminal = {
  setRow(row, text) {
    rowTexts[row - 1] = text;
    drawRow(rows[row - 1], text);
    if (row === ROWS) fitKeyboardTo(text);
    else state.typing = false;
    changed();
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
    changed();
  },
  // The printer echo's state, shown on the PrtSc button.
  setEcho(on) {
    echoButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    echoButton.querySelector('.state').textContent = on ? ' on' : '';
  },
};

// ---- the text's size ----
// The grid fits the room it has, but its text is never smaller than SMALLEST by default: where
// 80 columns do not fit (an upright phone, a phone's keyboard up) the grid pans inside its
// holder and follows the cursor. The user's own factor (the size buttons, a pinch, the browser's
// zoom keys) multiplies that size and is remembered. Rows are a whole number of device pixels
// high, so that the rows' backgrounds meet exactly.
const LINE = 1.15;    // a row's height, in font sizes
const SMALLEST = 12;  // CSS px: the grid's text is never fitted smaller than this by default
const clampFactor = (value) => Math.min(4, Math.max(0.25, value));
let factor = clampFactor(Number(stored('size', '1')) || 1);
let cell = { width: 0, height: 0, font: 0 };
let ratio = window.devicePixelRatio || 1;
let outerWidth = window.outerWidth;

let columnRatio = 0;
export function fit() {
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
  if (state.reading) state.reading.setRoom(cell.width * COLUMNS <= width + 0.5, factor);
  follow();
}
// Where the grid is wider than its room, a screen opens at its first column, and the view
// follows the cursor only while the user types past an edge (with a few columns beyond it in
// sight); the cursor's row and the rows below it stay in sight where they fit. A screen without
// a cursor (the maker screen, one being drawn) shows its middle.
export function follow() {
  if (!cell.width || holder.hidden) return;
  if (cursorAt.shape === P.CURSOR_HIDDEN) {
    holder.scrollLeft = (holder.scrollWidth - holder.clientWidth) / 2;
    return;
  }
  const x = (cursorAt.column - 1) * cell.width;
  const y = (cursorAt.row - 1) * cell.height;
  if (!state.typing) holder.scrollLeft = 0;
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

