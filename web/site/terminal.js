// The page's side of the program: the screen's 25 rows and its cursor, the keyboard (physical,
// on-screen and pasted), the tones, the printer's paper, the texts and the offer to start again.
// The program (insects.js, compiled from C++) calls into the Insects object; it sleeps in
// Insects.input.sleep until a key, a wake-up or the timeout, so a page waiting at a prompt does
// nothing.
//
// This module and those it imports are what the first screen needs (index.html fetches them
// all at once); it starts the program once they are in. The rest comes after the first screen:
// what a screen reader hears, the texts, the printer's paper and copying (rest.js), the reading
// view, the key's drawings, and the service worker with its copy of the site.
import { $, cursorAt, rowTexts, state, store, stored } from './page.js';
import { loadRest, rest } from './rest.js';
import { changes, fit, follow, terminal } from './screen.js';
import { input, offerRestart } from './input.js';
import { sound } from './sound.js';

// ---- the reading view (reading.js) ----
// Drawn from the rows above once the program has drawn what it draws in one go: the view is
// brought up to date at the end of the task that changed the screen. Its script comes after
// the first screen (no text page comes before it).
function startReading() {
  state.reading = InsectsReading.create({
    rows: rowTexts,
    cursor: cursorAt,
    grid: $('holder'),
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
changes.push(() => {
  afterFirstScreen();
  if (readingDue || !state.reading) return;
  readingDue = true;
  queueMicrotask(() => {
    readingDue = false;
    state.reading.update();
  });
});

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
// network with it: the page's later modules, the reading view's script, the web app's manifest,
// the service worker (and with it the copy of the whole site).
let firstScreenDrawn = false;
function afterFirstScreen() {
  if (firstScreenDrawn) return;
  firstScreenDrawn = true;
  requestAnimationFrame(() => setTimeout(() => {
    loadRest();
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

// ---- the program's way in ----
// Until the later parts are in, the program's calls to them wait for them (in their order), and
// then the parts themselves take their place. Those calls are the ones into the texts (which
// the program waits for anyway) and the printer (once the user turns the echo on).
const Insects = {
  terminal,
  input,
  sound,
  texts: {
    whenReady(wakeUp) {
      loadRest();
      rest.then(({ texts }) => texts.whenReady(wakeUp));
    },
  },
  printer: {
    append(text) {
      loadRest();
      rest.then(({ printer }) => printer.append(text));
    },
  },
  offerRestart,
  keyShown: (...args) => keyView.shown(...args),
};
rest.then(({ speech, texts, printer }) => {
  Object.assign(Insects, { texts, printer });
  changes.push(() => speech.changed());
  speech.changed();  // what the screen shows already
});
window.Insects = Insects;
window.Module = {
  printErr: (text) => console.warn(text),
  onAbort: (what) => {
    Insects.terminal.setRow(25, `The program stopped: ${what}`.padEnd(80).slice(0, 80));
  },
};

// The program, fetched from the start (index.html preloads it), runs once the page's side is in.
const program = document.createElement('script');
program.src = 'insects.js';
document.body.append(program);
