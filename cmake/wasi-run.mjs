// node wasi-run.mjs PROGRAM.wasm ARGUMENTS...
// Runs a WASI program as if it were a native one: the same arguments, the caller's standard
// streams and working directory, the whole file system, and its exit status as this process's.
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [basename(program, '.wasm'), ...args],
  // The program starts in PWD (see wasi/working_directory.cpp); nothing else of the
  // environment goes in, as nothing of it changes what the program does.
  env: { PWD: process.cwd() },
  preopens: { '/': '/' },
  returnOnExit: true,
});
const module = new WebAssembly.Module(readFileSync(program));
const instance = new WebAssembly.Instance(module, wasi.getImportObject());
let status;
try {
  status = wasi.start(instance);
} catch (error) {
  // A trap (abort, unreachable) ends the program as a signal would end a native one.
  process.stderr.write(`${basename(program)}: ${error.message}\n`);
  status = 134;
}
process.exitCode = status;
