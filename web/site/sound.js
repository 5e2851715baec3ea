// The tones: the program's runs of tones and its beeps, through Web Audio once a key or a tap
// allows it, and timed in silence before that.

// Before the first key, and where there is no Web Audio, the runs are timed by the page's own
// clock in silence. A run keeps the clock it started with. Between sounds the audio context is
// suspended, so that a page waiting at a prompt renders no audio; its clock stands still
// meanwhile, and a run that starts on it waits until it runs again.
const LEAD = 0.05;  // seconds between a tone's tick coming due and its sounding
const REST = 1;     // seconds of quiet after which the audio context is suspended
const BEEP = 0.25;  // seconds of a beep; beeps asked for while one sounds are one beep
export const sound = {
  context: null,
  allowed: false,  // the context has run: the page may resume it from now on
  running: null,   // a promise while the context is being resumed
  runContext: null,
  oscillator: null,
  gain: null,
  timer: 0,
  restTimer: 0,
  beepUntil: 0,
  log: [],  // every entry handed over: {run, tick, frequency}; {run, tick, end: true} at the end
  // Called on every key and tap: browsers let sound start only from one.
  unlock() {
    if (this.allowed) return;
    if (!this.context) {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      try {
        this.context = new AudioContext();
      } catch (e) {
        return;
      }
      this.gain = this.context.createGain();
      this.gain.gain.value = 0.15;
      this.gain.connect(this.context.destination);
    }
    this.context.resume().then(() => {
      if (this.allowed) return;
      this.allowed = true;
      this.restAfter(REST);
    }, () => {});
  },
  // Resumes the context; the promise settles when its clock runs.
  wakeContext() {
    clearTimeout(this.restTimer);
    if (this.context.state === 'running') return Promise.resolve();
    if (!this.running) {
      this.running = this.context.resume().finally(() => { this.running = null; });
    }
    return this.running;
  },
  // Suspends the context after `seconds` with nothing to sound.
  restAfter(seconds) {
    clearTimeout(this.restTimer);
    this.restTimer = setTimeout(() => {
      if (!this.runContext) this.context.suspend();
    }, seconds * 1000);
  },
  audible() { return this.allowed; },
  begin() {
    this.runContext = this.allowed ? this.context : null;
    if (this.runContext) this.wakeContext();
    return this.now();
  },
  now() {
    return this.runContext ? this.runContext.currentTime : performance.now() / 1000;
  },
  entry(run, tick, frequency, at) {
    this.log.push({ run, tick, frequency });
    if (!this.runContext) return;
    this.silenceAt(at + LEAD);
    if (frequency < 20 || frequency > 20000) return;  // beyond hearing: silence
    const osc = this.runContext.createOscillator();
    osc.type = 'square';
    osc.frequency.value = frequency;
    osc.connect(this.gain);
    osc.start(Math.max(at + LEAD, this.runContext.currentTime));
    this.oscillator = osc;
  },
  end(run, tick, at) {
    this.log.push({ run, tick, end: true });
    if (!this.runContext) return;
    this.silenceAt(at + LEAD);
    this.restAfter(at + LEAD - this.runContext.currentTime + REST);
    this.runContext = null;
  },
  silenceAt(time) {
    if (!this.oscillator) return;
    this.oscillator.stop(Math.max(time, this.runContext.currentTime));
    this.oscillator = null;
  },
  wakeAt(at, step) {
    clearTimeout(this.timer);
    const set = () => {
      this.timer = setTimeout(step, Math.max(0, (at - this.now()) * 1000));
    };
    // While the context resumes its clock stands still: the timer is set once it runs.
    if (this.runContext && this.running) this.running.then(set);
    else set();
  },
  halt() {
    clearTimeout(this.timer);
    if (this.runContext) {
      if (this.oscillator) this.oscillator.stop();
      this.runContext = null;
      this.restAfter(REST);
    }
    this.oscillator = null;
  },
  beep() {
    if (!this.allowed) return;
    const now = performance.now();
    if (now < this.beepUntil) return;
    this.beepUntil = now + BEEP * 1000;
    this.wakeContext().then(() => {
      const osc = this.context.createOscillator();
      osc.type = 'square';
      osc.frequency.value = 800;
      osc.connect(this.gain);
      const t = this.context.currentTime;
      osc.start(t);
      osc.stop(t + BEEP);
      if (!this.runContext) this.restAfter(BEEP + REST);
    });
  },
};

