// What a screen reader is told: each new screen, each new prompt, the end of the program.
import { $, ROWS, rowTexts } from './page.js';

const keyboard = $('keyboard');
const announcer = $('announce');
const restartElement = $('restart');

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
export const speech = {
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

