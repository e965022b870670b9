// The bridge to the core's reactor module (kavrel-web.wasm): typed calls in, plain data out.
// Every number the page shows comes from here.
import { compileModule, startReactor } from './wasi.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Core {
  static async load(url = new URL('kavrel-web.wasm', import.meta.url)) {
    const module = await compileModule(url);
    return new Core(await startReactor(module));
  }

  constructor(exports) { this.exports = exports; }

  // Writes texts (each ended by a zero byte) where the module reads its input.
  input(texts) {
    const bytes = encoder.encode(texts.map((t) => `${t}\0`).join('')).subarray(0, -1);
    const at = this.exports.kavrel_input(bytes.length);
    new Uint8Array(this.exports.memory.buffer, at, bytes.length).set(bytes);
  }

  output() {
    const at = this.exports.kavrel_output();
    const size = this.exports.kavrel_output_size();
    return decoder.decode(new Uint8Array(this.exports.memory.buffer, at, size));
  }

  // The six texts (R1, R2, RA..RD) and the closed switches (SA..SD, booleans): either
  // { radj, vout } as the two-decimal texts, or { bad, words } for the first bad entry.
  evaluate(texts, switches) {
    this.input(texts);
    const mask = switches.reduce((m, on, i) => m | (on ? 1 << i : 0), 0);
    const failed = this.exports.kavrel_evaluate(mask);
    const [first, second] = this.output().split('\n');
    return failed ? { bad: Number(first.slice(1)), words: second } : { radj: first, vout: second };
  }

  // The entries in the core's order: { name, text (the default), owner (switch name or '') },
  // and the accepted range in words.
  circuit() {
    this.exports.kavrel_circuit();
    const lines = this.output().split('\n');
    const range = lines.pop();
    const entries = lines.map((l) => {
      const [name, text, owner] = l.split('\t');
      return { name, text, owner };
    });
    const switches = entries.filter((e) => e.owner).map((e) => ({ name: e.owner, extra: e.name }));
    return { entries, switches, range };
  }

  schematic() {
    this.exports.kavrel_schematic();
    return this.output();
  }

  // The designer's settings, one object per row of the core's settings table.
  settings() {
    this.exports.kavrel_settings_rows();
    return this.output().split('\n').filter(Boolean).map((line) => {
      const [section, key, label, unit, tip, kind, range, parts, choices, optional, value] = line.split('\t');
      return { section, key, name: `${section}.${key}`, label, unit, tip, kind, range,
               parts: parts ? parts.split(',') : [],
               choices: choices ? choices.split('|').map((c) => c.split('=')) : [],
               optional: optional === '1', value };
    });
  }

  // Field texts ({ 'design.vout': '13.75', ... }) to the inputs of a design file, or { fault }.
  designInputs(fields) {
    // One line a field: a line break in a list (the stock values) separates as a comma does.
    this.input([Object.entries(fields).map(([k, v]) => `${k}\t${v.replace(/\t/g, ' ').replace(/\r?\n/g, ',')}`).join('\n')]);
    const failed = this.exports.kavrel_design_inputs();
    const text = this.output();
    return failed ? { fault: text.slice(1) } : { file: text };
  }

  // A design file's inputs as field texts, or { fault } where the file is refused.
  designFields(file) {
    this.input([file]);
    const failed = this.exports.kavrel_design_fields();
    const text = this.output();
    if (failed) return { fault: text.slice(1) };
    return { fields: Object.fromEntries(text.split('\n').filter(Boolean).map((l) => l.split('\t'))) };
  }

  stepColumns() {
    this.exports.kavrel_step_columns();
    return this.output().split('\n').filter(Boolean).map((l) => {
      const [name, decimals, blank, heading] = l.split('\t');
      return { name, decimals: Number(decimals), blank, heading };
    });
  }

  fixed(value, decimals) {
    this.exports.kavrel_fixed(value, decimals);
    return this.output();
  }

  shortest(value) {
    this.exports.kavrel_shortest(value);
    return this.output();
  }
}
