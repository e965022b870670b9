// The bridge to the core's reactor module (kavrel-web.wasm): typed calls in, plain data out.
// Every number the page shows comes from here.
import { startReactor } from './wasi.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class Core {
  static async load(url = new URL('kavrel-web.wasm', import.meta.url)) {
    const module = await WebAssembly.compileStreaming(fetch(url));
    return new Core(await startReactor(module));
  }

  constructor(exports) { this.exports = exports; }

  // Writes texts (each ended by a zero byte) where the module reads its input.
  input(texts) {
    const bytes = encoder.encode(texts.map((t) => `${t}\0`).join(''));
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
}
