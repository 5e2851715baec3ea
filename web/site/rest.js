// The parts that the first screen does without: what a screen reader hears, the texts, the
// printer's paper and copying. They are fetched once the first screen is drawn, or sooner by
// the first use that cannot wait; `rest` is the promise of them. They use page.js, which
// therefore does not load them.
let startRest;
export const rest = new Promise((resolve) => { startRest = resolve; })
  .then(() => Promise.all([import('./speech.js'), import('./texts.js'), import('./printer.js'),
    import('./copying.js')]))
  .then(([{ speech }, { texts }, { printer }]) => ({ speech, texts, printer }));
export const loadRest = () => startRest();
