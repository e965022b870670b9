// The designer part of the page: its fields built from the core's settings table, the work
// sent to a worker (worker.js) with Cancel, the results shown as the core formats them, and
// design files opened, saved and shared byte for byte as kavrel-calc writes them.

const sections = [
  { name: 'design', legend: 'Targets and values' },
  { name: 'spread', legend: 'Spreads' },
  { name: 'board', legend: 'Board around the divider', optional: 'Take the board into account' },
  { name: 'monte_carlo', legend: 'Boards drawn at random', optional: 'Draw boards' },
];
const fileName = 'design.kavrel.json';

const id = (setting, part = '') => `set-${setting.section}-${setting.key}${part}`.replace(/_/g, '-');

function element(tag, props = {}, ...children) {
  const e = Object.assign(document.createElement(tag), props);
  e.append(...children);
  return e;
}

// base64url of bytes, and back.
function toBase64Url(bytes) {
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function fromBase64Url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (c) => c.charCodeAt(0));
}

export class Designer {
  constructor(core) {
    this.core = core;
    this.settings = core.settings();
    this.columns = core.stepColumns();
    this.controls = new Map();  // setting name -> { get(), set(text) }
    this.sectionBoxes = new Map();
    this.file = null;           // the bytes of the last design made
    this.worker = null;
    this.runs = 0;              // the answers of an earlier run are not taken
    this.build();
    document.documentElement.dataset.designer = 'idle';
    this.wire();
  }

  $(name) { return document.getElementById(name); }

  build() {
    const box = this.$('designer-fields');
    for (const section of sections) {
      const fieldset = element('fieldset', {}, element('legend', { textContent: section.legend }));
      fieldset.dataset.section = section.name;
      if (section.optional) {
        const use = element('input', { type: 'checkbox', id: `use-${section.name}` });
        use.addEventListener('change', () => this.showSection(section.name));
        fieldset.append(element('label', { className: 'use' }, use, ` ${section.optional}`));
        this.sectionBoxes.set(section.name, use);
      }
      for (const s of this.settings.filter((r) => r.section === section.name)) fieldset.append(this.field(s));
      box.append(fieldset);
    }
    for (const name of this.sectionBoxes.keys()) this.showSection(name);
  }

  showSection(name) {
    const on = this.sectionBoxes.get(name).checked;
    for (const f of document.querySelectorAll(`fieldset[data-section="${name}"] .field`)) f.hidden = !on;
  }

  // One setting's field: a text box, one per part, a list of choices, a tick or a text area.
  field(s) {
    const unit = s.unit ? ` (${s.unit})` : '';
    const hintId = `${id(s)}-hint`;
    const hint = element('small', { id: hintId, textContent: [s.tip, s.range && `${s.range}.`].filter(Boolean).join('; ') });
    const row = element('div', { className: 'field' });
    const textBox = (boxId, value) => {
      const input = element('input', { type: 'text', id: boxId, value, inputMode: ['targets', 'stock', 'locks'].includes(s.kind) ? 'text' : 'decimal',
                                       spellcheck: false, autocomplete: 'off' });
      input.setAttribute('aria-describedby', hintId);
      return input;
    };
    if (s.kind === 'numbers') {
      const values = s.value.split(':');
      const boxes = s.parts.map((part, k) => textBox(id(s, `-${k}`), values[k] ?? ''));
      const group = element('div', { className: 'parts', role: 'group' });
      group.setAttribute('aria-labelledby', `${id(s)}-label`);
      boxes.forEach((b, k) => {
        b.setAttribute('aria-label', `${s.label} ${s.parts[k]}${unit}`);
        b.placeholder = s.parts[k];
        group.append(b);
      });
      row.append(element('span', { id: `${id(s)}-label`, textContent: `${s.label}${unit}` }), group, hint);
      this.controls.set(s.name, { get: () => boxes.map((b) => b.value).join(':'),
                                  set: (t) => { const v = t.split(':'); boxes.forEach((b, k) => { b.value = v[k] ?? ''; }); } });
    } else if (s.kind === 'choice') {
      const select = element('select', { id: id(s) });
      for (const [name, label] of s.choices) select.append(element('option', { value: name, textContent: label }));
      select.value = s.value;
      select.setAttribute('aria-describedby', hintId);
      row.append(element('label', { htmlFor: id(s), textContent: `${s.label}${unit}` }), select, hint);
      this.controls.set(s.name, { get: () => select.value, set: (t) => { select.value = t; } });
    } else if (s.kind === 'flag') {
      const tick = element('input', { type: 'checkbox', id: id(s), checked: s.value === '1' });
      tick.setAttribute('aria-describedby', hintId);
      row.append(element('label', { htmlFor: id(s), textContent: s.label }), element('span', {}, tick), hint);
      this.controls.set(s.name, { get: () => (tick.checked ? '1' : '0'), set: (t) => { tick.checked = t === '1'; } });
    } else if (s.kind === 'resistance') {
      // A value, or one of the choices (auto, search), picked from a list.
      const how = element('select', { id: `${id(s)}-how` });
      how.append(element('option', { value: '', textContent: 'Fixed' }));
      for (const [name, label] of s.choices) how.append(element('option', { value: name, textContent: label }));
      how.setAttribute('aria-label', `${s.label}: fixed, or chosen by the design`);
      const input = textBox(id(s), '');
      const show = (t) => {
        const choice = s.choices.some(([name]) => name === t);
        how.value = choice ? t : '';
        input.value = choice ? '' : t;
        input.disabled = choice;
      };
      how.addEventListener('change', () => { input.disabled = how.value !== ''; });
      show(s.value);
      row.append(element('label', { htmlFor: id(s), textContent: `${s.label}${unit}` }),
                 element('div', { className: 'parts' }, how, input), hint);
      this.controls.set(s.name, { get: () => how.value || input.value, set: show });
    } else {
      const input = s.kind === 'stock' ? element('textarea', { id: id(s), value: s.value, spellcheck: false })
                                       : textBox(id(s), s.value);
      if (s.kind === 'stock') input.setAttribute('aria-describedby', hintId);
      row.append(element('label', { htmlFor: id(s), textContent: `${s.label}${unit}` }), input, hint);
      this.controls.set(s.name, { get: () => input.value, set: (t) => { input.value = t; } });
    }
    return row;
  }

  fields() {
    const out = {};
    for (const s of this.settings) {
      const box = this.sectionBoxes.get(s.section);
      if (!box || box.checked) out[s.name] = this.controls.get(s.name).get();
    }
    return out;
  }

  fill(fields) {
    for (const [name, box] of this.sectionBoxes) {
      box.checked = this.settings.some((s) => s.section === name && fields[s.name] !== undefined);
      this.showSection(name);
    }
    for (const s of this.settings) if (fields[s.name] !== undefined) this.controls.get(s.name).set(fields[s.name]);
  }

  wire() {
    this.$('designer').addEventListener('submit', (event) => {
      event.preventDefault();
      const made = this.core.designInputs(this.fields());
      if (made.fault) this.fail(made.fault);
      else this.run(new TextEncoder().encode(made.file));
    });
    this.$('cancel').addEventListener('click', () => this.cancel());
    this.$('open').addEventListener('change', async (event) => {
      const [chosen] = event.target.files;
      if (chosen) this.open(new Uint8Array(await chosen.arrayBuffer()), chosen.name);
      event.target.value = '';
    });
    this.$('save').addEventListener('click', () => {
      const link = element('a', { href: URL.createObjectURL(new Blob([this.file], { type: 'application/json' })),
                                  download: fileName });
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    });
    this.$('share').addEventListener('click', async () => {
      const link = `${location.origin}${location.pathname}#design=${toBase64Url(this.file)}`;
      history.replaceState(null, '', link);
      try {
        await navigator.clipboard.writeText(link);
        this.status('The link to this design is copied, and in the address bar.');
      } catch {
        this.status('The link to this design is in the address bar.');
      }
    });
  }

  // Opens a design file's bytes: its inputs into the fields, and the design made again.
  open(bytes, name = 'the file') {
    const read = this.core.designFields(new TextDecoder().decode(bytes));
    if (read.fault) {
      this.fail(`${name}: ${read.fault}`);
      return;
    }
    this.fill(read.fields);
    this.run(bytes);
  }

  // #design=<base64url of a design file> in the address.
  openAddress() {
    const match = location.hash.match(/^#design=([A-Za-z0-9_-]+)$/);
    if (!match) return false;
    let bytes;
    try {
      bytes = fromBase64Url(match[1]);
    } catch {
      this.fail('The link holds no design file.');
      return true;
    }
    this.open(bytes, 'The linked design');
    return true;
  }

  status(text) { this.$('design-status').textContent = text; }

  fail(message) {
    this.$('design-error').textContent = message.trim();
    this.status('');
  }

  running(on) {
    this.$('design-progress').hidden = !on;
    this.$('cancel').disabled = !on;
    this.$('design').disabled = on;
    document.documentElement.dataset.designer = on ? 'running' : 'idle';
  }

  // The worker stays between designs, so kavrel-calc's module is compiled once; Cancel ends it.
  ensureWorker() {
    if (this.worker) return this.worker;
    this.worker = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
    this.worker.onmessage = ({ data }) => { if (data.run === this.runs) this.answer(data); };
    this.worker.onerror = (event) => {
      clearInterval(this.clock);
      this.running(false);
      this.fail(`The design stopped: ${event.message}`);
      this.worker?.terminate();
      this.worker = null;
    };
    return this.worker;
  }

  cancel() {
    this.worker?.terminate();
    this.worker = null;
    this.runs += 1;
    clearInterval(this.clock);
    this.running(false);
    this.status('Cancelled: nothing of that design is kept.');
  }

  run(file) {
    this.$('design-error').textContent = '';
    const cumulative = this.controls.get('design.mode').get() === 'cumulative' && !this.controls.get('design.targets').get().trim();
    this.runs += 1;
    this.started = performance.now();
    this.stage = 'design';
    this.boards = null;
    this.searched = null;
    // A search on its budget ends with the time however few sets it has ruled on: the bar
    // shows whichever share is further, as the designer's does.
    this.timeLimit = Number(JSON.parse(new TextDecoder().decode(file)).design?.time_limit_s) || 0;
    this.$('design-progress').removeAttribute('value');  // no figure yet: the bar only moves
    clearInterval(this.clock);
    this.clock = setInterval(() => this.sayProgress(), 200);
    this.running(true);
    this.sayProgress();
    this.ensureWorker().postMessage({ run: this.runs, file, cumulative });
  }

  sayProgress() {
    const what = this.stage === 'design' ? 'Designing' : 'Working out the steps and boards';
    const elapsed = (performance.now() - this.started) / 1000;
    let done = '';
    if (this.stage === 'design' && this.searched) {
      // The engine's counts stop at the largest 64-bit number, so the ruled may pass the total.
      const share = Math.min(1, this.searched.ruled / this.searched.total);
      const bar = this.$('design-progress');
      bar.max = 1000;
      bar.value = Math.floor(Math.min(1, Math.max(share, this.timeLimit > 0 ? elapsed / this.timeLimit : 0)) * 1000);
      done = `, ${Math.floor(share * 100)} % of the sets ruled on`;
    } else if (this.boards) {
      done = `, ${this.boards.done} of ${this.boards.total} boards`;
    }
    this.status(`${what}${done}… ${this.core.fixed(elapsed, 1)} s`);
  }

  answer(data) {
    if (data.kind === 'progress') {
      if (data.stage !== this.stage) this.$('design-progress').removeAttribute('value');
      this.stage = data.stage;
      const bar = this.$('design-progress');
      if (data.stage === 'design' && data.total) {
        this.searched = { ruled: data.ruled, total: data.total };
      } else if (data.total) {
        this.boards = { done: data.done, total: data.total };
        bar.max = data.total;
        bar.value = data.done;
      }
      this.sayProgress();
      return;
    }
    clearInterval(this.clock);
    this.running(false);
    if (data.kind === 'failed') {
      this.fail(data.message.replace(/^kavrel-calc: /gm, ''));  // in the page, the program is not named
      return;
    }
    this.file = data.file;
    this.$('save').disabled = false;
    this.$('share').disabled = false;
    this.show(JSON.parse(new TextDecoder().decode(data.file)), data.steps, data.warnings);
    // The worker's own times, for the benchmark: the design, then the steps and boards.
    const results = this.$('design-results');
    results.dataset.designMs = String(data.took.design);
    results.dataset.stepsMs = String(data.took.steps);
    this.status(`Designed in ${this.core.fixed((performance.now() - this.started) / 1000, 2)} s.`);
  }

  cellText(column, value) {
    if (value === null || value === undefined || value === '') return column.blank;
    if (Array.isArray(value)) return value.join('; ');
    if (typeof value === 'number') return this.core.fixed(value, column.decimals);
    return String(value);
  }

  show(design, steps, warnings) {
    this.$('design-results').hidden = false;
    const rows = (table, lines) => {
      const body = this.$(table).querySelector('tbody');
      body.replaceChildren(...lines.map((cells) => element('tr', {}, ...cells.map((c, k) =>
        element(k === 0 ? 'th' : 'td', k === 0 ? { scope: 'row', textContent: c } : { textContent: c })))));
    };
    // A value no target needs is not fitted, and not a part.
    rows('parts', design.values.map((v, k) => [v, k]).filter(([v]) => v.fitted !== false)
      .map(([v, k]) => [v.name, this.core.fixed(v.ideal, 2), design.entries[k]]));
    rows('targets', design.steps.map((s) => [s.switches || 'none', this.core.shortest(s.target), s.vout,
                                             `${s.error_pct > 0 ? '+' : ''}${this.core.fixed(s.error_pct, 2)}`]));
    const search = design.search;
    this.$('design-summary').textContent =
      `Worst error ${this.core.fixed(design.worst_error_pct, 2)} %, rms ${this.core.fixed(design.rms_error_pct, 2)} %, ` +
      `${design.distinct_values} distinct values; ` +
      (search.exact ? `exact search: ${search.examined} ${search.examined === 1 ? "set" : "sets"} examined, ${search.pruned} ruled out.`
                    : 'one value at a time (the exact search finds the best set).');
    const words = [...design.warnings, ...warnings.split('\n').map((w) => w.replace(/^kavrel-calc: /, '')).filter(Boolean)];
    for (const row of steps.rows) for (const w of row.warnings) words.push(`${row.switches || 'none'}: ${w}`);
    this.$('design-warnings').replaceChildren(...[...new Set(words)].map((w) => element('li', { textContent: w })));

    const shown = this.columns.filter((c) => steps.rows.length && c.name in steps.rows[0] && c.name !== 'warnings');
    const table = this.$('steps');
    table.querySelector('thead').replaceChildren(element('tr', {}, ...shown.map((c) => {
      const head = element('th', { scope: 'col', textContent: c.heading });
      head.dataset.key = c.name;  // the figure's key in kavrel-calc's rows
      return head;
    })));
    rows('steps', steps.rows.map((r) => shown.map((c) => (c.name === 'switches' ? r.switches || 'none' : this.cellText(c, r[c.name])))));
    this.plot(design, steps.rows);
  }

  // Each step's band, nominal, target and boards, placed on a voltage scale.
  plot(design, rows) {
    const targets = new Map(design.steps.map((s) => [s.switches, s.target]));
    const values = rows.flatMap((r) => [r.vout_min, r.vout_max, r.mc_min, r.mc_max, targets.get(r.switches)])
      .filter((v) => typeof v === 'number');
    const low = Math.min(...values);
    const high = Math.max(...values);
    const width = 720, height = 320, left = 64, right = 16, top = 16, bottom = 40;
    const x = (k) => left + (k + 0.5) * ((width - left - right) / rows.length);
    const y = (v) => top + (high === low ? 0.5 : (high - v) / (high - low)) * (height - top - bottom);
    const band = (width - left - right) / rows.length * 0.5;
    const parts = [`<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}" role="img" aria-label="Each step's output in volts, from ${this.core.fixed(low, 2)} to ${this.core.fixed(high, 2)} V">`,
      `<line x1="${left}" y1="${top}" x2="${left}" y2="${height - bottom}" stroke="#555"/>`,
      `<text x="${left - 6}" y="${y(high) + 4}" text-anchor="end" font-size="12">${this.core.fixed(high, 2)}</text>`,
      `<text x="${left - 6}" y="${y(low) + 4}" text-anchor="end" font-size="12">${this.core.fixed(low, 2)}</text>`,
      `<text x="12" y="${top + (height - top - bottom) / 2}" font-size="12" transform="rotate(-90 12 ${top + (height - top - bottom) / 2})" text-anchor="middle">Vout (V)</text>`];
    rows.forEach((r, k) => {
      const cx = x(k);
      parts.push(`<rect x="${cx - band / 2}" y="${y(r.vout_max)}" width="${band}" height="${Math.max(1, y(r.vout_min) - y(r.vout_max))}" fill="#c6dafc" stroke="#0b57d0"><title>${r.switches || 'none'}: ${this.core.fixed(r.vout_min, 2)} to ${this.core.fixed(r.vout_max, 2)} V</title></rect>`);
      parts.push(`<line x1="${cx - band / 2}" x2="${cx + band / 2}" y1="${y(r.vout_typ)}" y2="${y(r.vout_typ)}" stroke="#1b1b1b" stroke-width="2"/>`);
      if (typeof r.mc_min === 'number')
        parts.push(`<line x1="${cx}" x2="${cx}" y1="${y(r.mc_max)}" y2="${y(r.mc_min)}" stroke="#b3261e" stroke-width="2"/>`);
      const target = targets.get(r.switches);
      if (typeof target === 'number')
        parts.push(`<circle cx="${cx}" cy="${y(target)}" r="4" fill="none" stroke="#137333" stroke-width="2"/>`);
      parts.push(`<text x="${cx}" y="${height - bottom + 16}" text-anchor="middle" font-size="12">${r.switches || 'none'}</text>`);
    });
    parts.push('</svg>');
    this.$('plot').innerHTML = parts.join('');
  }
}
