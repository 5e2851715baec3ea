// What the parts of the page share: the screen's size and its rows' text, the numbers shared
// with the program, the page's elements by id, the remembered settings, tasks of their own, the
// state that several parts read.

export const ROWS = 25;
export const COLUMNS = 80;
// The numbers shared with the program: page_protocol.js, written by the build from
// web/page_protocol.h (a classic script that comes before the modules).
export const P = InsectsProtocol;

export const $ = (id) => document.getElementById(id);

// The text of each row as the program last drew it, and where its cursor is.
export const rowTexts = Array.from({ length: ROWS }, () => ' '.repeat(COLUMNS));
export const cursorAt = { row: 25, column: 1, shape: P.CURSOR_HIDDEN };

export const state = {
  // Whether the user is typing at the prompt on show: from a key until the screen above the
  // prompt row changes (a new page, a new screen).
  typing: false,
  reading: null,  // the reading view, once its script is in
};

export const stored = (name, fallback) => {
  try {
    const value = localStorage.getItem(`insects.${name}`);
    return value === null ? fallback : value;
  } catch (e) {
    return fallback;
  }
};
export const store = (name, value) => {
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
export const later = (f) => {
  tasks.push(f);
  channel.port2.postMessage(0);
};
