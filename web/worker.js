// The designer's work, off the page's thread: kavrel-calc's own module makes the design file
// (design --from) and works out the steps and the boards (steps --from), each run a fresh
// process, exactly as on the command line. Cancel is the page ending this worker.
import { runCommand } from './wasi.js';

const calc = WebAssembly.compileStreaming(fetch(new URL('kavrel-calc.wasm', import.meta.url)));
const decoder = new TextDecoder();

function run(module, args, name, bytes) {
  const result = runCommand(module, { args, files: { [name]: bytes } });
  return { status: result.status, out: result.stdout, err: decoder.decode(result.stderr) };
}

self.onmessage = async ({ data }) => {
  const module = await calc;
  postMessage({ kind: 'progress', stage: 'design' });
  const made = run(module, ['design', '--from', '/inputs.kavrel.json', '--format', 'json'],
                   'inputs.kavrel.json', data.file);
  if (made.status !== 0) {
    postMessage({ kind: 'failed', message: made.err });
    return;
  }
  postMessage({ kind: 'progress', stage: 'steps' });
  const steps = run(module, ['steps', '--from', '/design.kavrel.json', '--format', 'json',
                             ...(data.cumulative ? ['--cumulative'] : [])],
                    'design.kavrel.json', made.out);
  if (steps.status !== 0) {
    postMessage({ kind: 'failed', message: steps.err });
    return;
  }
  postMessage({ kind: 'done', file: made.out, warnings: made.err + steps.err,
                steps: JSON.parse(decoder.decode(steps.out)) });
};
