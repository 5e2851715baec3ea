// Schematic drawings of the character each lead of the identification key asks about, one per
// lead, keyed "couplet.lead" ("5.1" is lead 1 of the fifth couplet). Each has its short words (for
// the road taken), a text alternative that says what it shows, and its picture as the inside of an
// SVG of KEY_VIEWBOX: lines in the screen's grey, the character itself in white, parts labelled.
// The pictures are put together from a few parts drawn here once.
'use strict';

const InsectsKeyDrawings = (() => {
  // ---- the parts ----
  const path = (d, c) => `<path d="${d}"${c ? ` class="${c}"` : ''}/>`;
  const oval = (x, y, rx, ry, c) =>
    `<ellipse cx="${x}" cy="${y}" rx="${rx}" ry="${ry}"${c ? ` class="${c}"` : ''}/>`;
  // Words at (x, y), moved in where they would run past the picture's edges (12-unit letters are
  // about 7.2 units wide); `inside` gives the x they are moved to.
  const CHAR = 7.2;
  const inside = (x, words, anchor) => {
    const width = String(words).length * CHAR;
    const left = anchor === 'end' ? x - width : anchor === 'middle' ? x - width / 2 : x;
    return x + Math.min(0, 197 - (left + width)) + Math.max(0, 3 - left);
  };
  const text = (x, y, words, anchor) => `<text x="${inside(x, words, anchor)}" y="${y}"` +
    `${anchor ? ` text-anchor="${anchor}"` : ''}>${words}</text>`;
  // A label at (x, y) with a thin line from near it to the point (px, py) it names.
  const label = (x, y, words, px, py, anchor) => {
    const at = inside(x, words, anchor);
    const from = anchor === 'end' ? at + 2 : anchor === 'middle' ? at : at - 2;
    return path(`M${from} ${y + (py > y ? 3 : -10)}L${px} ${py}`, 'ln') + text(x, y, words, anchor);
  };
  // A part drawn about (0, 0), moved to (x, y) and scaled by s (lines keep their width).
  const at = (x, y, s, inside) => `<g transform="translate(${x} ${y}) scale(${s})">${inside}</g>`;
  // A path's mirror image about x = 0: the other side of a body drawn from its left side.
  const mirror = (d) => d.replace(/(-?\d+(?:\.\d+)?) (-?\d+(?:\.\d+)?)/g, (m, x, y) => `${-x} ${y}`);
  const both = (d, c) => path(`${d}${mirror(d)}`, c);
  // A heading over the picture, for a pair or a contrast of views.
  const title = (x, words) => text(x, 12, words, 'middle');

  // An insect from above, 100 long, its head's front at y = 0.
  const antennae = (kind = 'thread') => ({
    thread: both('M-3 1Q-8 -10 -20 -18'),
    short: both('M-3 1L-6 -4'),
    none: '',
  })[kind];
  const legs6 = (c) => both('M-8 18L-20 10L-26 -2M-9 25L-24 27L-32 38M-8 32L-22 46L-27 64', c);
  const head = (c, w = 7) => oval(0, 7, w, 7, c);
  const thorax = (c, w = 9) => oval(0, 25, w, 11, c);
  const abdomen = (c, w = 12) => oval(0, 61, w, 25, c);
  // o: the classes of the parts (head, thorax, abdomen, legs), the kind of antennae or their own
  // lines (feelers), wings and tail; the widths of head, thorax and abdomen.
  const insect = (o = {}) => (o.wings || '') + legs6(o.legs) +
    (o.feelers !== undefined ? o.feelers : antennae(o.antennae)) + head(o.head, o.headWidth) +
    thorax(o.thorax, o.thoraxWidth) + abdomen(o.abdomen, o.width) + (o.tail || '');
  // Wings from above: a membranous pair, the hind pair, hard covers, half-leathery covers.
  const frontWings = (c) => both('M-6 20Q-46 4 -62 24Q-58 42 -8 30Z', c);
  const hindWings = (c) => both('M-6 33Q-40 38 -52 56Q-40 66 -8 40Z', c);
  const covers = (c) => both('M0 15L0 84Q-14 84 -16 62L-15 22Q-12 15 0 15Z', c);
  const tails3 = (c) => path('M-3 84Q-12 110 -18 132M0 86L0 134M3 84Q12 110 18 132', c);
  const tails2 = (c) => both('M-3 84Q-10 104 -16 124', c);
  const forceps = (c) => both('M-4 83Q-14 100 -3 112', c);
  const halteres = (c) => both('M-8 33L-13 37', 'hi') + oval(-14, 38, 2.5, 2.5, c) +
    oval(14, 38, 2.5, 2.5, c);

  // A wing drawn flat, 150 long, base at the left; veins of several kinds over it.
  const wingOutline = (c) => path('M0 30Q40 0 150 14Q162 30 150 46Q60 62 0 34Z', c);
  const lengthVeins = (n) => {
    let d = '';
    for (let i = 1; i <= n; ++i) d += `M2 32Q70 ${32 - 22 + i * 44 / (n + 1)} 150 ${14 + i * 32 / (n + 1)}`;
    return path(d, 'v');
  };
  const crossVeins = (from, to, step) => {
    let d = '';
    for (let x = from; x <= to; x += step) d += `M${x} ${16 - x * 0.02}L${x + 4} ${50 - x * 0.05}`;
    return path(d, 'v');
  };
  const netWing = (c) => wingOutline(c) + lengthVeins(5) + crossVeins(14, 144, 9);
  const fewVeinWing = (c) => wingOutline(c) + lengthVeins(2);
  const scales = () => {
    let d = '';
    for (let y = 22; y <= 40; y += 6) {
      for (let x = 18 + (y % 12); x < 146; x += 12) d += `M${x} ${y}q4 5 8 0`;
    }
    return path(d, 'v');
  };
  const hairs = () => {
    let d = '';
    for (let x = 8; x < 150; x += 7) d += `M${x} ${34 - x * 0.1}l3 -5M${x} ${40 - x * 0.05}l3 5`;
    return path(d, 'v');
  };

  // A leg: thigh, shin, then a foot ("tarsus") of n segments with a claw, the segments numbered.
  const leg = (n, numbered = true, c = 'hi') => {
    let d = path('M0 0L40 -22L84 6', '');
    let x = 84;
    const w = 50 / n;
    let feet = '';
    for (let i = 1; i <= n; ++i) {
      feet += oval(x + w / 2, 6 + i * 2, w / 2, 4, c);
      if (numbered) feet += text(x + w / 2, 26 + i * 2, i, 'middle');
      x += w;
    }
    return d + feet + path(`M${x} ${6 + n * 2}q6 2 6 8`, c);
  };

  // Heads from the side: with a beak (jointed tube) under it, or with jaws in front.
  const headSide = (c) => path('M0 0Q30 -14 44 6Q40 24 10 24Q-4 16 0 0Z', c) + oval(30, 4, 6, 6, 'fill');
  const beak = (from, c = 'hi') => path(from === 'rear'
    ? 'M14 24L8 40L4 58L2 74' : 'M40 18L44 36L42 54L38 72', c);
  // Jaws seen from above the head: a toothed pair meeting in front.
  const jaws = (c = 'hi') => both('M-8 -6Q-16 -18 -4 -26L-6 -20L-2 -18', c);

  // A body of segments (a millipede, a centipede) from above, with one or two pairs of legs to a
  // segment; `n` segments of width w.
  const segmented = (n, w, pairs, c) => {
    let s = '';
    for (let i = 0; i < n; ++i) {
      const x = i * w;
      s += path(`M${x} -7h${w}v14h${-w}Z`, c);
      const legX = pairs === 2 ? [x + w * 0.3, x + w * 0.7] : [x + w * 0.5];
      for (const lx of legX) s += path(`M${lx} -7l-3 -12M${lx} 7l-3 12`, 'hi');
    }
    return s;
  };
  // A spider from above: two body parts and eight legs.
  const spider = (c) => both('M-6 -4L-22 -20L-30 -12M-8 0L-28 -6L-38 4M-8 4L-26 14L-32 28M-6 8' +
    'L-16 24L-18 40', c) + oval(0, 2, 9, 10) + oval(0, 26, 13, 15);
  // A pill bug from above: an oval of plates, seven pairs of legs, two pairs of feelers.
  const sowbug = () => {
    let plates = '';
    for (let y = -20; y <= 24; y += 7) plates += `M${-Math.sqrt(Math.max(0, 1 - (y / 30) ** 2)) * 18} ${y}h${2 * Math.sqrt(Math.max(0, 1 - (y / 30) ** 2)) * 18}`;
    let legs = '';
    for (let y = -14; y <= 22; y += 6) legs += `M-17 ${y}L-25 ${y + 4}`;
    return oval(0, 0, 19, 30) + path(plates, 'v') + both(legs) +
      both('M-5 -29Q-16 -44 -28 -48', 'hi') + both('M-3 -30L-7 -36', 'hi');
  };
  // A size bar of one fifth of an inch (5 mm) at (x, y), 40 units long.
  const fifthInch = (x, y) => path(`M${x} ${y}h40M${x} ${y - 4}v8M${x + 40} ${y - 4}v8`, 'hi') +
    text(x + 20, y + 14, '1/5 inch', 'middle');
  const leaf = (x, y) => path(`M${x} ${y}Q${x + 60} ${y - 20} ${x + 120} ${y}Q${x + 60} ${y + 14} ${x} ${y}ZM${x} ${y}h120`, 'v');
  const water = (y) => path(`M10 ${y}q12 -6 24 0t24 0t24 0t24 0t24 0t24 0t24 0`, 'v');
  const hairsBelow = (y) => {
    let d = '';
    for (let x = 14; x < 190; x += 9) d += `M${x} ${y}q6 -22 -2 -44`;
    return path(d, 'v');
  };

  // ---- the drawings, two to a couplet ----
  const d = (words, alt, svg) => ({ words, alt, svg });
  const drawings = {
    '1.1': d('3 or 4 pairs of legs', 'An insect with three pairs of legs beside a spider with four pairs.',
      at(55, 30, 0.9, insect({ legs: 'hi' })) + at(150, 55, 1.1, spider('hi')) +
      text(50, 134, '3 pairs', 'middle') + text(150, 134, '4 pairs', 'middle')),
    '1.2': d('5 or more pairs of legs', 'A centipede with many pairs of legs, one pair on each segment, and a pill bug with seven pairs.',
      at(14, 46, 1, segmented(9, 12, 1)) + at(160, 92, 0.9, sowbug()) +
      label(20, 132, 'a pair on each part', 20, 66)),
    '2.1': d('3 body parts, 6 legs, feelers', 'An insect from above: head, thorax and abdomen, three pairs of legs on the thorax, and a pair of antennae.',
      at(70, 24, 1.1, insect({ head: 'hi', thorax: 'hi', abdomen: 'hi' })) +
      label(118, 30, 'head', 76, 32) + label(118, 54, 'thorax', 82, 52) +
      label(118, 96, 'abdomen', 84, 92) + label(118, 14, 'antennae', 88, 8)),
    '2.2': d('2 body parts, 8 legs', 'A spider from above: head and thorax in one part, the abdomen behind, four pairs of legs, no antennae.',
      at(70, 40, 1.6, spider()) + label(126, 30, 'head+thorax', 80, 42) +
      label(126, 94, 'abdomen', 88, 84) + text(126, 128, 'no antennae')),
    '3.1': d('wings', 'An insect from above with two pairs of wings spread.',
      at(100, 26, 1, insect({ wings: frontWings('hi') + hindWings('hi') })) +
      label(10, 20, 'wings', 50, 38)),
    '3.2': d('no wings, or wing pads', 'A young insect from above with no wings but two small pads on its back where the wings will grow.',
      at(80, 26, 1, insect({ wings: both('M-8 30Q-18 38 -10 46', 'hi') + both('M-7 40Q-16 50 -8 54', 'hi') })) +
      label(126, 70, 'wing pads', 92, 66)),
    '4.1': d('one pair of wings', 'A fly from above with a single pair of wings; behind them, where hind wings would be, two small knobs (halteres).',
      at(100, 30, 1, insect({ wings: frontWings('hi') + halteres() })) +
      label(14, 112, 'halteres: knobs', 86, 68)),
    '4.2': d('two pairs of wings', 'An insect from above with two pairs of wings: the front pair and the hind pair.',
      at(100, 26, 1, insect({ wings: frontWings('hi') + hindWings('hi') })) +
      label(10, 20, 'front pair', 46, 38) + label(8, 110, 'hind pair', 54, 76)),
    '5.1': d('2 or 3 tail threads', 'The end of the abdomen of a two-winged insect with three long thin threads pointing back.',
      at(100, 18, 0.82, insect({ wings: frontWings(), tail: tails3('hi') })) +
      label(130, 132, 'threads', 116, 118)),
    '5.2': d('no tail threads', 'A fly from above whose abdomen ends bluntly, with no threads.',
      at(100, 20, 1, insect({ wings: frontWings() + halteres(), abdomen: 'hi' })) +
      label(130, 126, 'no threads', 104, 108)),
    '6.1': d('many cross veins', 'A wing with a network of veins: many lengthwise veins joined by many cross veins.',
      at(24, 40, 1, netWing('hi')) + label(120, 120, 'cross veins', 110, 88)),
    '6.2': d('few veins, no cross veins', 'A wing with only two veins, both running lengthwise, and no cross veins.',
      at(24, 40, 1, fewVeinWing('hi')) + label(120, 120, 'no cross veins', 110, 84)),
    '7.1': d('hard covers meet in a line', 'A beetle from above: hard front wings without veins meet in a straight line down the middle of the back and hide the hind wings.',
      at(80, 20, 1.1, insect({ wings: covers() })) + path('M80 36V112', 'hi') +
      label(136, 60, 'straight line', 82, 70) + label(136, 100, 'hard covers', 96, 96)),
    '7.2': d('soft wings, veins, overlap', 'An insect from above with thin wings that show their veins and overlap at the tips instead of meeting in a line.',
      at(80, 20, 1.1, insect({ wings: both('M-2 18Q-20 14 -18 50L14 104Q20 96 -2 18Z', 'hi') })) +
      label(136, 60, 'veins show', 98, 64) + label(136, 110, 'tips overlap', 92, 120)),
    '8.1': d('forceps, short covers', 'An earwig from above: short wing covers over the front of the abdomen and a pair of pincers at its tip.',
      at(80, 10, 1, insect({ wings: both('M0 15L0 40L-13 40L-12 18Z', 'hi'), tail: forceps('hi') })) +
      label(130, 40, 'short covers', 92, 44) + label(130, 116, 'forceps', 88, 114)),
    '8.2': d('no forceps, long covers', 'A beetle from above: wing covers over most of the abdomen and no pincers at its tip.',
      at(80, 18, 1.1, insect({ wings: covers('hi') })) + label(136, 70, 'long covers', 96, 80) +
      label(136, 126, 'no forceps', 86, 116)),
    '9.1': d('leathery wing base', 'A front wing whose base is thick and leathery, shaded, and whose tip is thin.',
      at(24, 40, 1, wingOutline('hi') + path('M0 30Q40 0 96 8L96 52Q50 56 0 34Z', 'fill')) +
      label(50, 118, 'leathery', 50, 86) + label(150, 118, 'thin', 150, 80)),
    '9.2': d('thin membranous wings', 'A thin, clear wing like film, its veins showing through.',
      at(24, 40, 1, wingOutline('hi') + lengthVeins(3)) + label(16, 120, 'membranous: thin as film', 100, 92)),
    '10.1': d('a beak', 'A head from the side with a long jointed beak for piercing and sucking.',
      at(60, 20, 1.4, headSide() + beak('front')) + label(140, 100, 'beak', 116, 100)),
    '10.2': d('chewing jaws', 'A head from above with a pair of toothed jaws meeting in front.',
      at(100, 70, 2.2, oval(0, 0, 14, 14) + jaws()) + label(150, 30, 'jaws', 112, 22)),
    '11.1': d('half-hard wings overlap, beak in front', 'A true bug from above: front wings leathery at the base with thin tips that overlap; its beak starts at the front of the head.',
      at(80, 16, 1.1, insect({ wings: both('M-1 18Q-16 14 -14 54L-2 58Z', 'fill') + both('M-2 58L14 102Q-4 110 -14 54', 'hi') })) +
      label(136, 48, 'leathery', 90, 50) + label(136, 110, 'tips overlap', 92, 112)),
    '11.2': d('roof-like wings, beak behind', 'A leafhopper from the side: wings held like a roof over the back, and the beak starting from the rear underside of the head.',
      path('M30 60L160 52L170 70L40 84Z', 'hi') + path('M30 60Q14 64 18 80L40 84', '') +
      path('M26 82L30 106', 'hi') + path('M50 84l-8 30M90 82l-6 30M130 78l4 30', '') +
      label(110, 30, 'roof', 110, 54, 'middle') + label(10, 130, 'beak', 28, 104)),
    '12.1': d('no scales', 'A clear wing without scales.', at(24, 40, 1, wingOutline('hi') + lengthVeins(4)) +
      label(100, 122, 'clear, no scales', 100, 88, 'middle')),
    '12.2': d('wings of scales', 'A wing clothed in rows of tiny overlapping scales, like roof tiles.',
      at(24, 40, 1, wingOutline('hi') + scales()) + label(100, 122, 'tiny scales', 100, 86, 'middle')),
    '13.1': d('wings not blades', 'An ordinary broad wing, and a foot ending in claws.',
      at(10, 16, 0.8, wingOutline('hi')) + at(40, 96, 0.8, leg(3, false, '')) +
      label(150, 112, 'claws', 124, 110)),
    '13.2': d('blade wings with fringe; pad feet', 'A very narrow wing fringed with long bristles, and a foot that ends in a bladder-like pad.',
      path('M10 40Q90 30 170 36Q90 46 10 40Z', 'hi') +
      path(Array.from({ length: 16 }, (_, i) => `M${20 + i * 9} ${36 - i * 0.1}l2 -14M${20 + i * 9} ${42}l2 14`).join(''), 'v') +
      at(40, 100, 0.8, leg(2, false, '')) + oval(126, 112, 8, 7, 'hi') + label(150, 136, 'pad', 132, 118)),
    '14.1': d('a sucking beak', 'A small insect from the side with its beak pushed into a stem to suck the sap.',
      path('M10 120H190', 'v') + at(50, 50, 1.2, headSide() + beak('front')) +
      label(140, 92, 'beak', 100, 112)),
    '14.2': d('chewing jaws', 'A head from above biting a notch out of a leaf with its pair of jaws.',
      leaf(70, 100) + at(80, 62, 1.8, oval(0, 0, 12, 12) + jaws()) + label(140, 30, 'jaws', 90, 22)),
    '15.1': d('lace-like wings', 'A lace bug from above: flat wings like lace, with many small cells, overlapping at rest.',
      at(100, 14, 1.1, insect({ wings: both('M0 18Q-40 14 -36 60Q-20 108 6 100Z', 'hi') +
        path('M-30 30h60M-34 44h68M-34 58h68M-30 72h60M-22 86h44M-20 20v70M-10 18v84M10 18v84M20 20v70', 'v') })) +
      label(10, 130, 'lace', 66, 100)),
    '15.2': d('roof-like wings', 'A cicada or aphid from the side: wings held like a roof, not overlapping.',
      path('M30 70L150 40L170 70L40 84Z', 'hi') + oval(40, 80, 16, 12) +
      path('M40 92l-8 26M70 88l-4 28M100 84l2 28', '') + label(120, 24, 'roof', 120, 48, 'middle')),
    '16.1': d('net of veins', 'A wing crowded with veins, both lengthwise and crosswise, like a net.',
      at(24, 40, 1, wingOutline('hi') + lengthVeins(7) + crossVeins(8, 148, 6)) +
      label(100, 124, 'net-veined', 100, 90, 'middle')),
    '16.2': d('few veins', 'A wing with a few veins, mostly lengthwise, not a net.',
      at(24, 40, 1, wingOutline('hi') + lengthVeins(3) + crossVeins(60, 80, 20)) +
      label(100, 124, 'few veins', 100, 90, 'middle')),
    '17.1': d('tiny feelers', 'The head of a dragonfly from above: huge eyes and antennae so short they are hardly seen.',
      at(100, 70, 2, oval(-8, 0, 9, 11, 'fill') + oval(8, 0, 9, 11, 'fill') + both('M-3 -10L-6 -16', 'hi')) +
      label(150, 30, 'tiny antennae', 108, 38)),
    '17.2': d('long feelers', 'A head from above with long antennae made of many segments.',
      at(100, 100, 2, oval(0, 0, 9, 9) + both(`M-4 -8${Array.from({ length: 10 }, (_, i) => `L${-7 - i * 3.4} ${-11 - i * 3.4}`).join('')}`, 'hi') +
        Array.from({ length: 10 }, (_, i) => oval(-7 - i * 3.4, -11 - i * 3.4, 1.2, 1.2, 'hi') + oval(7 + i * 3.4, -11 - i * 3.4, 1.2, 1.2, 'hi')).join('')) +
      text(100, 16, 'many segments', 'middle')),
    '18.1': d('small hind wings, tails', 'A mayfly from above: large front wings, very small hind wings, and two or three long tail threads.',
      at(100, 18, 0.82, insect({ wings: frontWings() + both('M-6 33Q-18 36 -20 44Q-14 46 -8 38Z', 'hi'), tail: tails3('hi') })) +
      label(10, 80, 'small hind', 82, 38)),
    '18.2': d('equal wings, no tails', 'A dragonfly from above: front and hind wings about equal, and no tail threads.',
      at(100, 20, 1, insect({ wings: both('M-6 20L-74 14Q-76 28 -8 28Z', 'hi') + both('M-6 30L-74 32Q-74 46 -8 36Z', 'hi') })) +
      label(14, 100, 'about equal', 40, 56)),
    '19.1': d('strong veins', 'A wing with strong, clear veins and a spot of pattern.',
      at(24, 40, 1, wingOutline('hi') + path('M2 32Q70 8 150 20M2 32Q70 30 150 36M2 34Q70 48 140 46', 'hi') + crossVeins(20, 140, 20) + oval(120, 30, 6, 5, 'fill')) +
      label(100, 124, 'strong veins', 100, 90, 'middle')),
    '19.2': d('faint veins, 4 foot parts', 'A termite: both pairs of wings alike with faint veins, and a foot of four segments.',
      at(20, 10, 0.75, wingOutline('faint') + lengthVeins(2)) + at(20, 40, 0.75, wingOutline('faint')) +
      at(40, 104, 0.85, leg(4)) + text(20, 84, 'wings alike, veins faint')),
    '20.1': d('no snout', 'A head from the side with the jaws right under it, not on a snout.',
      at(60, 40, 1.6, headSide() + path('M40 18l4 8l-6 2', 'hi')) + label(140, 100, 'jaws', 132, 80)),
    '20.2': d('long snout', 'A scorpionfly: a head drawn out into a long snout with jaws at its end, and a tail curled like a scorpion\'s.',
      at(20, 30, 1.1, headSide() + path('M30 22L40 70l4 6', 'hi')) +
      path('M110 90Q170 90 176 60Q178 40 160 44Q156 54 166 58', 'hi') +
      label(40, 128, 'snout', 64, 110) + label(150, 128, 'tail', 170, 70)),
    '21.1': d('foot of 2 or 3 parts', 'A leg whose foot is made of three segments, numbered, ending in a claw.',
      at(10, 60, 1.2, leg(3))),
    '21.2': d('foot of 5 parts', 'A leg whose foot is made of five segments, numbered, ending in a claw.',
      at(10, 60, 1.2, leg(5))),
    '22.1': d('foot of 5 parts', 'A leg whose foot is made of five segments, numbered, ending in a claw.',
      at(10, 56, 1.2, leg(5)) + text(100, 132, 'five', 'middle')),
    '22.2': d('foot of 2 or 3 parts', 'A leg whose foot is made of two segments, numbered, ending in a claw.',
      at(10, 56, 1.2, leg(2)) + text(100, 132, 'two or three', 'middle')),
    '23.1': d('hairy wings like a roof', 'A caddisfly from the side with hairy wings held like a roof over its back.',
      path('M30 70L150 40L170 70L40 84Z', 'hi') + at(30, 30, 0.9, hairs()) + oval(40, 80, 16, 10) +
      path('M30 74Q10 50 4 30', '') + label(120, 22, 'hairy roof', 120, 48, 'middle')),
    '23.2': d('clear wings, not a roof', 'A wasp from above with clear, hairless wings lying flat, not held like a roof.',
      at(100, 24, 1, insect({ wings: frontWings('hi') + hindWings() })) + label(10, 124, 'clear, flat', 48, 70)),
    '24.1': d('an insect\'s body', 'A wingless insect that looks like an insect: head, legs and feelers can be seen.',
      at(100, 30, 1, insect({ head: 'hi', legs: 'hi' }))),
    '24.2': d('a scale, no legs seen', 'Scale insects on a twig: small round shields with no legs to be seen.',
      path('M0 100Q100 90 200 100M0 116Q100 106 200 116', 'v') + oval(60, 96, 22, 12, 'hi') + oval(130, 94, 16, 10, 'hi') +
      label(100, 40, 'scales', 66, 84, 'middle')),
    '25.1': d('tail appendages', 'The end of an insect\'s abdomen with three clear appendages pointing back.',
      at(100, 18, 0.82, insect({ tail: tails3('hi') })) + label(130, 110, 'cerci, tails', 114, 116)),
    '25.2': d('no tail appendages', 'An insect whose abdomen ends without appendages.',
      at(100, 22, 1, insect({ abdomen: 'hi' })) + label(146, 126, 'none', 110, 110)),
    '26.1': d('pincers or a fork', 'Two tail ends: a pair of pincers, and a forked jumping organ.',
      at(50, 40, 1.5, both('M-4 0Q-14 20 -3 34', 'hi') + oval(0, -10, 10, 12)) +
      at(150, 40, 1.5, oval(0, -10, 10, 12) + both('M-3 2L-8 36', 'hi')) +
      text(50, 130, 'pincers', 'middle') + text(150, 130, 'fork', 'middle')),
    '26.2': d('fingers, tubes or threads', 'Three tail ends: short fingers, short tubes, and long thread-like tails.',
      at(34, 40, 1.2, oval(0, 0, 10, 14) + both('M-5 12L-9 24', 'hi')) +
      at(100, 40, 1.2, oval(0, 0, 10, 14) + both('M-6 -4L-12 -2', 'hi')) +
      at(166, 30, 1.2, oval(0, 0, 10, 14) + path('M-3 14Q-12 40 -16 70M0 14L0 72M3 14Q12 40 16 70', 'hi')) +
      text(34, 132, 'fingers', 'middle') + text(100, 132, 'tubes', 'middle') + text(166, 132, 'threads', 'middle')),
    '27.1': d('pincers', 'A wingless earwig from above with a pair of pincers at the tip of the abdomen.',
      at(90, 8, 1, insect({ tail: forceps('hi') })) + label(140, 120, 'pincers', 96, 116)),
    '27.2': d('a springtail\'s fork and tube', 'A springtail from the side: a fork folded under the tail for jumping, and a short tube under the front of the abdomen.',
      path('M30 50Q100 30 160 56Q168 70 150 74L40 76Q20 70 30 50Z', '') + path('M20 52Q10 36 2 26', '') +
      path('M150 74L90 90L86 82', 'hi') + path('M66 76v12', 'hi') + path('M50 76l-4 18M80 76l-2 18M110 76l2 18', '') +
      label(120, 122, 'fork', 104, 88) + label(20, 122, 'tube', 64, 92)),
    '28.1': d('2 short fingers or tubes', 'An abdomen ending in two short fingers.',
      at(100, 10, 1.1, insect({ tail: both('M-5 83L-10 98', 'hi') })) + label(130, 124, 'cerci, short', 108, 116)),
    '28.2': d('long soft tails', 'A silverfish from above: a slender, tapering body with three long, soft, antenna-like tails.',
      at(100, 18, 0.82, insect({ tail: tails3('hi'), width: 8 })) +
      label(150, 130, 'like antennae', 114, 118)),
    '29.1': d('two short tubes', 'An aphid from the side: a plump, soft body with two short tubes sticking up from the rear.',
      oval(90, 80, 44, 30) + oval(40, 70, 12, 12) + path('M36 60Q30 40 18 30M42 58Q46 40 54 28') +
      path('M120 60l10 -16M132 66l12 -14', 'hi') + path('M70 106l-6 20M100 108l2 20M120 104l8 20', '') +
      label(150, 30, 'tubes', 136, 48)),
    '29.2': d('two short fingers, slender', 'A walkingstick: a long slender body with two short fingers at the tail.',
      path('M10 70H170', 'hi') + path('M170 70l14 -6M170 70l14 6', 'hi') +
      path('M40 70l-10 -30M40 70l-10 30M80 70l0 -34M80 70l0 34M120 70l10 -30M120 70l10 30M10 70l-6 -30', '') +
      label(150, 110, 'fingers', 178, 76)),
    '30.1': d('no wasp waist', 'An insect whose thorax and abdomen meet broadly, with straight antennae.',
      at(100, 24, 1, insect({ thorax: 'hi', abdomen: 'hi' })) + label(150, 60, 'broad join', 110, 40)),
    '30.2': d('wasp waist, elbowed feelers', 'An ant from above: a narrow waist between thorax and abdomen, and antennae bent like an elbow.',
      at(100, 30, 1, both('M-8 18L-20 10L-26 -2M-9 25L-24 27L-32 38M-8 32L-22 46L-27 64') + head() + thorax() +
        oval(0, 44, 3, 5, 'hi') + oval(0, 68, 12, 18) + both('M-4 2L-12 -10L-4 -24', 'hi')) +
      label(112, 124, 'narrow waist', 102, 78) + label(150, 20, 'elbow', 112, 22)),
    '31.1': d('no snout', 'A head from the side with the mouth right under it.',
      at(60, 40, 1.6, headSide() + path('M40 18l4 8l-6 2', 'hi')) + label(140, 100, 'mouth', 132, 80)),
    '31.2': d('long snout', 'A head drawn out into a long snout with the mouth at its end.',
      at(30, 30, 1.3, headSide() + path('M30 22L40 70l4 6', 'hi')) + label(120, 120, 'snout', 82, 118)),
    '32.1': d('lives on mammals or birds', 'A louse clinging among the hairs of a mammal.',
      hairsBelow(130) + at(100, 40, 0.8, insect({ antennae: 'short', legs: 'hi' }))),
    '32.2': d('lives free', 'An insect walking free on a leaf, not on an animal.',
      leaf(40, 120) + at(100, 40, 0.7, insect({}))),
    '33.1': d('flat, top to bottom', 'A body flattened from top to bottom: wide seen from above, thin seen from the front.',
      at(60, 20, 1, insect({ antennae: 'short', abdomen: 'hi' })) + oval(160, 70, 30, 8, 'hi') +
      text(160, 100, 'from the front', 'middle')),
    '33.2': d('flat side to side, jumping legs', 'A flea from the side: tall and thin, flattened from side to side, with thick hind legs for jumping.',
      oval(100, 64, 44, 34) + oval(52, 58, 10, 12) + path('M134 84L150 70L170 120L186 126', 'hi') +
      path('M80 96l-10 28M104 98l2 28', '') + oval(100, 64, 8, 34, 'faint') +
      label(150, 20, 'thick hind legs', 150, 72)),
    '34.1': d('short feelers', 'A louse from above with short antennae that hardly show.',
      at(100, 30, 1, insect({ antennae: 'short' })) + label(150, 22, 'short', 106, 26)),
    '34.2': d('long feelers, oval body', 'A bed bug from above: a broad oval body over one fifth of an inch, with long thin antennae.',
      at(76, 24, 1, insect({ width: 24 })) +
      label(150, 20, 'long', 98, 10) + fifthInch(140, 110)),
    '35.1': d('segmented abdomen, tiny', 'A louse under one fifth of an inch with its abdomen clearly divided into segments.',
      at(80, 20, 0.9, insect({ antennae: 'short' }) + path('M-11 48h22M-12 58h24M-12 68h24M-11 78h22', 'hi')) +
      label(150, 60, 'segments', 94, 70) + fifthInch(140, 110)),
    '35.2': d('unsegmented, larger', 'A sheep ked: a larger body whose abdomen shows no clear segments.',
      at(80, 12, 1.1, insect({ antennae: 'short', abdomen: 'hi', width: 20 })) +
      label(150, 60, 'no segments', 100, 70) + fifthInch(140, 110)),
    '36.1': d('wide head, chewing', 'A chewing louse from above: the head as wide as the thorax or wider.',
      at(100, 24, 1, insect({ antennae: 'short', head: 'hi', headWidth: 14 })) +
      label(150, 20, 'wide head', 116, 30)),
    '36.2': d('narrow head, claws', 'A sucking louse from above: the head narrower than the thorax, and a large claw on each foot.',
      at(100, 24, 1, insect({ antennae: 'short', head: 'hi', thoraxWidth: 15 }) +
        both('M-26 -2q-6 -4 -2 -8M-32 38q-6 4 -2 8M-27 64q-6 4 -2 8', 'hi')) +
      label(150, 20, 'narrow head', 108, 28) + label(10, 130, 'claws', 66, 94)),
    '37.1': d('whitish', 'A pale, whitish insect: the body filled in light grey.',
      at(100, 24, 1, insect({ head: 'pale', thorax: 'pale', abdomen: 'pale' })) + text(10, 130, 'whitish')),
    '37.2': d('dark', 'A dark insect: the body filled in dark grey.',
      at(100, 24, 1, insect({ head: 'dark', thorax: 'dark', abdomen: 'dark' })) + text(10, 130, 'dark')),
    '38.1': d('hair-like feelers; indoors', 'A booklouse with long hair-like antennae beside an open book.',
      at(60, 40, 0.8, insect({ feelers: both('M-3 1Q-14 -12 -40 -30', 'hi') })) +
      label(100, 16, 'hair-like', 84, 22) +
      path('M120 90L150 80L180 90V124L150 116L120 124ZM150 80V116', 'v') + text(150, 136, 'indoors', 'middle')),
    '38.2': d('bead-like feelers; soil, wood', 'A termite worker with short antennae like strings of beads, beside a piece of wood.',
      at(60, 40, 0.8, insect({ antennae: 'none' })) +
      [0, 1, 2, 3].map((i) => oval(54 - i * 5, 36 - i * 5, 2.5, 2.5, 'hi') + oval(66 + i * 5, 36 - i * 5, 2.5, 2.5, 'hi')).join('') +
      path('M110 96H190V124H110ZM114 104h70M114 114h60', 'v') + text(150, 136, 'soil, wood', 'middle')),
    '39.1': d('tiny, on plants', 'A tiny narrow insect, under one fifth of an inch, on a leaf.',
      leaf(40, 80) + at(100, 50, 0.35, insect({})) + fifthInch(80, 116)),
    '39.2': d('larger, on water', 'A water strider, over one fifth of an inch, standing on the surface of water with long legs.',
      water(100) + path('M70 84L130 84', 'hi') +
      path('M76 84L60 74L48 96M124 84L140 74L152 96M90 84L50 90L14 98M110 84L150 90L186 98M96 84L70 100L40 100M104 84L130 100L160 100', '') +
      fifthInch(20, 124)),
    '40.1': d('worm-like, head distinct', 'A long worm-like body of many segments, with a distinct head and one pair of antennae.',
      at(40, 60, 1, segmented(10, 13, 1)) + oval(30, 60, 10, 8, 'hi') + path('M22 56L8 42M22 64L8 78', 'hi') +
      label(10, 120, 'head', 28, 70)),
    '40.2': d('not worm-like, 2 pairs of feelers', 'A pill bug from above: an oval body of plates and two pairs of antennae.',
      at(100, 76, 1.5, sowbug()) + label(150, 16, '2 pairs', 124, 18)),
    '41.1': d('1 pair of legs a segment', 'A centipede from above: a flattened body with one pair of legs on each segment.',
      at(16, 70, 1.1, segmented(7, 22, 1)) + label(100, 124, 'one pair each', 100, 92, 'middle')),
    '41.2': d('2 pairs of legs a segment', 'A millipede from above: a round body with two pairs of legs on most segments.',
      at(16, 70, 1.1, segmented(7, 22, 2)) + label(100, 124, 'two pairs each', 100, 92, 'middle')),
    '42.1': d('10 to 12 pairs of legs', 'A small pale symphylan from above with twelve pairs of legs.',
      at(14, 66, 1, segmented(12, 14, 1)) + text(100, 124, '10 to 12 pairs', 'middle')),
    '42.2': d('15 or more pairs of legs', 'A centipede from above with fifteen pairs of legs.',
      at(14, 66, 0.78, segmented(15, 15, 1)) + text(100, 124, '15 or more pairs', 'middle')),
  };
  return Object.freeze(drawings);
})();

const KEY_VIEWBOX = '0 0 200 140';
