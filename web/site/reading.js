// The reading view: where the 80 columns do not fit at a readable size (a phone held upright), a
// text page or an index list is shown as text that fits the width, at 16 CSS px or more: the
// title, the text window's lines joined again into the paragraphs they were wrapped from, index
// lines with their dot leaders shortened to the room, and the prompt row below with the cursor.
// It is drawn from the screen's rows alone; the 80 x 25 grid stays what the program draws and is
// a tap away (the 80×25 button).
'use strict';

const InsectsReading = (() => {
  const P = InsectsProtocol;
  const COLUMNS = 80;
  const DOUBLE_RULE = '═'.repeat(COLUMNS);
  // The prompts of the text viewer and of the index's letters without data: "ENTER (0) for
  // program or (#) for arthropod ...".
  const TEXT_PROMPT = /\(#\) for arthropod/;
  const READABLE = 16;  // CSS px: the reading view's text is never smaller
  const INDEX_ENTRY = /^(\S.*?) ?\.{3,} ?(\S.*)$/;
  const ITEM_START = /^(?:[-*•] |\d{1,2}[.)] |[a-z][.)] )/;

  // A text page or an index list: the viewer's frame (the double rules on rows 2 and 24, row 3
  // blank) with its prompt on row 25. Between two pages the prompt row is blank for a moment:
  // a page shown keeps the view until the frame goes.
  function isTextPage(rows, shown) {
    if (rows[1] !== DOUBLE_RULE || rows[23] !== DOUBLE_RULE || rows[2].trim()) return false;
    const prompt = rows[24].trim();
    return TEXT_PROMPT.test(prompt) || (shown && prompt === '');
  }

  const indentOf = (line) => line.length - line.trimStart().length;
  const firstWord = (line) => line.trimStart().split(' ')[0];
  // Columns laid out with runs of blanks inside the line: kept a line of its own.
  const aligned = (line) => /\S {3,}\S/.test(line);

  // The text window's rows as blocks: {kind: 'gap'}, {kind: 'entry', name, refs} for an index
  // line, or {kind: 'text', text, indent, hang} for a paragraph, whose lines were wrapped at the
  // page's width: a line goes on the one before where that one was full (the next word would not
  // have fitted) and it stands at the paragraph's hanging indent, not starting an item of its own.
  function blocks(lines) {
    const rows = lines.map((l) => l.replace(/\s+$/, ''));
    const width = Math.max(70, ...rows.map((r) => r.length));
    const out = [];
    let last = null;  // the paragraph that the next line may continue, and its last line
    for (const row of rows) {
      const entry = INDEX_ENTRY.exec(row);
      if (!row) {
        if (!out.length || out[out.length - 1].kind !== 'gap') out.push({ kind: 'gap' });
        last = null;
      } else if (entry) {
        out.push({ kind: 'entry', name: entry[1], refs: entry[2] });
        last = null;
      } else if (last && indentOf(row) === last.block.hang && !ITEM_START.test(row.trimStart()) &&
          !aligned(row) && !aligned(last.line) &&
          last.line.length + 1 + firstWord(row).length > width) {
        last.block.text += ` ${row.trimStart()}`;
        last.line = row;
      } else {
        const indent = indentOf(row);
        const item = ITEM_START.exec(row.trimStart());
        const block = { kind: 'text', text: row.trimStart(), indent,
          hang: indent + (item ? item[0].length : 0) };
        out.push(block);
        last = { block, line: row };
      }
    }
    while (out.length && out[out.length - 1].kind === 'gap') out.pop();
    while (out.length && out[0].kind === 'gap') out.shift();
    return out;
  }

  function paragraph(className, text) {
    const p = document.createElement('p');
    p.className = className;
    p.textContent = text;
    return p;
  }

  function drawBlock(block) {
    if (block.kind === 'gap') return paragraph('gap', '');
    if (block.kind === 'entry') {
      const p = document.createElement('p');
      p.className = 'entry';
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = block.name;
      const leader = document.createElement('span');
      leader.className = 'leader';
      leader.textContent = ' ' + '.'.repeat(COLUMNS);
      leader.setAttribute('aria-hidden', 'true');
      const refs = document.createElement('span');
      refs.className = 'refs';
      refs.textContent = ` ${block.refs}`;
      p.append(name, leader, refs);
      return p;
    }
    const p = paragraph('text', block.text);
    p.style.paddingLeft = `${block.hang}ch`;
    p.style.textIndent = `${block.indent - block.hang}ch`;
    return p;
  }

  // The prompt row, with the cursor's cell marked where it stands on it.
  function drawPrompt(element, text, cursor) {
    const onRow = cursor.row === 25 && cursor.shape !== P.CURSOR_HIDDEN;
    const end = Math.max(text.replace(/\s+$/, '').length, onRow ? cursor.column : 0);
    const shown = text.slice(0, end).padEnd(end);
    if (!onRow) {
      element.textContent = shown;
      return;
    }
    const at = cursor.column - 1;
    const mark = document.createElement('span');
    const block = cursor.shape === P.CURSOR_BLOCK;
    mark.className = `cursor-cell ${block ? 'block' : 'underline'}`;
    mark.textContent = shown[at] || ' ';
    element.replaceChildren(shown.slice(0, at), mark, shown.slice(at + 1));
  }

  // The view itself: `rows` and `cursor` are the page's copies of the screen; update() draws
  // what they hold now, setRoom() says whether the grid fits and the user's size factor;
  // switched() is called when the grid comes back.
  function create({ rows, cursor, grid, view, title, body, prompt, hint, button, store, stored,
    switched }) {
    let narrow = false;
    let gridChosen = false;  // the user's 80×25 on a narrow screen, for this visit
    let shown = false;
    let drawnBody = '';
    let hintSeen = stored('turn-hint', '') === '1';

    function showHint(on) {
      hint.hidden = !on;
      if (on) {
        hintSeen = true;
        store('turn-hint', '1');
      }
    }

    function update() {
      const page = narrow && isTextPage(rows, shown);
      const reading = page && !gridChosen;
      button.hidden = !page;
      button.setAttribute('aria-pressed', gridChosen ? 'true' : 'false');
      if (reading !== shown) {
        shown = reading;
        view.hidden = !reading;
        grid.hidden = reading;
        drawnBody = '';
        if (reading && !hintSeen && window.matchMedia('(orientation: portrait)').matches) {
          showHint(true);
        }
        if (!reading) switched();
      }
      if (!reading) return false;
      title.textContent = rows[0].trim();
      const text = rows.slice(3, 23).join('\n');
      if (text !== drawnBody) {
        drawnBody = text;
        body.replaceChildren(...blocks(rows.slice(3, 23)).map(drawBlock));
        body.scrollTop = 0;  // a new page from its start
      }
      drawPrompt(prompt, rows[24], cursor);
      return true;
    }

    function setRoom(gridFits, factor) {
      narrow = !gridFits;
      view.style.fontSize = `${Math.max(READABLE, READABLE * factor)}px`;
      return update();
    }

    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      gridChosen = !gridChosen;
      showHint(false);
      update();
    });
    hint.addEventListener('click', () => showHint(false));

    return {
      update,
      setRoom,
      shown: () => shown,
      dismissHint: () => { if (!hint.hidden) showHint(false); },
    };
  }

  return { create, blocks, isTextPage };
})();
