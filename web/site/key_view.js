// The key's drawings beside the screen (under it on a narrow window). While a couplet is shown,
// each of its two leads has its drawing, marked with the lead's number, and the groups that lead
// can still end at; on the outcome screen, the road taken: each lead chosen on the way, in order,
// with its short words and its drawing small. A tap on a drawing enlarges it; a button hides the
// drawings, and the choice is remembered. The program tells the page what it shows through
// InsectsKeyView.show (web/key_view.cpp); the key's links and endings are key_table.js, written
// by the build from the key's table, the drawings key_drawings.js.
'use strict';

const InsectsKeyView = (() => {
  const NS = 'http://www.w3.org/2000/svg';
  const $ = (id) => document.getElementById(id);
  const view = $('key-view');
  const toggle = $('key-toggle');
  const content = $('key-content');
  const heading = $('key-heading');
  const enlarged = $('key-enlarged');
  const enlargedFigure = $('key-enlarged-figure');
  const keyboard = $('keyboard');
  const STORE = 'insects.drawings';

  const remembered = () => {
    try {
      return localStorage.getItem(STORE) !== 'hidden';
    } catch (e) {
      return true;
    }
  };
  let visible = remembered();
  let shown = { couplet: 0, lead: 0, road: [] };

  const element = (name, className, words) => {
    const e = document.createElement(name);
    if (className) e.className = className;
    if (words !== undefined) e.textContent = words;
    return e;
  };
  const coupletOf = (n) => InsectsKey.couplets[n - 1];
  const drawingOf = (couplet, lead) => InsectsKeyDrawings[`${couplet}.${lead}`];

  function picture(couplet, lead) {
    const drawing = drawingOf(couplet, lead);
    const svg = document.createElementNS(NS, 'svg');
    svg.setAttribute('viewBox', KEY_VIEWBOX);
    svg.setAttribute('class', 'key-drawing');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', drawing.alt);
    svg.innerHTML = drawing.svg;
    return svg;
  }

  // A drawing as a button that enlarges it.
  function drawingButton(couplet, lead) {
    const button = element('button', 'key-picture');
    button.type = 'button';
    button.title = 'Enlarge';
    button.append(picture(couplet, lead));
    button.addEventListener('click', () => enlarge(couplet, lead));
    return button;
  }

  // Where a lead goes, in words: the groups it can still end at, or the one it ends at.
  function endings(couplet, lead) {
    const l = coupletOf(couplet).leads[lead - 1];
    const names = l.ends.map(([group, name]) => (group ? `${name} (${group})` : name));
    return `${l.next ? 'This way' : 'Ends at'}: ${names.join(', ')}`;
  }

  function leadFigure(couplet, lead) {
    const figure = element('figure', 'key-lead');
    figure.dataset.lead = `${couplet}.${lead}`;
    const caption = element('figcaption');
    const number = element('span', 'key-number', String(lead));
    number.setAttribute('aria-label', `Lead ${lead}:`);
    caption.append(number, ` ${drawingOf(couplet, lead).words}`);
    figure.append(drawingButton(couplet, lead), caption, element('p', 'key-way', endings(couplet, lead)));
    return figure;
  }

  function roadList(road) {
    const list = element('ol', 'key-road');
    for (const [couplet, lead] of road) {
      const item = element('li');
      item.dataset.lead = `${couplet}.${lead}`;
      const words = element('span', 'key-words');
      const number = element('span', 'key-number', String(lead));
      number.setAttribute('aria-label', `Lead ${lead}:`);
      words.append(number, ` ${drawingOf(couplet, lead).words}`);
      item.append(drawingButton(couplet, lead), words);
      list.append(item);
    }
    return list;
  }

  function render() {
    const { couplet, lead, road } = shown;
    document.body.classList.toggle('key-shown', couplet > 0);
    view.hidden = couplet === 0;
    document.body.classList.toggle('key-drawings-hidden', !visible);
    toggle.setAttribute('aria-expanded', visible ? 'true' : 'false');
    toggle.textContent = visible ? 'Hide drawings' : 'Show drawings';
    content.hidden = !visible;
    if (couplet === 0) {
      content.replaceChildren();
      return;
    }
    if (lead === 0) {
      heading.textContent = 'The two leads';
      content.replaceChildren(leadFigure(couplet, 1), leadFigure(couplet, 2));
    } else {
      heading.textContent = 'The road taken';
      content.replaceChildren(roadList(road));
    }
  }

  function enlarge(couplet, lead) {
    const caption = element('figcaption');
    caption.append(element('span', 'key-number', String(lead)),
      ` ${drawingOf(couplet, lead).words}`, element('p', 'key-alt', drawingOf(couplet, lead).alt));
    enlargedFigure.replaceChildren(picture(couplet, lead), caption);
    enlarged.showModal();
  }
  // Any click or key closes the enlarged drawing, and the typing goes back to the program at
  // once: the dialog's own close event comes a task later, after the browser has put the focus
  // back on the drawing's button, so a key typed in between would be lost.
  function closeEnlarged() {
    if (enlarged.open) enlarged.close();
    keyboard.focus({ preventScroll: true });
  }
  enlarged.addEventListener('click', closeEnlarged);
  enlarged.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Escape' || e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      closeEnlarged();
    }
  });
  enlarged.addEventListener('cancel', (e) => {
    e.preventDefault();
    closeEnlarged();
  });

  toggle.addEventListener('pointerdown', (e) => e.preventDefault());  // the phone's keyboard stays
  toggle.addEventListener('click', () => {
    visible = !visible;
    try {
      localStorage.setItem(STORE, visible ? 'shown' : 'hidden');
    } catch (e) { /* private mode: not remembered */ }
    render();
  });

  return {
    // couplet: the couplet shown, 0 for none; lead: 0 on the couplet screen, 1 or 2 on the
    // outcome screen of that lead; road: "couplet.lead" words, the leads taken from the first
    // couplet.
    show(couplet, lead, road) {
      shown = {
        couplet,
        lead,
        road: road ? road.split(' ').map((step) => step.split('.').map(Number)) : [],
      };
      if (enlarged.open) closeEnlarged();
      render();
    },
  };
})();
