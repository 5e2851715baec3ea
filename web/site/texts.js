// The texts the program opens, from one pack.
import { later } from './page.js';

// The texts come as one pack, fetched when the program first opens one (and kept by the
// service worker for use without a network): a line of JSON naming each file and its length,
// then the files' bytes one after the other. A failed fetch is tried again at the next opening.
export const texts = {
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

